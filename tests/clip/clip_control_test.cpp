// The animation control on its own: opening, showing any frame, playing at
// the clip's rate, refusing what it cannot show.
#include "platform/animation.h"
#include "platform/clip/clip_decoder.h"
#include "platform/clip/clip_worker.h"
#include "platform/qt/clip_widget.h"
#include "platform/qt/qt_support.h"
#include "platform/resources.h"
#include "tests/clip/clip_test_support.h"
#include "tools/clip_pictures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QVector>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned kDemoStyle = kAnimationCentre | kAnimationTransparent | kControlBorder;

// A grey host window with one animation control in it.
class ClipControlTest : public ::testing::Test {
  protected:
    void SetUp() override { MakeControl(kAnimationCentre | kControlBorder); }

    void MakeControl(unsigned style) {
        host_ = std::make_unique<QWidget>();
        host_->resize(320, 200);
        QPalette palette = host_->palette();
        palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
        host_->setPalette(palette);
        host_->setAutoFillBackground(true);
        control_ = CreateAnimationWidget(host_.get(), style);
        control_->setGeometry(20, 30, 200, 120);
        host_->show();
    }
    Window Control() const { return AsWindow(control_); }
    QString Clip(ClipCodec codec, int frames, int rate = 15, int key = 1) {
        return WriteCounterClip(dir_, "clip.avi", codec, frames, rate, key);
    }
    bool Open(const QString& path) { return OpenClip(Control(), path.toUtf8().constData()); }
    // A file of these bytes in the test's folder.
    QString Written(const char* name, const QByteArray& bytes) {
        const QString path = QtFile(dir_, QString::fromUtf8(name));
        WriteFile(path, bytes);
        return path;
    }

    TempFolder dir_;
    std::unique_ptr<QWidget> host_;
    QWidget* control_ = nullptr;
};

struct CodecCase {
    const char* name;
    ClipCodec codec;
    int keyInterval;
};

void PrintTo(const CodecCase& c, std::ostream* out) {
    *out << c.name;
}

class EveryCodec : public ClipControlTest, public ::testing::WithParamInterface<CodecCase> {};

// Frames in an order that jumps back and forth across key frames, then on
// one by one: each shows exactly.
TEST_P(EveryCodec, ShowsExactlyAnyFrame) {
    const int frames = 40;
    ASSERT_TRUE(Open(Clip(GetParam().codec, frames, 15, GetParam().keyInterval)));
    EXPECT_EQ(ShownFrame(control_), 0); // opening shows the first frame
    for (int i = 1; i <= frames; ++i) {
        int n = (i * 17) % frames;
        ASSERT_TRUE(PlayClip(Control(), n, n, 1)) << n;
        EXPECT_EQ(ShownFrame(control_), n);
    }
    for (int n = 3; n < 12; ++n) {
        ASSERT_TRUE(PlayClip(Control(), n, n, 1));
        EXPECT_EQ(ShownFrame(control_), n);
    }
}

