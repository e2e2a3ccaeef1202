// Fuzzes the animation control's clip decoding with arbitrary clip files,
// shown as the control shows them: the clip opened, its background cut out
// in the transparent style, frame 0 shown, then frames shown in the order
// the input asks, either at once into the picture on screen (a seek, a
// one-frame play) or made ready one behind into the hidden picture that
// takes its place at the next step (a play). The two pictures are kept from
// frame to frame, so each is converted in place where it changed.
//
// The input is a clip file (one or more whole RIFF chunks) and, after them,
// the script of the run, which the decoder never sees:
//   byte 0        bit 0 set: the transparent style
//   3 bytes each  a step: flags (bit 0 set: the next step's frame is made
//                 ready while this one shows), then the frame, 16 bits,
//                 low byte first, taken modulo FrameCount() + 2, less 1
//                 (so -1 and FrameCount() are asked for too)
// A clip without a script is run with a play and seeks of its own, in each
// style.
//
// A clip that opens must decode its first frame, keep its frames in time
// order, and give pictures of its own size and style. Each picture must be
// the one that a second decoder of the same clip, asked for the same frames
// in the same order, gives in a fresh image (converted whole); the region
// told must hold every pixel that differs from the picture given before;
// a frame that cannot be decoded leaves the picture untouched.
#include "platform/clip/clip_decoder.h"
#include "tests/fuzz/fuzz_check.h"

#include <QImage>
#include <QRegion>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The clip file lives in memory; the decoders open it by its /proc name.
int gClipFile = -1;
char gClipPath[64];

// Writes the clip as the whole file.
void PutClip(const uint8_t* data, size_t size) {
    Check(ftruncate(gClipFile, 0) == 0, "ftruncate failed");
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(gClipFile, data + done, size - done, static_cast<off_t>(done));
        Check(n > 0, "pwrite failed");
        done += static_cast<size_t>(n);
    }
}

// Where the whole RIFF chunks at the start of the input end: the script
// follows. The whole input when it holds none, or its last chunk runs past
// its end.
size_t ClipLength(const uint8_t* data, size_t size) {
    size_t at = 0;
    while (size - at >= 8 && std::memcmp(data + at, "RIFF", 4) == 0) {
        const uint64_t length = uint64_t{data[at + 4]} | uint64_t{data[at + 5]} << 8 |
                                uint64_t{data[at + 6]} << 16 | uint64_t{data[at + 7]} << 24;
        const uint64_t end = at + 8 + length + (length & 1);
        if (end > size)
            return size;
        at = static_cast<size_t>(end);
    }
    return at == 0 ? size : at;
}

struct Step {
    int frame;
    bool prepareNext; // the next step's frame is made ready while this one shows
};

constexpr size_t kMostSteps = 48;

std::vector<Step> ReadScript(const uint8_t* script, size_t size, int frames) {
    std::vector<Step> steps;
    for (size_t at = 0; at + 3 <= size && steps.size() < kMostSteps; at += 3) {
        const int asked = script[at + 1] | script[at + 2] << 8;
        steps.push_back({asked % (frames + 2) - 1, (script[at] & 1) != 0});
    }
    return steps;
}

// A play of the first frames, then seeks far ahead, back to the start, the
// middle and on from there, one step back, and outside the clip.
std::vector<Step> OwnScript(int frames) {
    std::vector<Step> steps;
    for (int n = 1; n < std::min(frames, 6); ++n)
        steps.push_back({n, true});
    const int last = frames - 1;
    const int middle = frames / 2;
    for (int n : {last, 1, middle, middle + 1, middle + 2, middle, last - 1, 0, frames, -1})
        steps.push_back({n, false});
    steps.push_back({std::max(last - 1, 0), true});
    steps.push_back({last, false});
    return steps;
}

bool SamePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    const size_t rowBytes = static_cast<size_t>(a.width()) * 4;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0)
            return false;
    return true;
}

// Whether `now` differs from `before` only within `changed`: `before` with
// the region's pixels taken from `now` must be `now`.
bool ChangedWithin(const QImage& before, const QImage& now, const QRegion& changed) {
    if (before.size() != now.size() || before.format() != now.format())
        return true; // a picture of another kind is all new
    QImage patched = before.copy();
    const QRect bounds = now.rect();
    for (const QRect& rect : changed) {
        const QRect part = rect & bounds;
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memcpy(patched.scanLine(y) + part.left() * 4,
                        now.constScanLine(y) + part.left() * 4,
                        static_cast<size_t>(part.width()) * 4);
    }
    return SamePixels(patched, now);
}

