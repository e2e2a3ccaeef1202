#include "platform/clip/clip_convert.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h> // SSE2 (always there on x86-64); SSSE3 and AVX2 only in
                       // functions that ask for them, where the processor has them
#define CLIP_CONVERT_X86 1
#endif

namespace {

using SpanColours = FrameConverter::SpanColours;

// How a format's pixels are read: packed rows converted here, planar YUV
// converted by FFmpeg a band of the part at a time, anything else by FFmpeg
// whole (and the part copied from it).
enum class Kind { kPacked, kPlanar, kWhole };

struct Layout {
    Kind kind;
    int bytes;  // kPacked: bytes per pixel
    int shiftW; // kPlanar: the chroma planes' subsampling, log2
    int shiftH;
};

Layout LayoutOf(AVPixelFormat format) {
    switch (format) {
    case AV_PIX_FMT_PAL8:
        return {Kind::kPacked, 1, 0, 0};
    case AV_PIX_FMT_BGR24:
    case AV_PIX_FMT_RGB24:
        return {Kind::kPacked, 3, 0, 0};
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
        return {Kind::kPlanar, 1, 1, 1};
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
        return {Kind::kPlanar, 1, 1, 0};
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUVJ444P:
        return {Kind::kPlanar, 1, 0, 0};
    default:
        return {Kind::kWhole, 0, 0, 0};
    }
}

// Planar pictures are converted by FFmpeg a cell of a fixed grid at a time:
// every cell but those along the right and bottom edges has one size, so a
// handful of converters serve every frame, each pixel is converted with the
// same chroma samples and the same row loop as in a conversion of the whole
// frame, and a change converts only the cells it touches.
constexpr int kCellWidth = 64;  // a multiple of FFmpeg's row loop's step
constexpr int kCellHeight = 16; // even, for the chroma rows

// The rectangle widened to whole chroma samples (even columns and rows),
// within the frame: the samples its pixels are made from.
QRect ChromaAligned(const QRect& r, int width, int height) {
    const int x0 = r.x() & ~1;
    const int y0 = r.y() & ~1;
    const int x1 = std::min(width, (r.x() + r.width() + 1) & ~1);
    const int y1 = std::min(height, (r.y() + r.height() + 1) & ~1);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// The part of plane p that a chroma-aligned rectangle covers, in the
// plane's own samples.
QRect PlaneRect(const QRect& aligned, int p, const Layout& layout) {
    const int sw = p > 0 ? layout.shiftW : 0;
    const int sh = p > 0 ? layout.shiftH : 0;
    const int x0 = aligned.x() >> sw;
    const int y0 = aligned.y() >> sh;
    const int x1 = (aligned.x() + aligned.width() + (1 << sw) - 1) >> sw;
    const int y1 = (aligned.y() + aligned.height() + (1 << sh) - 1) >> sh;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// A colour (0xRRGGBB) as shown: opaque or, when `colours` has a key and it
// is the key's colour, fully transparent.
uint32_t Shown(const SpanColours& colours, uint32_t rgb) {
    return colours.keyed && rgb == colours.key ? 0u : 0xFF000000u | rgb;
}

#if CLIP_CONVERT_X86
bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

// 3-byte pixels into 32-bit colour four at a time, while 16 bytes can be
// read within the `count` pixels; gives how many were done. rgb: the bytes
// are R G B, else B G R.
__attribute__((target("ssse3"))) int ThreeBytePixelsSsse3(const uint8_t* in, QRgb* out, int count,
                                                          bool rgb, const SpanColours& colours) {
    const __m128i order = rgb ? _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                              : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // Without a key, a word no 24-bit colour equals.
    const __m128i key = _mm_set1_epi32(colours.keyed ? static_cast<int>(colours.key) : -1);
    int x = 0;
    for (; x + 6 <= count; x += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
        const __m128i colour = _mm_shuffle_epi8(bytes, order);
        const __m128i isKey = _mm_cmpeq_epi32(colour, key);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_andnot_si128(isKey, _mm_or_si128(colour, alpha)));
    }
    return x;
}
#endif

// Pixels [first, last] of one row into 32-bit colour: the palette's colours
// as `colours` gives them, the others as Shown makes them.
void ConvertSpan(AVPixelFormat format, const uint8_t* in, const SpanColours& colours, QRgb* out,
                 int first, int last) {
    switch (format) {
    case AV_PIX_FMT_PAL8:
        for (int x = first; x <= last; ++x)
            out[x] = colours.table[in[x]];
        break;
    case AV_PIX_FMT_BGR24:
    case AV_PIX_FMT_RGB24: {
        const bool rgb = format == AV_PIX_FMT_RGB24;
        int x = first;
#if CLIP_CONVERT_X86
        if (HasSsse3())
            x += ThreeBytePixelsSsse3(in + 3 * x, out + x, last + 1 - x, rgb, colours);
#endif
        for (; x <= last; ++x) {
            const uint8_t* p = in + 3 * x;
            const uint32_t c = rgb ? uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]
                                   : uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
            out[x] = Shown(colours, c);
        }
        break;
    }
    default:
        break;
    }
}

// A row of FFmpeg's 32-bit colour into the image: as it is, or with the
// key's colour made fully transparent and the rest opaque.
void CopyRow(const QRgb* in, QRgb* out, int count, const SpanColours& colours) {
    if (!colours.keyed) {
        std::memcpy(out, in, static_cast<size_t>(count) * sizeof(QRgb));
        return;
    }
    int x = 0;
#if CLIP_CONVERT_X86
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i key = _mm_set1_epi32(static_cast<int>(colours.key));
    for (; x + 4 <= count; x += 4) {
        const __m128i colour = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const __m128i isKey = _mm_cmpeq_epi32(_mm_and_si128(colour, rgb), key);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_andnot_si128(isKey, _mm_or_si128(colour, alpha)));
    }
#endif
    for (; x < count; ++x)
        out[x] = Shown(colours, in[x] & 0xFFFFFF);
}

