// A partial FFmpeg install: this program's decoder loads a library that does
// not exist in place of libavcodec. The control names the library instead
// of calling the clip damaged, and standard error says the same once.
#include "platform/animation.h"
#include "platform/clip/clip_ffmpeg.h"
#include "platform/qt/clip_widget.h"
#include "platform/qt/qt_support.h"
#include "tests/clip/clip_test_support.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#define SONAME_STRING(x) #x
#define SONAME(lib, major) "lib" lib ".so." SONAME_STRING(major)

// Stands in for the decoder's own list (platform/clip/clip_ffmpeg_sonames.cpp).
const char* const kFFmpegLibraries[4] = {
    SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
    "libavcodec-not-installed.so.0",
    SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
    SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
};

namespace {

TEST(ClipMissingLibrary, TheControlAndStandardErrorNameTheLibrary) {
    TempFolder dir;
    const QString clip = WriteCounterClip(dir, "clip.avi", ClipCodec::Rle8, 4, 15, 1);
    auto host = std::make_unique<QWidget>();
    host->resize(640, 200);
    QWidget* control = CreateAnimationWidget(host.get(), kAnimationCentre | kControlBorder);
    control->setGeometry(10, 10, 600, 120);
    host->show();

    testing::internal::CaptureStderr();
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(OpenClip(AsWindow(control), clip.toUtf8().constData()));
        EXPECT_EQ(control->accessibleDescription(),
                  "Cannot play " + clip +
                      ": the FFmpeg library libavcodec-not-installed.so.0 could not be loaded.");
    }
    // A file that is not there is still only not found.
    EXPECT_FALSE(OpenClip(AsWindow(control), "gone.avi"));
    EXPECT_EQ(control->accessibleDescription(), "No clip: gone.avi was not found.");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "clip_missing_library: Cannot play " + clip.toStdString() +
                       ": the FFmpeg library libavcodec-not-installed.so.0 could not be "
                       "loaded.\n");
}

} // namespace
