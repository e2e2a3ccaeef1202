#include "platform/clip/clip_convert.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

using SpanColours = FrameConverter::SpanColours;

// Bytes per pixel of the formats converted here, row by row; 0 for the
// others, which FFmpeg's converter takes whole.
int PixelBytes(AVPixelFormat format) {
    switch (format) {
    case AV_PIX_FMT_PAL8:
        return 1;
    case AV_PIX_FMT_BGR24:
    case AV_PIX_FMT_RGB24:
        return 3;
    default:
        return 0;
    }
}

// A colour (0xRRGGBB) as shown: opaque or, when `colours` has a key and it
// is the key's colour, fully transparent.
uint32_t Shown(const SpanColours& colours, uint32_t rgb) {
    return colours.keyed && rgb == colours.key ? 0u : 0xFF000000u | rgb;
}

// Pixels [first, last] of one row into 32-bit colour: the palette's colours
// as `colours` gives them, the others as Shown makes them.
void ConvertSpan(AVPixelFormat format, const uint8_t* in, const SpanColours& colours, QRgb* out,
                 int first, int last) {
    const auto keyed = [&colours](uint32_t rgb) { return Shown(colours, rgb); };
    switch (format) {
    case AV_PIX_FMT_PAL8:
        for (int x = first; x <= last; ++x)
            out[x] = colours.table[in[x]];
        break;
    case AV_PIX_FMT_BGR24: {
        int x = first;
        if constexpr (std::endian::native == std::endian::little) {
            // Four pixels from three 32-bit words: B0 G0 R0 B1, G1 R1 B2 G2,
            // R2 B3 G3 R3.
            for (; x + 3 <= last; x += 4) {
                uint32_t w[3];
                std::memcpy(w, in + 3 * x, sizeof w);
                out[x] = keyed(w[0] & 0xFFFFFF);
                out[x + 1] = keyed(w[0] >> 24 | (w[1] & 0xFFFF) << 8);
                out[x + 2] = keyed(w[1] >> 16 | (w[2] & 0xFF) << 16);
                out[x + 3] = keyed(w[2] >> 8);
            }
        }
        for (; x <= last; ++x) {
            const uint8_t* p = in + 3 * x;
            out[x] = keyed(uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
        }
        break;
    }
    case AV_PIX_FMT_RGB24:
        for (int x = first; x <= last; ++x) {
            const uint8_t* p = in + 3 * x;
            out[x] = keyed(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
        }
        break;
    default:
        break;
    }
}

// Pixels of the key's colour made fully transparent, the others opaque.
void CutOutKey(QImage* image, uint32_t key) {
    for (int y = 0; y < image->height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (int x = 0; x < image->width(); ++x)
            row[x] = (row[x] & 0xFFFFFF) == key ? 0 : row[x] | 0xFF000000;
    }
}

// Rows are compared in blocks of this many bytes; a block that differs is
// converted whole.
constexpr size_t kBlock = 32;

bool BlocksDiffer(const uint8_t* a, const uint8_t* b) {
    uint64_t x[4], y[4];
    std::memcpy(x, a, kBlock);
    std::memcpy(y, b, kBlock);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) != 0;
}

using ByteSpan = FrameConverter::ByteSpan;

// The runs of blocks in which two rows of `length` bytes differ, in order;
// false when they are the same.
bool DifferingSpans(const uint8_t* a, const uint8_t* b, size_t length,
                    std::vector<ByteSpan>* spans) {
    spans->clear();
    if (std::memcmp(a, b, length) == 0) // most rows of most frames: one quick look
        return false;
    // A differing block [first, end) joins the run it follows.
    const auto add = [spans](size_t first, size_t end) {
        if (!spans->empty() && spans->back().end == first)
            spans->back().end = end;
        else
            spans->push_back({first, end});
    };
    size_t at = 0;
    for (; at + kBlock <= length; at += kBlock)
        if (BlocksDiffer(a + at, b + at))
            add(at, at + kBlock);
    if (at < length && std::memcmp(a + at, b + at, length - at) != 0)
        add(at, length);
    return !spans->empty();
}

// Rows are gathered into bands of this many for the region told; within a
// band the columns that changed in any of its rows make its rectangles.
constexpr int kBandRows = 16;

// Adds to `rects` the band's rectangles: the union of the column spans,
// left to right, none overlapping (as QRegion::setRects takes them).
void AddBand(std::vector<std::pair<int, int>>& columns, int top, int bottom, QList<QRect>* rects) {
    if (columns.empty())
        return;
    std::sort(columns.begin(), columns.end());
    int left = columns.front().first, right = columns.front().second;
    for (const auto& [x0, x1] : columns) {
        if (x0 > right + 1) {
            rects->push_back(QRect(left, top, right - left + 1, bottom - top));
            left = x0;
            right = x1;
        } else {
            right = std::max(right, x1);
        }
    }
    rects->push_back(QRect(left, top, right - left + 1, bottom - top));
    columns.clear();
}

} // namespace

