// Private to the animation control: a decoded picture converted to the
// screen's 32-bit format, straight into the image that is shown. Only the
// part of the picture that shows is converted, and of it only what changed
// since the picture last converted into that image: each row of the part
// (each plane's rows, for planar YUV pictures) is compared with the same row
// of the last one (a copy of its bytes, kept here) in blocks of a few
// pixels, and only what differs is converted. What changed is told as a
// region, for the control to repaint no more than that.
#pragma once

#include <QImage>
#include <QRect>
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

    // Converts the part `part` of `frame` (in the frame's pixels; an empty
    // part is the whole frame) into *image, which then has the part's size,
    // its offset() the part's top-left corner, and the format
    // CutOutBackground chose. *image is written over in place when it is one
    // of the two images this converter wrote last, of the same part, and
    // nothing has written to it since (two pictures that take turns on
    // screen); otherwise the part is converted whole. *changed: where the
    // part differs from the one converted last, into whichever image, in the
    // frame's pixels (the whole part after a whole conversion).
    bool Convert(const AVFrame& frame, const QRect& part, QImage* image, QRegion* changed);

  private:
    QImage::Format ImageFormat() const;
    void SetColours(const AVFrame& frame);
    // The rectangle `source` of the frame (inside the part) into the image
    // of the part (pixels, stride), the background cut out when keyed.
    bool ConvertRect(const AVFrame& frame, const QRect& source, uchar* pixels, qsizetype stride);
    // FFmpeg's conversion of the rectangle `from` into the scratch rows,
    // and of those the rectangle `source` copied into the image.
    bool ConvertByFFmpeg(const AVFrame& frame, const QRect& from, const QRect& source,
                         uchar* pixels, qsizetype stride);
    // Compares the part with the last one and keeps it; with `convert`,
    // converts what differs. *changed: where it differs.
    void ConvertChanged(const AVFrame& frame, uchar* pixels, qsizetype stride, bool convert,
                        QRegion* changed);
    void ConvertChangedRows(const AVFrame& frame, uchar* pixels, qsizetype stride, bool convert,
                            QList<QRect>* rects);
    void ConvertChangedBands(const AVFrame& frame, uchar* pixels, qsizetype stride, bool convert,
                             QList<QRect>* rects);
    void Remember(const AVFrame& frame);
    SwsContext* Scaler(AVPixelFormat format, int width, int height);

    // FFmpeg's converters of the last few sizes (a cell of the grid and
    // those cut by the frame's edges): making one costs more than converting
    // a cell.
    struct CachedScaler {
        ScalerPtr context;
        AVPixelFormat format = AV_PIX_FMT_NONE;
        int width = 0;
        int height = 0;
    };
    CachedScaler scalers_[5];
    int nextScaler_ = 0;
    // Where FFmpeg converts to before the part is copied (and cut out) into
    // the image: its rows have room for what FFmpeg writes past their end.
    std::vector<uint32_t> scratch_;

    // The bytes of the part last converted (rows packed, plane after plane)
    // and where each plane's rows start; its format, part and palette; the
    // keys of the image it went into and of the one before.
    std::vector<uint8_t> previous_;
    size_t planeStart_[3] = {};
    AVPixelFormat previousFormat_ = AV_PIX_FMT_NONE;
    QRect previousPart_;
    uint32_t previousPalette_[256] = {};
    bool cutOut_ = false;
    SpanColours colours_;
    qint64 lastKey_ = 0;
    qint64 keyBefore_ = 0;
    // The rectangles (in the frame's pixels) the last conversion changed,
    // unless it was whole.
    std::vector<QRect> lastRects_;
    bool lastWhole_ = true;
    std::vector<QRect> newRects_;
    // The part being converted: the image's place in the frame.
    QRect part_;
    // Kept from frame to frame so that comparing takes no memory.
    std::vector<ByteSpan> spans_;
    std::vector<std::pair<int, int>> columns_;
};
