// Fuzzes the animation control's clip decoding with arbitrary clip files:
// opening, then seeking back and forth and playing on, as the control does.
// A clip that opens must decode its first frame, keep its frames in time
// order, and give pictures of its own size; anything else must fail cleanly.
#include "platform/clip/clip_decoder.h"

#include <QImage>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_clip: %s\n", what);
    std::abort();
}

void Check(bool condition, const char* what) {
    if (!condition)
        Fail(what);
}

// The clip file lives in memory; the decoder opens it by its /proc name.
int gClipFile = -1;
char gClipPath[64];

// Writes the input as the whole clip file.
void PutClip(const uint8_t* data, size_t size) {
    Check(ftruncate(gClipFile, 0) == 0, "ftruncate failed");
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(gClipFile, data + done, size - done, static_cast<off_t>(done));
        Check(n > 0, "pwrite failed");
        done += static_cast<size_t>(n);
    }
}

void CheckPicture(const ClipDecoder& clip, const QImage& image) {
    Check(image.width() == clip.Width() && image.height() == clip.Height(),
          "a picture is not of the clip's size");
    Check(image.format() == QImage::Format_RGB32, "a picture is not RGB32");
}

// Decodes frame n if it can; a frame that cannot be decoded leaves the
// picture as it was.
void Show(ClipDecoder& clip, int n, QImage* image) {
    const QImage before = *image;
    if (clip.DecodeFrame(n, image))
        CheckPicture(clip, *image);
    else
        Check(image->cacheKey() == before.cacheKey(), "a failed decode changed the picture");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gClipFile = memfd_create("clip.avi", 0);
    if (gClipFile < 0)
        Fail("memfd_create failed");
    std::snprintf(gClipPath, sizeof gClipPath, "/proc/self/fd/%d", gClipFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PutClip(data, size);
    ClipDecoder clip;
    if (!clip.Open(gClipPath)) {
        Check(clip.FrameCount() == 0, "a clip that failed to open has frames");
        return 0;
    }
    const int frames = clip.FrameCount();
    Check(frames >= 1 && frames <= 0xFFFF, "frame count out of range");
    Check(clip.Width() > 0 && clip.Height() > 0, "an opened clip has no size");
    Check(clip.FrameTime(0) == 0, "frame 0 is not due at once");
    for (int n = 1; n <= frames; ++n)
        Check(clip.FrameTime(n) >= clip.FrameTime(n - 1), "frame times go back");

    QImage image;
    Check(clip.DecodeFrame(0, &image), "an opened clip cannot decode frame 0");
    CheckPicture(clip, image);
    // Far ahead, back to the start, the middle and on from there, one step back.
    const int last = frames - 1;
    const int middle = frames / 2;
    for (int n : {last, 1, middle, middle + 1, middle + 2, middle, last - 1, 0})
        if (n >= 0 && n < frames)
            Show(clip, n, &image);
    Check(!clip.DecodeFrame(frames, &image) && !clip.DecodeFrame(-1, &image),
          "a frame outside the clip was decoded");
    return 0;
}