// Rows are compared in blocks of this many bytes, four blocks at a look; a
// block that differs is converted whole.
constexpr size_t kBlock = 32;
constexpr size_t kGroup = 4 * kBlock;

// Bit k set where block k of a group of four differs.
unsigned GroupDiffers(const uint8_t* a, const uint8_t* b) {
    unsigned mask = 0;
    for (unsigned k = 0; k < 4; ++k) {
#if CLIP_CONVERT_X86
        const auto* x = reinterpret_cast<const __m128i*>(a + k * kBlock);
        const auto* y = reinterpret_cast<const __m128i*>(b + k * kBlock);
        const __m128i same =
            _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(x), _mm_loadu_si128(y)),
                          _mm_cmpeq_epi8(_mm_loadu_si128(x + 1), _mm_loadu_si128(y + 1)));
        if (_mm_movemask_epi8(same) != 0xFFFF)
            mask |= 1u << k;
#else
        uint64_t x[4], y[4];
        std::memcpy(x, a + k * kBlock, kBlock);
        std::memcpy(y, b + k * kBlock, kBlock);
        if (((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) != 0)
            mask |= 1u << k;
#endif
    }
    return mask;
}

#if CLIP_CONVERT_X86
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

__attribute__((target("avx2"))) inline unsigned GroupDiffersAvx2(const uint8_t* a,
                                                                 const uint8_t* b) {
    unsigned mask = 0;
    for (unsigned k = 0; k < 4; ++k) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k * kBlock));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + k * kBlock));
        if (static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, y))) != 0xFFFFFFFFu)
            mask |= 1u << k;
    }
    return mask;
}
#endif