// Premultiplied pixels of the transparent style are either clear or opaque.
bool ClearOrOpaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] != 0 && qAlpha(row[x]) != 255)
                return false;
    }
    return true;
}

// The control's two pictures, shown as it shows them, and the second
// decoder that every picture is checked against.
class Screen {
  public:
    Screen(ClipDecoder& clip, ClipDecoder& reference, bool transparent)
        : clip_(clip), reference_(reference), transparent_(transparent) {
        clip_.CutOutBackground(transparent);
        reference_.CutOutBackground(transparent);
    }

    // Shows frame n: the hidden picture when it holds n, else n decoded
    // into the picture shown.
    bool Show(int n) {
        if (ready_ == n && n >= 0) {
            shown_ = 1 - shown_;
            ready_ = -1;
            return true;
        }
        ready_ = -1;
        return Decode(n, &pictures_[shown_]);
    }

    // Makes frame n ready in the hidden picture.
    void Prepare(int n) {
        if (ready_ < 0 && Decode(n, &pictures_[1 - shown_]))
            ready_ = n;
    }

  private:
    bool Decode(int n, QImage* into) {
        const qint64 key = into->cacheKey();
        QRegion changed;
        const bool decoded = clip_.DecodeFrame(n, into, &changed);
        QImage whole;
        Check(reference_.DecodeFrame(n, &whole) == decoded,
              "two decoders of one clip disagree on whether a frame decodes");
        if (!decoded) {
            Check(into->cacheKey() == key, "a failed decode changed the picture");
            return false;
        }
        Check(n >= 0 && n < clip_.FrameCount(), "a frame outside the clip was decoded");
        Check(into->width() == clip_.Width() && into->height() == clip_.Height(),
              "a picture is not of the clip's size");
        Check(into->format() ==
                  (transparent_ ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32),
              "a picture is not of its style's format");
        Check(SamePixels(*into, whole), "a picture converted in place differs from one made whole");
        if (transparent_) {
            Check(ClearOrOpaque(*into), "a transparent picture has a pixel half clear");
            // The background is the colour of the first picture's top-left pixel.
            Check(!given_.isNull() || into->pixel(0, 0) == 0,
                  "the first picture's top-left pixel is not clear");
        }
        Check(given_.isNull() || ChangedWithin(given_, *into, changed),
              "a pixel changed outside the region told");
        given_ = into->copy(); // a copy of its own: *into stays ours alone
        return true;
    }

    ClipDecoder& clip_;
    ClipDecoder& reference_;
    bool transparent_;
    QImage pictures_[2];
    int shown_ = 0;
    int ready_ = -1;
    QImage given_; // the picture the decoder gave last
};

// Opens the clip, checks what it says of itself and shows it in one style,
// with the script's steps (null: its own).
void ShowClip(bool transparent, const uint8_t* script, size_t scriptLength) {
    ClipDecoder clip;
    if (!clip.Open(gClipPath)) {
        Check(clip.FrameCount() == 0, "a clip that failed to open has frames");
        return;
    }
    const int frames = clip.FrameCount();
    Check(frames >= 1 && frames <= 0xFFFF, "frame count out of range");
    Check(clip.Width() > 0 && clip.Height() > 0, "an opened clip has no size");
    Check(clip.FrameTime(0) == 0, "frame 0 is not due at once");
    for (int n = 1; n <= frames; ++n)
        Check(clip.FrameTime(n) >= clip.FrameTime(n - 1), "frame times go back");
    ClipDecoder reference;
    Check(reference.Open(gClipPath) && reference.FrameCount() == frames,
          "a clip opens differently the second time");

    Screen screen(clip, reference, transparent);
    Check(screen.Show(0), "an opened clip cannot decode frame 0");
    const std::vector<Step> steps =
        script != nullptr ? ReadScript(script, scriptLength, frames) : OwnScript(frames);
    for (size_t i = 0; i < steps.size(); ++i) {
        screen.Show(steps[i].frame);
        if (steps[i].prepareNext && i + 1 < steps.size())
            screen.Prepare(steps[i + 1].frame);
    }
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
    const size_t clipLength = ClipLength(data, size);
    PutClip(data, clipLength);
    if (clipLength == size) {
        ShowClip(true, nullptr, 0);
        ShowClip(false, nullptr, 0);
    } else {
        const uint8_t* script = data + clipLength;
        ShowClip((script[0] & 1) != 0, script + 1, size - clipLength - 1);
    }
    return 0;
}