bool FrameConverter::Convert(const AVFrame& frame, QImage* image, QRegion* changed) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const int width = frame.width;
    const int height = frame.height;
    const bool fits = image->width() == width && image->height() == height &&
                      image->format() == ImageFormat() && image->isDetached();
    SetColours(frame);
    const qint64 key = image->cacheKey();
    const bool samePalette =
        format != AV_PIX_FMT_PAL8 || std::memcmp(previousPalette_, frame.data[1], 1024) == 0;
    const int bytes = PixelBytes(format);
    const bool comparable = samePalette && bytes > 0 && format == previousFormat_ &&
                            previous_.size() == static_cast<size_t>(width) * height * bytes;
    const bool behindByOne = fits && comparable && key == keyBefore_ && !lastWhole_;
    if (fits && comparable && key == lastKey_) {
        ConvertChanged(frame, image, changed);
    } else if (behindByOne) {
        // The image one before the last: it holds the picture before the
        // last, so the pixels the last conversion changed are converted too.
        ConvertSpans(frame, image, lastSpans_);
        ConvertChanged(frame, image, changed);
    } else {
        if (!ConvertWhole(frame, image))
            return false;
        // Where the picture differs from the last is still worth knowing:
        // the other image of a pair holds the last.
        QRegion unused;
        if (comparable)
            ConvertChanged(frame, image, &unused);
        else
            Remember(frame);
        *changed = QRegion(0, 0, width, height);
    }
    lastWhole_ = !comparable;
    lastSpans_.swap(newSpans_);
    newSpans_.clear();
    // Written twice in a row, the same image leaves the other a picture
    // further behind than lastSpans_ tells: it is converted whole next.
    keyBefore_ = key != lastKey_ ? lastKey_ : 0;
    lastKey_ = image->cacheKey();
    return true;
}

void FrameConverter::ConvertSpans(const AVFrame& frame, QImage* image,
                                  const std::vector<PixelSpan>& spans) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    for (const PixelSpan& span : spans)
        ConvertSpan(format, frame.data[0] + static_cast<ptrdiff_t>(span.y) * frame.linesize[0],
                    colours_, reinterpret_cast<QRgb*>(image->scanLine(span.y)), span.x0, span.x1);
}