// Calls take(first, end) for each run of differing blocks of two rows of
// `length` bytes, in order, whole groups looked at with `group`.
template <typename Group, typename Take>
inline void ForEachDifferingRun(const uint8_t* a, const uint8_t* b, size_t length, Group group,
                                Take take) {
    size_t runFirst = 0, runEnd = 0; // the run so far, empty when runEnd == 0
    const auto add = [&](size_t first, size_t end) {
        if (runEnd == first && runEnd != 0) {
            runEnd = end;
            return;
        }
        if (runEnd != 0)
            take(runFirst, runEnd);
        runFirst = first;
        runEnd = end;
    };
    size_t at = 0;
    for (; at + kGroup <= length; at += kGroup)
        for (unsigned mask = group(a + at, b + at); mask != 0; mask &= mask - 1) {
            const size_t first = at + static_cast<size_t>(std::countr_zero(mask)) * kBlock;
            add(first, first + kBlock);
        }
    for (; at < length; at += kBlock) {
        const size_t n = std::min(kBlock, length - at);
        if (std::memcmp(a + at, b + at, n) != 0)
            add(at, at + n);
    }
    if (runEnd != 0)
        take(runFirst, runEnd);
}

#if CLIP_CONVERT_X86
template <typename Take>
__attribute__((target("avx2"))) void ForEachDifferingRunAvx2(const uint8_t* a, const uint8_t* b,
                                                             size_t length, Take take) {
    ForEachDifferingRun(a, b, length, GroupDiffersAvx2, take);
}
#endif

template <typename Take>
void ForEachDifferingRun(const uint8_t* a, const uint8_t* b, size_t length, Take take) {
#if CLIP_CONVERT_X86
    if (HasAvx2())
        return ForEachDifferingRunAvx2(a, b, length, take);
#endif
    ForEachDifferingRun(a, b, length, GroupDiffers, take);
}

using ByteSpan = FrameConverter::ByteSpan;

// The runs of blocks in which two rows of `length` bytes differ, in order;
// false when they are the same.
bool DifferingSpans(const uint8_t* a, const uint8_t* b, size_t length,
                    std::vector<ByteSpan>* spans) {
    spans->clear();
    ForEachDifferingRun(a, b, length, [spans](size_t first, size_t end) {
        spans->push_back({first, end});
    });
    return !spans->empty();
}

// From the first block to the end of the last in which two rows of
// `length` bytes differ; false when they are the same.
bool DifferingRange(const uint8_t* a, const uint8_t* b, size_t length, size_t* first, size_t* end) {
    bool any = false;
    ForEachDifferingRun(a, b, length, [&](size_t runFirst, size_t runEnd) {
        if (!any)
            *first = runFirst;
        *end = runEnd;
        any = true;
    });
    return any;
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

bool FrameConverter::Convert(const AVFrame& frame, const QRect& wanted, QImage* image,
                             QRegion* changed) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const QRect whole(0, 0, frame.width, frame.height);
    if (whole.isEmpty())
        return false;
    QRect part = wanted & whole;
    if (part.isEmpty())
        part = whole;
    part_ = part;
    const bool fits = image->size() == part.size() && image->offset() == part.topLeft() &&
                      image->format() == ImageFormat() && image->isDetached();
    SetColours(frame);
    const qint64 key = image->cacheKey();
    const bool samePalette =
        format != AV_PIX_FMT_PAL8 || std::memcmp(previousPalette_, frame.data[1], 1024) == 0;
    const bool comparable = samePalette && LayoutOf(format).kind != Kind::kWhole &&
                            format == previousFormat_ && part == previousPart_ &&
                            !previous_.empty();
    const bool behindByOne = fits && comparable && key == keyBefore_ && !lastWhole_;
    if (fits && comparable && key == lastKey_) {
        ConvertChanged(frame, image->bits(), image->bytesPerLine(), true, changed);
    } else if (behindByOne) {
        // The image one before the last: it holds the picture before the
        // last, so what the last conversion changed is converted too.
        uchar* pixels = image->bits();
        for (const QRect& rect : lastRects_)
            ConvertRect(frame, rect, pixels, image->bytesPerLine());
        ConvertChanged(frame, pixels, image->bytesPerLine(), true, changed);
    } else {
        // An image still shared with another gets memory of its own: every
        // pixel is written below, so none is copied first.
        if (!fits)
            *image = QImage(part.size(), ImageFormat());
        if (image->isNull())
            return false;
        image->setOffset(part.topLeft());
        uchar* pixels = image->bits();
        if (!ConvertRect(frame, part, pixels, image->bytesPerLine()))
            return false;
        // Where the picture differs from the last is still worth knowing:
        // the other image of a pair holds the last.
        QRegion unused;
        if (comparable)
            ConvertChanged(frame, pixels, image->bytesPerLine(), false, &unused);
        else
            Remember(frame);
        *changed = QRegion(part);
    }
    lastWhole_ = !comparable;
    lastRects_.swap(newRects_);
    newRects_.clear();
    // Written twice in a row, the same image leaves the other a picture
    // further behind than lastRects_ tells: it is converted whole next.
    keyBefore_ = key != lastKey_ ? lastKey_ : 0;
    lastKey_ = image->cacheKey();
    return true;
}

