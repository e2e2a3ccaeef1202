// Private to the animation control: a decoded picture converted to the
// screen's 32-bit format, straight into the image that is shown. Only what
// changed since the picture last converted into that image is converted:
// each row of the decoded picture is compared with the same row of the last
// one (a copy of its bytes, kept here) in blocks of a few pixels, and only
// the blocks that differ are converted. What changed is told as a
// region, for the control to repaint no more than that.
#pragma once

#include <QImage>
#include <QRegion>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/clip/clip_ffmpeg.h"

class FrameConverter {
  public:
    // How one frame's pixels become 32-bit colour.
    struct SpanColours {
        uint32_t table[256] = {}; // a palette's colours as converted
        bool keyed = false;       // the key's colour becomes fully transparent
        uint32_t key = 0;         // 0xRRGGBB
    };

    // on: pictures are made premultiplied ARGB with the background (the
    // colour of the first picture's top-left pixel) fully transparent and
    // the rest opaque; off (as made): opaque RGB32.
    void CutOutBackground(bool on);

    // A run of bytes [first, end) of a row that differs from the row before.
    struct ByteSpan {
        size_t first;
        size_t end;
    };

    // Converts `frame` into *image (of the frame's size and the format
    // CutOutBackground chose). *image is
    // written over in place when it is one of the two images this converter
    // wrote last and nothing has written to it since (two pictures that take
    // turns on screen); otherwise it is converted whole. *changed: where the
    // picture differs from the one converted last, into whichever image
    // (the whole picture after a whole conversion).
    bool Convert(const AVFrame& frame, QImage* image, QRegion* changed);

  private:
    QImage::Format ImageFormat() const;
    void SetColours(const AVFrame& frame);
    bool ConvertWhole(const AVFrame& frame, QImage* image);
    void ConvertChanged(const AVFrame& frame, QImage* image, QRegion* changed);
    struct PixelSpan {
        int y, x0, x1;
    };
    void ConvertSpans(const AVFrame& frame, QImage* image, const std::vector<PixelSpan>& spans);
    void Remember(const AVFrame& frame);

    ScalerPtr scaler_;
    AVPixelFormat scalerFormat_ = AV_PIX_FMT_NONE;
    // The bytes of the picture last converted, rows packed; its format and
    // palette; the keys of the image it went into and of the one before.
    std::vector<uint8_t> previous_;
    AVPixelFormat previousFormat_ = AV_PIX_FMT_NONE;
    uint32_t previousPalette_[256] = {};
    bool cutOut_ = false;
    SpanColours colours_;
    qint64 lastKey_ = 0;
    qint64 keyBefore_ = 0;
    // The pixels the last conversion changed, unless it was whole.
    std::vector<PixelSpan> lastSpans_;
    bool lastWhole_ = true;
    std::vector<PixelSpan> newSpans_;
    // Kept from frame to frame so that comparing takes no memory.
    std::vector<ByteSpan> spans_;
    std::vector<std::pair<int, int>> columns_;
};