INSTANTIATE_TEST_SUITE_P(Clip, EveryCodec,
                         ::testing::Values(CodecCase{"Raw", ClipCodec::Raw, 1},
                                           CodecCase{"Rle8", ClipCodec::Rle8, 9},
                                           CodecCase{"Video1", ClipCodec::Video1, 9},
                                           CodecCase{"Cinepak", ClipCodec::Cinepak, 9},
                                           CodecCase{"Pal8", ClipCodec::Pal8, 1},
                                           CodecCase{"Pal4", ClipCodec::Pal4, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The control repaints only what changed from frame to frame, and makes the
// next frame of a play ready ahead: whatever the order of plays, stops and
// single frames, what was painted is what a whole repaint draws.
TEST_P(EveryCodec, RepaintsLeaveTheWholePicture) {
    for (unsigned style : {kAnimationCentre | kControlBorder, kDemoStyle}) {
        SCOPED_TRACE(style);
        MakeControl(style);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
        ASSERT_TRUE(Open(Clip(GetParam().codec, 32, 60, GetParam().keyInterval)));
        EXPECT_EQ(PaintedControl(control_), GrabControl(control_));

        ASSERT_TRUE(PlayClip(Control(), 0, kClipLastFrame, kClipRepeatForever));
        for (int step = 0; step < 6; ++step) {
            QTest::qWait(25);
            ASSERT_EQ(PaintedControl(control_), GrabControl(control_)) << step;
        }
        ASSERT_TRUE(StopClip(Control()));
        // The frame after the one shown is most likely made ready by now; one
        // that differs from it in a single high bit differs from the one
        // shown in the low bits too.
        const int shown = ShownFrame(control_);
        ASSERT_GE(shown, 0);
        for (int n : {(shown + 1) % 32 ^ 16, 5, 6, 17, 2, 2, 23, 0}) {
            ASSERT_TRUE(PlayClip(Control(), n, n, 1));
            EXPECT_EQ(ShownFrame(control_), n);
            ASSERT_EQ(PaintedControl(control_), GrabControl(control_)) << n;
        }
    }
}

// Uncompressed rows are stored bottom-up: the cells come out on top.
TEST_F(ClipControlTest, UncompressedClipShowsUpright) {
    ASSERT_TRUE(Open(Clip(ClipCodec::Raw, 3)));
    ASSERT_TRUE(PlayClip(Control(), 1, 1, 1));
    QImage image = GrabControl(control_);
    QPoint origin((control_->width() - counter::kWidth) / 2,
                  (control_->height() - counter::kHeight) / 2);
    QPoint cell0(counter::kCellLeft + 2, counter::kCellTop + 2);
    QPoint bar(counter::kBarLeft + 2, counter::kBarBottom - 2);
    EXPECT_EQ(image.pixel(origin + cell0) & 0xFFFFFF, counter::kLit);
    EXPECT_EQ(image.pixel(origin + bar) & 0xFFFFFF, counter::kBar);
    EXPECT_EQ(ShownFrame(control_), 1);
}

TEST_F(ClipControlTest, RefusesFramesPastTheEndAndKeepsItsPicture) {
    ASSERT_TRUE(Open(Clip(ClipCodec::Rle8, 10, 15, 4)));
    ASSERT_TRUE(PlayClip(Control(), 6, 6, 1));
    EXPECT_FALSE(PlayClip(Control(), 10, 10, 1));
    EXPECT_FALSE(PlayClip(Control(), 2, 10, 1));
    EXPECT_FALSE(PlayClip(Control(), 5, 3, 1));
    EXPECT_EQ(ShownFrame(control_), 6);
    // The highest 16-bit number stands for the last frame.
    ASSERT_TRUE(PlayClip(Control(), kClipLastFrame, kClipLastFrame, 1));
    EXPECT_EQ(ShownFrame(control_), 9);
}

// Records each change of the frame shown, in order, until `expectedSteps`
// frames were seen or the time runs out.
QVector<int> WatchFrames(QWidget* control, int expectedSteps, int timeoutMs) {
    QVector<int> seen;
    QElapsedTimer clock;
    clock.start();
    while (seen.size() < expectedSteps && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        int n = ShownFrame(control);
        if (seen.isEmpty() || seen.back() != n)
            seen.push_back(n);
    }
    return seen;
}

TEST_F(ClipControlTest, PlaysInOrderAtTheClipsRateAndRepeats) {
    const int rate = 5; // slow enough that no frame can slip past unseen
    ASSERT_TRUE(Open(Clip(ClipCodec::Rle8, 8, rate, 3)));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(PlayClip(Control(), 2, 5, 2));
    QVector<int> seen = WatchFrames(control_, 8, 30000);
    qint64 elapsed = clock.elapsed();
    EXPECT_EQ(seen, (QVector<int>{2, 3, 4, 5, 2, 3, 4, 5}));
    // Seven steps of 200 ms from the start; generous bounds only.
    EXPECT_GE(elapsed, 7 * 1000 / rate * 8 / 10);
    EXPECT_LT(elapsed, 30000);
    QTest::qWait(400);
    EXPECT_EQ(ShownFrame(control_), 5); // the play is over: the last frame stays
}

// Behind schedule a play passes over the frames whose time has gone, but
// never its last one: that is the frame that stays.
TEST_F(ClipControlTest, APlayBehindScheduleStillEndsOnItsLastFrame) {
    ASSERT_TRUE(Open(Clip(ClipCodec::Rle8, 200, 1000, 50)));
    ASSERT_TRUE(PlayClip(Control(), 0, kClipLastFrame, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownFrame(control_) >= 1; }, 10000));
    // The interface held for longer than the rest of the play: every step is due.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return control_->accessibleDescription() == "frame 199 (frames 0 to 199)"; }, 10000))
        << control_->accessibleDescription().toStdString();
}

TEST_F(ClipControlTest, StopKeepsTheFrameShown) {
    ASSERT_TRUE(Open(Clip(ClipCodec::Raw, 8, 10)));
    ASSERT_TRUE(PlayClip(Control(), 0, kClipLastFrame, kClipRepeatForever));
    QVector<int> seen = WatchFrames(control_, 3, 30000);
    ASSERT_EQ(seen, (QVector<int>{0, 1, 2}));
    ASSERT_TRUE(StopClip(Control()));
    int stopped = ShownFrame(control_);
    QTest::qWait(400);
    EXPECT_EQ(ShownFrame(control_), stopped);
    EXPECT_GE(stopped, 2);
}

TEST_F(ClipControlTest, TransparentShowsTheParentWhereTheClipHasItsBackground) {
    MakeControl(kDemoStyle);
    ASSERT_TRUE(Open(Clip(ClipCodec::Rle8, 4, 15, 2)));
    ASSERT_TRUE(PlayClip(Control(), 3, 3, 1));
    EXPECT_EQ(ShownFrame(control_), 3);
    EXPECT_FALSE(ShowsBackgroundColour(control_));
    QImage image = GrabControl(control_);
    QPoint origin((control_->width() - counter::kWidth) / 2,
                  (control_->height() - counter::kHeight) / 2);
    EXPECT_EQ(image.pixel(origin + QPoint(2, 2)), qRgb(0xC0, 0xC0, 0xC0));
    // The border, and outside the clip the parent's own background.
    EXPECT_NE(image.pixel(0, 0), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(image.pixel(5, 5), qRgb(0xC0, 0xC0, 0xC0));
}

// A clip larger than the control shows its centre, exactly, and only that
// part is painted, frame after frame; grown, the control shows the rest.
TEST_F(ClipControlTest, AClipLargerThanTheControlShowsItsCentreExactly) {
    control_->setGeometry(20, 30, 51, 27); // 49 x 25 inside the border
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    const QString path = Clip(ClipCodec::Rle8, 12, 60, 4);
    ASSERT_TRUE(Open(path));
    ClipDecoder whole;
    ASSERT_TRUE(whole.Open(path.toUtf8().constData()));
    const auto expectCentre = [&](int n) {
        QImage picture;
        ASSERT_TRUE(whole.DecodeFrame(n, &picture));
        const QRect inside = control_->contentsRect();
        const QPoint place = inside.topLeft() + QPoint((inside.width() - picture.width()) / 2,
                                                       (inside.height() - picture.height()) / 2);
        const QRect shown = inside & QRect(place, picture.size());
        EXPECT_EQ(GrabControl(control_).copy(shown),
                  picture.copy(shown.translated(-place)).convertToFormat(QImage::Format_RGB32))
            << "frame " << n;
        EXPECT_EQ(PaintedControl(control_), GrabControl(control_)) << "frame " << n;
    };
    expectCentre(0);
    for (int n : {1, 2, 3, 7, 6, 11}) {
        ASSERT_TRUE(PlayClip(Control(), n, n, 1));
        expectCentre(n);
    }
    ASSERT_TRUE(PlayClip(Control(), 0, kClipLastFrame, kClipRepeatForever));
    QTest::qWait(60);
    ASSERT_TRUE(StopClip(Control()));
    // Too small to read the counter from: the control tells its frame.
    const QString stopped = control_->accessibleDescription();
    ASSERT_TRUE(stopped.startsWith(QStringLiteral("frame "))) << stopped.toStdString();
    expectCentre(stopped.section(QLatin1Char(' '), 1, 1).toInt());
    control_->setGeometry(20, 30, 200, 120);
    ASSERT_TRUE(PlayClip(Control(), 5, 5, 1));
    EXPECT_EQ(ShownFrame(control_), 5);
    expectCentre(5);
}

TEST_F(ClipControlTest, OpaqueShowsTheClipsBackground) {
    ASSERT_TRUE(Open(Clip(ClipCodec::Raw, 2)));
    EXPECT_TRUE(ShowsBackgroundColour(control_));
}

// Each broken file: open fails, the control is empty, play is refused.
struct BrokenCase {
    const char* name;
    QByteArray (*make)(const QByteArray& good);
};

QByteArray Patched(QByteArray bytes, const char* chunk, int offset, const QByteArray& with) {
    qsizetype at = bytes.indexOf(chunk);
    if (at >= 0)
        bytes.replace(at + offset, with.size(), with);
    return bytes;
}

const BrokenCase kBroken[] = {
    {"Empty", [](const QByteArray&) { return QByteArray(); }},
    {"Noise",
     [](const QByteArray& good) {
         QByteArray bytes(good.size(), '\0');
         for (qsizetype i = 0; i < bytes.size(); ++i)
             bytes[i] = char((i * 7919 + 13) % 251);
         return bytes;
     }},
    {"HeaderOnly", [](const QByteArray& good) { return good.left(200); }},
    // BITMAPINFOHEADER follows the chunk's 8-byte head: width, height, ...,
    // and the compression at 16.
    {"UnlistedCodec", [](const QByteArray& good) { return Patched(good, "strf", 24, "AV01"); }},
    {"AbsurdWidth",
     [](const QByteArray& good) { return Patched(good, "strf", 12, QByteArray("\0\0\1\0", 4)); }},
    {"NoVideo", [](const QByteArray& good) { return Patched(good, "vids", 0, "txts"); }},
    // Chunk heads and data alike: the frames' data is read only when they
    // are shown, and data alone may well decode to some picture.
    {"GarbledFrames",
     [](const QByteArray& good) {
         QByteArray bytes = good;
         qsizetype movi = bytes.indexOf("movi");
         for (qsizetype i = movi + 4; i < bytes.indexOf("idx1"); i += 3)
             bytes[i] = char(0xE5);
         return bytes;
     }},
};

TEST_F(ClipControlTest, BrokenFilesLeaveTheControlEmpty) {
    QByteArray good = ReadFile(Clip(ClipCodec::Rle8, 12, 15, 4));
    ASSERT_TRUE(Open(QtFile(dir_, "clip.avi")));
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.name);
        const QString path = QtFile(dir_, "broken.avi");
        WriteFile(path, c.make(good));
        EXPECT_FALSE(Open(path));
        EXPECT_FALSE(ShowsBackgroundColour(control_));
        EXPECT_FALSE(PlayClip(Control(), 0, kClipLastFrame, kClipRepeatForever));
        EXPECT_FALSE(PlayClip(Control(), 0, 0, 1));
    }
    EXPECT_FALSE(Open(QtFile(dir_, "missing.avi")));
    EXPECT_FALSE(OpenClip(Control(), nullptr));
    EXPECT_FALSE(ShowsBackgroundColour(control_));
    // The control still works afterwards.
    ASSERT_TRUE(Open(QtFile(dir_, "clip.avi")));
    EXPECT_EQ(ShownFrame(control_), 0);
}

// A clip cut short plays the frames it holds; one cut before its index is
// indexed by a scan of its chunks. Frames are 12 RLE frames, a key every 4.
TEST_F(ClipControlTest, ACutClipPlaysTheFramesItHolds) {
    const QByteArray good = ReadFile(Clip(ClipCodec::Rle8, 12, 15, 4));
    // The 9th frame's chunk: frames 0 to 7 lie wholly before it.
    qsizetype ninth = good.indexOf("movi");
    for (int n = 0; n < 9; ++n)
        ninth = good.indexOf("00dc", ninth + 4);
    ASSERT_GT(ninth, 0);
    struct Cut {
        const char* name;
        qsizetype at;
        int frames;
    };
    const Cut cuts[] = {
        {"BeforeIndex", good.lastIndexOf("idx1"), 12},
        {"InsideTheNinthFrame", ninth + 12, 8},
        {"BeforeTheNinthFrame", ninth, 8},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        ASSERT_TRUE(Open(Written("cut.avi", good.left(cut.at))));
        // A screen reader hears the frame that stands, of the frames held.
        EXPECT_EQ(control_->accessibleDescription(),
                  QStringLiteral("frame 0 (frames 0 to %1)").arg(cut.frames - 1));
        for (int n : {cut.frames - 1, 0, 5, cut.frames / 2, cut.frames - 2}) {
            ASSERT_TRUE(PlayClip(Control(), n, n, 1)) << n;
            EXPECT_EQ(ShownFrame(control_), n);
        }
        EXPECT_FALSE(PlayClip(Control(), cut.frames, cut.frames, 1));
        ASSERT_TRUE(PlayClip(Control(), kClipLastFrame, kClipLastFrame, 1));
        EXPECT_EQ(ShownFrame(control_), cut.frames - 1);
    }
}

// A file cut short while it plays (before its 13th frame's chunk, past
// what the reader holds in its buffer): the play stands on the last frame
// the file holds and says so, rather than asking again for the frames it
// lost at every step.
TEST_F(ClipControlTest, AFileThatShrinksWhilePlayingStandsOnItsLastFrame) {
    const QString path = Clip(ClipCodec::Raw, 24, 30);
    const QByteArray good = ReadFile(path);
    qsizetype cut = good.indexOf("movi");
    for (int n = 0; n < 13; ++n)
        cut = good.indexOf("00dc", cut + 4);
    ASSERT_GT(cut, 0);
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(truncate(path.toUtf8().constData(), cut), 0);
    ASSERT_TRUE(PlayClip(Control(), 0, kClipLastFrame, kClipRepeatForever));
    const QString stands = "frame 11 (frames 0 to 23; frames 12 to 23 are no longer in the file)";
    EXPECT_TRUE(QTest::qWaitFor([&] { return control_->accessibleDescription() == stands; }, 5000))
        << control_->accessibleDescription().toStdString() << ", frame " << ShownFrame(control_);
    QTest::qWait(300);
    EXPECT_EQ(ShownFrame(control_), 11);
    EXPECT_EQ(control_->accessibleDescription(), stands);
    // What it still holds shows when asked for.
    ASSERT_TRUE(PlayClip(Control(), 3, 3, 1));
    EXPECT_EQ(ShownFrame(control_), 3);
}

// Empty chunks that the file's index lists after the last picture are
// frames too: they show it on, and play waits them out.
TEST_F(ClipControlTest, EmptyChunksAtTheEndRepeatTheLastPicture) {
    ClipSpec spec = CounterClip(ClipCodec::Rle8, 6, 15, 3);
    spec.emptyTail = 4;
    const QString path = QtFile(dir_, "tail.avi");
    std::string error;
    ASSERT_TRUE(WriteClip(path.toUtf8().constData(), spec, &error)) << error;
    ClipDecoder decoder;
    ASSERT_TRUE(decoder.Open(path.toUtf8().constData()));
    EXPECT_EQ(decoder.FrameCount(), 10);
    EXPECT_EQ(decoder.FrameTime(10), (10 * 1000000LL + 7) / 15); // rounded
    ASSERT_TRUE(Open(path));
    for (int n : {9, 4, 6, 5, 8}) {
        ASSERT_TRUE(PlayClip(Control(), n, n, 1)) << n;
        EXPECT_EQ(ShownFrame(control_), std::min(n, 5));
    }
    EXPECT_FALSE(PlayClip(Control(), 10, 10, 1));
}

// The box around the pixels of the control's area that differ from its
// background: where it draws something.
QRect DrawnArea(QWidget* control) {
    const QImage image = GrabControl(control);
    const QRgb background = control->palette().color(QPalette::Window).rgb();
    QRect box;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Without a clip, the control says why in its frame, centred, on as many
// lines as it takes, in the dialog's text colour, and tells a screen reader
// the same.
TEST_F(ClipControlTest, NoClipSaysWhyInsideTheControl) {
    control_->setGeometry(10, 30, 300, 120); // room for the longest line
    const QByteArray good = ReadFile(Clip(ClipCodec::Rle8, 4, 15, 2));
    const QString pipe = QtFile(dir_, "pipe.avi");
    ASSERT_EQ(mkfifo(pipe.toUtf8().constData(), 0600), 0);
    const QString text = Written("notes.avi", "1\nRiverton\n0\n");
    const QString av1 = Written("av1.avi", Patched(good, "strf", 24, "AV01"));
    const QString unknown = Written("xyzw.avi", Patched(good, "strf", 24, "XYZW"));
    const QString damaged = Written("half.avi", good.left(300));
    struct Case {
        QString path;
        QString notice;
    };
    const Case cases[] = {
        {"gone.avi", "No clip: gone.avi was not found."},
        {pipe, "Cannot play " + pipe + ": it is not a regular file."},
        {QtPath(dir_), "Cannot play " + QtPath(dir_) + ": it is not a regular file."},
        {text, "Cannot play " + text + ": it is not an AVI file."},
        {av1, "Cannot play " + av1 + ": its video (Alliance for Open Media AV1) is not supported."},
        {unknown, "Cannot play " + unknown + ": its video (XYZW) is not supported."},
        {damaged, "Cannot play " + damaged + ": it is damaged."},
    };
    const QRect frame = control_->rect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_TRUE(Open(QtFile(dir_, "clip.avi")));
        EXPECT_TRUE(control_->accessibleDescription().startsWith("frame 0 (frames 0 to "));
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(Open(c.path));
        EXPECT_LT(clock.elapsed(), 5000); // a named pipe is not waited on
        EXPECT_EQ(control_->accessibleDescription(), c.notice);
        EXPECT_FALSE(PlayClip(Control(), 0, 0, 1));
        // Whole, on the lines it takes, centred.
        EXPECT_EQ(static_cast<ClipWidget*>(control_)->FittedNotice(), c.notice);
        const QRect drawn = DrawnArea(control_);
        ASSERT_FALSE(drawn.isEmpty());
        const int lineHeight = control_->fontMetrics().height();
        EXPECT_LE(drawn.height(), 4 * lineHeight);
        EXPECT_NEAR(drawn.center().y(), frame.center().y(), lineHeight / 2 + 1);
        if (drawn.width() < frame.width() - 12) {
            EXPECT_NEAR(drawn.center().x(), frame.center().x(), 3);
        }
        const QImage image = GrabControl(control_);
        const QRgb ink = control_->palette().color(QPalette::WindowText).rgb();
        bool inked = false;
        for (int y = drawn.top(); y <= drawn.bottom() && !inked; ++y)
            for (int x = drawn.left(); x <= drawn.right() && !inked; ++x)
                inked = image.pixel(x, y) == ink;
        EXPECT_TRUE(inked) << "no pixel of the text colour";
    }
    // A clip that opens takes the line away; the frame it shows is told.
    ASSERT_TRUE(Open(QtFile(dir_, "clip.avi")));
    EXPECT_TRUE(control_->accessibleDescription().startsWith("frame 0 (frames 0 to "));
    EXPECT_EQ(ShownFrame(control_), 0);
}

// Play and Seek return at once; the frame asked for last is the one that
// shows, and is told, once made: a newer request replaces an older one.
TEST_F(ClipControlTest, TheFrameAskedForLastShowsOnceMade) {
    ASSERT_TRUE(Open(Clip(ClipCodec::Rle8, 120, 15, 60)));
    for (int n : {119, 58, 7, 100, 33})
        ASSERT_TRUE(PlayClip(Control(), n, n, 1));
    EXPECT_EQ(ShownFrame(control_), 33);
    EXPECT_EQ(control_->accessibleDescription(), "frame 33 (frames 0 to 119)");
    // A play replaced by one frame stands on it.
    ASSERT_TRUE(PlayClip(Control(), 0, kClipLastFrame, kClipRepeatForever));
    ASSERT_TRUE(PlayClip(Control(), 90, 90, 1));
    EXPECT_EQ(ShownFrame(control_), 90);
    QTest::qWait(300);
    EXPECT_EQ(ShownFrame(control_), 90);
    EXPECT_EQ(control_->accessibleDescription(), "frame 90 (frames 0 to 119)");
}

// A packet that decodes to no picture (a damaged Cinepak frame) shows the
// picture before it, reached in any order; the frames after it in its
// group are what decoding on from it gives, and the other groups are whole.
TEST_F(ClipControlTest, ADamagedPacketShowsThePictureBefore) {
    const QString good = Clip(ClipCodec::Cinepak, 40, 10, 9);
    QByteArray bytes = ReadFile(good);
    qsizetype at = bytes.indexOf("movi");
    for (int n = 0; n <= 12; ++n)
        at = bytes.indexOf("00dc", at + 4);
    const int size =
        static_cast<unsigned char>(bytes[at + 4]) | static_cast<unsigned char>(bytes[at + 5]) << 8;
    for (int i = 10; i < size; ++i) // its strips' data
        bytes[at + 8 + i] = char(0xFF);
    const QString damaged = Written("damaged.avi", bytes);

    ClipDecoder whole, onward, random;
    ASSERT_TRUE(whole.Open(good.toUtf8().constData()));
    ASSERT_TRUE(onward.Open(damaged.toUtf8().constData()));
    ASSERT_TRUE(random.Open(damaged.toUtf8().constData()));
    std::vector<QImage> inOrder(40);
    for (int n = 0; n < 40; ++n)
        ASSERT_TRUE(onward.DecodeFrame(n, &inOrder[n])) << n;
    EXPECT_EQ(inOrder[12], inOrder[11]);
    for (int n : {12, 30, 13, 12, 5, 17, 14, 12}) {
        QImage picture, expected;
        ASSERT_TRUE(random.DecodeFrame(n, &picture)) << n;
        EXPECT_EQ(picture, inOrder[n]) << n;
        if (n < 9 || n >= 18) {
            ASSERT_TRUE(whole.DecodeFrame(n, &expected));
            EXPECT_EQ(picture, expected) << n;
        }
    }
    // A play may start on it.
    ASSERT_TRUE(Open(damaged));
    ASSERT_TRUE(PlayClip(Control(), 12, 12, 1));
    EXPECT_EQ(ShownFrame(control_), 11);
}

// The worker answers the request asked for last alone, with its frame.
TEST_F(ClipControlTest, TheWorkersNewerRequestReplacesAnOlderOne) {
    const QString path = Clip(ClipCodec::Rle8, 120, 15, 60);
    ClipDecoder alone;
    QImage expected;
    ASSERT_TRUE(alone.Open(path.toUtf8().constData()));
    ASSERT_TRUE(alone.DecodeFrame(5, &expected));
    auto clip = std::make_unique<ClipDecoder>();
    ASSERT_TRUE(clip->Open(path.toUtf8().constData()));
    std::atomic<int> words{0};
    ClipWorker worker(std::move(clip), [&words] { ++words; });
    worker.Ask(119, 1);
    worker.Ask(5, 2);
    ASSERT_TRUE(QTest::qWaitFor([&words] { return words > 0; }, 20000));
    QImage shown;
    QRegion changed;
    EXPECT_EQ(worker.Take(1, &shown, &changed), ClipWorker::Outcome::kNotYet);
    ASSERT_EQ(worker.Take(2, &shown, &changed), ClipWorker::Outcome::kMade);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(words, 1);
    // Taken once; a frame outside the clip fails.
    EXPECT_EQ(worker.Take(2, &shown, &changed), ClipWorker::Outcome::kNotYet);
    worker.Ask(120, 3);
    ASSERT_TRUE(QTest::qWaitFor([&words] { return words > 1; }, 20000));
    EXPECT_EQ(worker.Take(3, &shown, &changed), ClipWorker::Outcome::kFailed);
}

// A notice too long for the control loses the first folders of its path,
// never its reason; a screen reader still hears it whole.
TEST_F(ClipControlTest, ALongNoticeShortensThePathNotTheReason) {
    control_->setGeometry(20, 30, 160, 60);
    QString deep = QtPath(dir_);
    for (const char* folder :
         {"listings", "of", "the", "riverton", "office", "from", "last", "spring", "clips"}) {
        deep += QStringLiteral("/") + folder;
        ASSERT_TRUE(QDir().mkpath(deep));
    }
    const QString path = deep + "/half.avi";
    WriteFile(path, ReadFile(Clip(ClipCodec::Rle8, 4, 15, 2)).left(300));
    EXPECT_FALSE(Open(path));
    const QString whole = "Cannot play " + path + ": it is damaged.";
    EXPECT_EQ(control_->accessibleDescription(), whole);
    const QString fitted = static_cast<ClipWidget*>(control_)->FittedNotice();
    EXPECT_TRUE(fitted.startsWith(QStringLiteral("Cannot play \u2026/"))) << fitted.toStdString();
    EXPECT_TRUE(fitted.endsWith("clips/half.avi: it is damaged.")) << fitted.toStdString();
    EXPECT_LT(fitted.size(), whole.size());
    // With room enough it stands whole.
    control_->setGeometry(0, 0, 320, 200);
    EXPECT_EQ(static_cast<ClipWidget*>(control_)->FittedNotice(), whole);
}

TEST_F(ClipControlTest, CloseEmptiesTheControl) {
    ASSERT_TRUE(Open(Clip(ClipCodec::Raw, 4, 10)));
    ASSERT_TRUE(PlayClip(Control(), 0, 3, kClipRepeatForever));
    CloseClip(Control());
    EXPECT_FALSE(ShowsBackgroundColour(control_));
    EXPECT_FALSE(PlayClip(Control(), 0, 0, 1));
    EXPECT_FALSE(StopClip(Control()));
    QTest::qWait(200);
    EXPECT_FALSE(ShowsBackgroundColour(control_));
}

} // namespace

namespace {

// The clip the build writes for clipdemo: a loop of at least 33 frames at
// 15 frames a second, opened through the same decoder.
TEST(DemoClip, IsALoopOfAtLeast33FramesAt15PerSecond) {
    ClipDecoder decoder;
    ASSERT_TRUE(decoder.Open(DEMO_CLIP));
    EXPECT_GE(decoder.FrameCount(), 33);
    EXPECT_EQ(decoder.FrameTime(15), 1000000);
    EXPECT_EQ(decoder.Width(), kHouseWidth);
    QImage last;
    EXPECT_TRUE(decoder.DecodeFrame(decoder.FrameCount() - 1, &last));
    EXPECT_EQ(last.size(), QSize(kHouseWidth, kHouseHeight));
}

} // namespace