bool FrameConverter::ConvertRect(const AVFrame& frame, const QRect& source, uchar* pixels,
                                 qsizetype stride) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const Layout layout = LayoutOf(format);
    const int left = source.x() - part_.x();
    const auto outRow = [&](int y) {
        return reinterpret_cast<QRgb*>(pixels + static_cast<qsizetype>(y - part_.y()) * stride);
    };
    if (layout.kind == Kind::kPacked) {
        for (int y = source.y(); y <= source.bottom(); ++y)
            ConvertSpan(format,
                        frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0] +
                            static_cast<ptrdiff_t>(part_.x()) * layout.bytes,
                        colours_, outRow(y), left, left + source.width() - 1);
        return true;
    }
    if (layout.kind == Kind::kPlanar) {
        const QRect frameRect(0, 0, frame.width, frame.height);
        for (int top = source.y() & ~(kCellHeight - 1); top <= source.bottom(); top += kCellHeight)
            for (int x = source.x() & ~(kCellWidth - 1); x <= source.right(); x += kCellWidth) {
                const QRect cell = QRect(x, top, kCellWidth, kCellHeight) & frameRect;
                if (!ConvertByFFmpeg(frame, cell, source & cell, pixels, stride))
                    return false;
            }
        return true;
    }
    return ConvertByFFmpeg(frame, QRect(0, 0, frame.width, frame.height), source, pixels, stride);
}

bool FrameConverter::ConvertByFFmpeg(const AVFrame& frame, const QRect& from, const QRect& source,
                                     uchar* pixels, qsizetype stride) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const Layout layout = LayoutOf(format);
    SwsContext* scaler = Scaler(format, from.width(), from.height());
    if (scaler == nullptr)
        return false;
    // FFmpeg's row loops may write up to a few pixels past a row's end.
    const qsizetype rowWords = (from.width() + 16 + 15) & ~15;
    scratch_.resize(static_cast<size_t>(rowWords) * from.height());
    const uint8_t* in[4] = {};
    int inStride[4] = {};
    for (int p = 0; p < 4 && frame.data[p] != nullptr; ++p) {
        const QRect plane = PlaneRect(from, std::min(p, 2), layout);
        in[p] = frame.data[p] + static_cast<ptrdiff_t>(plane.y()) * frame.linesize[p] + plane.x();
        inStride[p] = frame.linesize[p];
    }
    uint8_t* out[4] = {reinterpret_cast<uint8_t*>(scratch_.data()), nullptr, nullptr, nullptr};
    int outStride[4] = {static_cast<int>(rowWords * sizeof(QRgb)), 0, 0, 0};
    if (FFmpeg().sws_scale(scaler, in, inStride, 0, from.height(), out, outStride) != from.height())
        return false;
    const int left = source.x() - part_.x();
    for (int y = source.y(); y <= source.bottom(); ++y)
        CopyRow(scratch_.data() + static_cast<qsizetype>(y - from.y()) * rowWords +
                    (source.x() - from.x()),
                reinterpret_cast<QRgb*>(pixels + static_cast<qsizetype>(y - part_.y()) * stride) +
                    left,
                source.width(), colours_);
    return true;
}