bool FrameConverter::ConvertWhole(const AVFrame& frame, QImage* image) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const int width = frame.width;
    const int height = frame.height;
    // A picture still shared with another image gets memory of its own:
    // every pixel is written below, so none is copied first.
    if (image->width() != width || image->height() != height || image->format() != ImageFormat() ||
        !image->isDetached())
        *image = QImage(width, height, ImageFormat());
    if (image->isNull())
        return false;
    if (PixelBytes(format) > 0) {
        for (int y = 0; y < height; ++y)
            ConvertSpan(format, frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0],
                        colours_, reinterpret_cast<QRgb*>(image->scanLine(y)), 0, width - 1);
        return true;
    }
    // Other formats through FFmpeg's converter, made again only if the
    // decoder changes format.
    if (!scaler_ || scalerFormat_ != format) {
        scaler_.reset(FFmpeg().sws_getContext(width, height, format, width, height,
                                              AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr,
                                              nullptr));
        scalerFormat_ = format;
    }
    if (!scaler_)
        return false;
    uint8_t* dst[4] = {image->bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {static_cast<int>(image->bytesPerLine()), 0, 0, 0};
    if (FFmpeg().sws_scale(scaler_.get(), frame.data, frame.linesize, 0, height, dst, dstStride) !=
        height)
        return false;
    if (colours_.keyed)
        CutOutKey(image, colours_.key);
    return true;
}

void FrameConverter::ConvertChanged(const AVFrame& frame, QImage* image, QRegion* changed) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const int width = frame.width;
    const int height = frame.height;
    const int bytes = PixelBytes(format);
    const size_t rowBytes = static_cast<size_t>(width) * bytes;
    uchar* pixels = image->bits(); // in place: the image is ours alone
    const qsizetype stride = image->bytesPerLine();
    QList<QRect> rects;
    for (int top = 0; top < height; top += kBandRows) {
        const int bottom = std::min(top + kBandRows, height);
        for (int y = top; y < bottom; ++y) {
            const uint8_t* in = frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0];
            uint8_t* was = previous_.data() + static_cast<size_t>(y) * rowBytes;
            if (!DifferingSpans(in, was, rowBytes, &spans_))
                continue;
            auto* out = reinterpret_cast<QRgb*>(pixels + y * stride);
            for (const ByteSpan& span : spans_) {
                const int x0 = static_cast<int>(span.first / bytes);
                const int x1 = static_cast<int>((span.end - 1) / bytes);
                ConvertSpan(format, in, colours_, out, x0, x1);
                const size_t from = static_cast<size_t>(x0) * bytes;
                std::memcpy(was + from, in + from, static_cast<size_t>(x1 + 1) * bytes - from);
                columns_.push_back({x0, x1});
                newSpans_.push_back({y, x0, x1});
            }
        }
        AddBand(columns_, top, bottom, &rects);
    }
    changed->setRects(rects.constData(), static_cast<int>(rects.size()));
}

void FrameConverter::Remember(const AVFrame& frame) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const int bytes = PixelBytes(format);
    previousFormat_ = format;
    if (bytes == 0) {
        previous_.clear();
        return;
    }
    const size_t rowBytes = static_cast<size_t>(frame.width) * bytes;
    previous_.resize(rowBytes * frame.height);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(previous_.data() + static_cast<size_t>(y) * rowBytes,
                    frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0], rowBytes);
    if (format == AV_PIX_FMT_PAL8)
        std::memcpy(previousPalette_, frame.data[1], sizeof previousPalette_);
}

void FrameConverter::CutOutBackground(bool on) {
    cutOut_ = on;
    colours_.keyed = false;
    lastKey_ = keyBefore_ = 0; // the images made so far have the other format
}

QImage::Format FrameConverter::ImageFormat() const {
    return cutOut_ ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

void FrameConverter::SetColours(const AVFrame& frame) {
    if (cutOut_ && !colours_.keyed) {
        // The background is the colour of the first picture's top-left pixel.
        QImage first;
        const bool keyed = cutOut_;
        cutOut_ = false;
        SetColours(frame);
        if (ConvertWhole(frame, &first)) {
            colours_.key = first.pixel(0, 0) & 0xFFFFFF;
            colours_.keyed = true;
        }
        cutOut_ = keyed;
    }
    if (frame.format == AV_PIX_FMT_PAL8) {
        const auto* palette = reinterpret_cast<const uint32_t*>(frame.data[1]);
        for (int i = 0; i < 256; ++i)
            colours_.table[i] = Shown(colours_, palette[i] & 0xFFFFFF);
    }
}