void FrameConverter::ConvertChanged(const AVFrame& frame, uchar* pixels, qsizetype stride,
                                    bool convert, QRegion* changed) {
    QList<QRect> rects;
    if (LayoutOf(static_cast<AVPixelFormat>(frame.format)).kind == Kind::kPacked)
        ConvertChangedRows(frame, pixels, stride, convert, &rects);
    else
        ConvertChangedBands(frame, pixels, stride, convert, &rects);
    changed->setRects(rects.constData(), static_cast<int>(rects.size()));
}

void FrameConverter::ConvertChangedRows(const AVFrame& frame, uchar* pixels, qsizetype stride,
                                        bool convert, QList<QRect>* rects) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const int bytes = LayoutOf(format).bytes;
    const size_t rowBytes = static_cast<size_t>(part_.width()) * bytes;
    const int end = part_.y() + part_.height();
    for (int top = part_.y(); top < end; top += kBandRows) {
        const int bottom = std::min(top + kBandRows, end);
        for (int y = top; y < bottom; ++y) {
            const uint8_t* in = frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0] +
                                static_cast<ptrdiff_t>(part_.x()) * bytes;
            uint8_t* was = previous_.data() + static_cast<size_t>(y - part_.y()) * rowBytes;
            if (!DifferingSpans(in, was, rowBytes, &spans_))
                continue;
            auto* out = reinterpret_cast<QRgb*>(pixels + (y - part_.y()) * stride);
            for (const ByteSpan& span : spans_) {
                const int x0 = static_cast<int>(span.first / bytes);
                const int x1 = static_cast<int>((span.end - 1) / bytes);
                if (convert)
                    ConvertSpan(format, in, colours_, out, x0, x1);
                const size_t from = static_cast<size_t>(x0) * bytes;
                std::memcpy(was + from, in + from, static_cast<size_t>(x1 + 1) * bytes - from);
                columns_.push_back({part_.x() + x0, part_.x() + x1});
                newRects_.push_back(QRect(part_.x() + x0, y, x1 - x0 + 1, 1));
            }
        }
        AddBand(columns_, top, bottom, rects);
    }
}

void FrameConverter::ConvertChangedBands(const AVFrame& frame, uchar* pixels, qsizetype stride,
                                         bool convert, QList<QRect>* rects) {
    const Layout layout = LayoutOf(static_cast<AVPixelFormat>(frame.format));
    const QRect aligned = ChromaAligned(part_, frame.width, frame.height);
    const int end = aligned.y() + aligned.height();
    for (int top = aligned.y(); top < end;) {
        const int bottom = std::min((top + kCellHeight) & ~(kCellHeight - 1), end);
        int left = INT_MAX, right = -1; // the columns that changed
        for (int p = 0; p < 3; ++p) {
            const int sw = p > 0 ? layout.shiftW : 0;
            const int sh = p > 0 ? layout.shiftH : 0;
            const QRect plane = PlaneRect(aligned, p, layout);
            const size_t rowBytes = static_cast<size_t>(plane.width());
            const int last = (bottom + (1 << sh) - 1) >> sh;
            for (int row = top >> sh; row < last; ++row) {
                const uint8_t* in =
                    frame.data[p] + static_cast<ptrdiff_t>(row) * frame.linesize[p] + plane.x();
                uint8_t* was = previous_.data() + planeStart_[p] +
                               static_cast<size_t>(row - plane.y()) * rowBytes;
                size_t first = 0, past = 0;
                if (!DifferingRange(in, was, rowBytes, &first, &past))
                    continue;
                std::memcpy(was + first, in + first, past - first);
                left = std::min(left, aligned.x() + (static_cast<int>(first) << sw));
                right = std::max(right, aligned.x() + (static_cast<int>(past) << sw) - 1);
            }
        }
        if (right >= 0) {
            const QRect shown = QRect(QPoint(left, top), QPoint(right, bottom - 1)) & part_;
            if (!shown.isEmpty()) {
                if (convert)
                    ConvertRect(frame, shown, pixels, stride);
                newRects_.push_back(shown);
                rects->push_back(shown);
            }
        }
        top = bottom;
    }
}

void FrameConverter::Remember(const AVFrame& frame) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const Layout layout = LayoutOf(format);
    previousFormat_ = format;
    previousPart_ = part_;
    previous_.clear();
    if (layout.kind == Kind::kPacked) {
        const size_t rowBytes = static_cast<size_t>(part_.width()) * layout.bytes;
        previous_.resize(rowBytes * part_.height());
        for (int y = 0; y < part_.height(); ++y)
            std::memcpy(previous_.data() + static_cast<size_t>(y) * rowBytes,
                        frame.data[0] + static_cast<ptrdiff_t>(part_.y() + y) * frame.linesize[0] +
                            static_cast<ptrdiff_t>(part_.x()) * layout.bytes,
                        rowBytes);
    } else if (layout.kind == Kind::kPlanar) {
        const QRect aligned = ChromaAligned(part_, frame.width, frame.height);
        for (int p = 0; p < 3; ++p) {
            const QRect plane = PlaneRect(aligned, p, layout);
            planeStart_[p] = previous_.size();
            previous_.resize(previous_.size() +
                             static_cast<size_t>(plane.width()) * plane.height());
            for (int row = 0; row < plane.height(); ++row)
                std::memcpy(
                    previous_.data() + planeStart_[p] + static_cast<size_t>(row) * plane.width(),
                    frame.data[p] + static_cast<ptrdiff_t>(plane.y() + row) * frame.linesize[p] +
                        plane.x(),
                    static_cast<size_t>(plane.width()));
        }
    }
    if (format == AV_PIX_FMT_PAL8)
        std::memcpy(previousPalette_, frame.data[1], sizeof previousPalette_);
}

SwsContext* FrameConverter::Scaler(AVPixelFormat format, int width, int height) {
    for (CachedScaler& cached : scalers_)
        if (cached.context && cached.format == format && cached.width == width &&
            cached.height == height)
            return cached.context.get();
    CachedScaler& made = scalers_[nextScaler_];
    nextScaler_ = (nextScaler_ + 1) % static_cast<int>(std::size(scalers_));
    made.context.reset(FFmpeg().sws_getContext(width, height, format, width, height,
                                               AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr,
                                               nullptr));
    made.format = format;
    made.width = width;
    made.height = height;
    return made.context.get();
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
    const auto fillTable = [&] {
        if (frame.format != AV_PIX_FMT_PAL8)
            return;
        const auto* palette = reinterpret_cast<const uint32_t*>(frame.data[1]);
        for (int i = 0; i < 256; ++i)
            colours_.table[i] = Shown(colours_, palette[i] & 0xFFFFFF);
    };
    if (cutOut_ && !colours_.keyed) {
        // The background is the colour of the first picture's top-left pixel.
        fillTable();
        const QRect part = part_;
        part_ = QRect(0, 0, 1, 1);
        QRgb corner = 0;
        if (ConvertRect(frame, part_, reinterpret_cast<uchar*>(&corner), sizeof corner)) {
            colours_.key = corner & 0xFFFFFF;
            colours_.keyed = true;
        }
        part_ = part;
    }
    fillTable();
}
