#include "platform/clip/clip_decoder.h"

#include "platform/clip/clip_ffmpeg.h"
#include "platform/clip/clip_index.h"

#include <string>
#include <vector>

const char* const kClipDecoders = "rawvideo,msrle,msvideo1,cinepak";

namespace {

constexpr int kMaxSide = 4096;
constexpr size_t kMaxBlock = size_t{96} << 20;

bool IsListedCodec(AVCodecID id) {
    switch (id) {
    case AV_CODEC_ID_RAWVIDEO:
    case AV_CODEC_ID_MSRLE:
    case AV_CODEC_ID_MSVIDEO1:
    case AV_CODEC_ID_CINEPAK:
        return true;
    default:
        return false;
    }
}

} // namespace

struct ClipDecoder::Impl {
    InputFormatPtr format;
    CodecContextPtr codec;
    FramePtr frame; // the picture last decoded
    FramePtr spare; // where the decoder's next picture arrives
    PacketPtr packet;
    ScalerPtr scaler;
    AVPixelFormat scalerFormat = AV_PIX_FMT_NONE;
    QImage converted; // where the next picture is converted to
    int stream = -1;
    AVRational timeBase{1, 1};
    int width = 0;
    int height = 0;
    std::vector<ClipIndexEntry> index;
    // The decoder has taken every packet from a key frame up to nextPacket - 1
    // and the demuxer gives packet nextPacket next; -1 when unknown.
    int nextPacket = -1;
    int decoded = -1; // the entry whose picture `frame` holds, -1 for none

    bool OpenInput(const char* path);
    bool OpenCodec();
    bool SeekTo(int key);
    bool Feed(int entry, int target, bool* got);
    bool Convert(QImage* image);
    bool Decode(int target);
};

bool ClipDecoder::Impl::OpenInput(const char* path) {
    const AVInputFormat* avi = FFmpeg().av_find_input_format("avi");
    if (!avi)
        return false;
    FFmpegOptions options;
    if (!options.Set("format_whitelist", "avi") || !options.Set("protocol_whitelist", "file") ||
        !options.Set("codec_whitelist", kClipDecoders))
        return false;
    // No single block larger than our largest clip needs (a 4096 x 4096
    // picture of 32-bit pixels, 64 MB): a header that claims more, such as
    // a chunk of a gigabyte in a small file, is refused rather than obeyed.
    FFmpeg().av_max_alloc(kMaxBlock);
    // Named as a file always, whatever the name looks like.
    std::string url = std::string("file:") + path;
    AVFormatContext* raw = nullptr;
    if (FFmpeg().avformat_open_input(&raw, url.c_str(), avi, options.Address()) < 0)
        return false;
    format.reset(raw);
    stream = FFmpeg().av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0)
        return false;
    for (unsigned i = 0; i < raw->nb_streams; ++i)
        if (static_cast<int>(i) != stream)
            raw->streams[i]->discard = AVDISCARD_ALL;
    AVStream* video = raw->streams[stream];
    timeBase = video->time_base;
    width = video->codecpar->width;
    height = video->codecpar->height;
    return timeBase.num > 0 && timeBase.den > 0 && width > 0 && height > 0 && width <= kMaxSide &&
           height <= kMaxSide && IsListedCodec(video->codecpar->codec_id);
}

bool ClipDecoder::Impl::OpenCodec() {
    AVCodecParameters* par = format->streams[stream]->codecpar;
    const AVCodec* decoder = FFmpeg().avcodec_find_decoder(par->codec_id);
    if (!decoder)
        return false;
    codec.reset(FFmpeg().avcodec_alloc_context3(decoder));
    frame.reset(FFmpeg().av_frame_alloc());
    spare.reset(FFmpeg().av_frame_alloc());
    packet.reset(FFmpeg().av_packet_alloc());
    if (!codec || !frame || !spare || !packet)
        return false;
    if (FFmpeg().avcodec_parameters_to_context(codec.get(), par) < 0)
        return false;
    codec->pkt_timebase = timeBase;
    codec->thread_count = 1; // decoding stays on the caller's thread
    FFmpegOptions options;
    if (!options.Set("codec_whitelist", kClipDecoders))
        return false;
    return FFmpeg().avcodec_open2(codec.get(), decoder, options.Address()) >= 0;
}

// Puts the demuxer at the key frame `key` (or earlier) and empties the decoder.
bool ClipDecoder::Impl::SeekTo(int key) {
    nextPacket = -1;
    if (FFmpeg().av_seek_frame(format.get(), stream, index[key].timestamp, AVSEEK_FLAG_BACKWARD) <
        0)
        return false;
    FFmpeg().avcodec_flush_buffers(codec.get());
    decoded = -1;
    return true;
}

// Hands the packet of `entry` to the decoder and takes what it gives back;
// *got tells whether that was the picture of `target`.
bool ClipDecoder::Impl::Feed(int entry, int target, bool* got) {
    if (packet->pts == AV_NOPTS_VALUE)
        packet->pts = index[entry].timestamp;
    // The picture we hold is not the one wanted. Let go of it first: while
    // we share it, a decoder that paints each frame over the one before
    // (RLE, Video-1, Cinepak) must copy that picture before every frame.
    FFmpeg().av_frame_unref(frame.get());
    decoded = -1;
    int rc = FFmpeg().avcodec_send_packet(codec.get(), packet.get());
    FFmpeg().av_packet_unref(packet.get());
    nextPacket = entry + 1;
    if (rc < 0)
        return false;
    for (;;) {
        rc = FFmpeg().avcodec_receive_frame(codec.get(), spare.get());
        if (rc == AVERROR(EAGAIN))
            return true;
        if (rc < 0)
            return false;
        FFmpeg().av_frame_unref(frame.get());
        FFmpeg().av_frame_move_ref(frame.get(), spare.get());
        decoded = FindClipEntry(index, frame->best_effort_timestamp != AV_NOPTS_VALUE
                                           ? frame->best_effort_timestamp
                                           : frame->pts);
        if (decoded == target) {
            *got = true;
            return true;
        }
    }
}

bool ClipDecoder::Impl::Decode(int target) {
    if (decoded == target)
        return true;
    int key = target;
    while (!index[key].key)
        --key;
    // Playing on: the packets from here to the target follow what the decoder has.
    bool onward = nextPacket >= key && nextPacket <= target;
    if (!onward && !SeekTo(key))
        return false;
    bool seeking = !onward;
    bool got = false;
    while (!got) {
        int rc = FFmpeg().av_read_frame(format.get(), packet.get());
        if (rc < 0) {
            nextPacket = -1; // the end, or a read error: start afresh next time
            return false;
        }
        if (packet->stream_index != stream) {
            FFmpeg().av_packet_unref(packet.get());
            continue;
        }
        int entry = FindClipEntry(index, packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts);
        if (seeking && entry > key) {
            // The demuxer went past our key frame: decode from the start.
            FFmpeg().av_packet_unref(packet.get());
            if (key == 0 || !SeekTo(0))
                return false;
            key = 0;
            continue;
        }
        if (entry < 0 || entry < key) {
            FFmpeg().av_packet_unref(packet.get());
            continue;
        }
        seeking = false;
        if (entry > target) { // the decoder gave no picture for the target
            FFmpeg().av_packet_unref(packet.get());
            nextPacket = -1;
            return false;
        }
        if (packet->size == 0) { // an empty packet repeats the picture before it
            FFmpeg().av_packet_unref(packet.get());
            nextPacket = entry + 1;
            continue;
        }
        if (!Feed(entry, target, &got)) {
            nextPacket = -1;
            decoded = -1;
            return false;
        }
    }
    return true;
}

bool ClipDecoder::Impl::Convert(QImage* image) {
    if (frame->width != width || frame->height != height)
        return false;
    // One converter for the clip's pixel format, made again only if the
    // decoder changes it.
    const auto format = static_cast<AVPixelFormat>(frame->format);
    if (!scaler || scalerFormat != format) {
        scaler.reset(FFmpeg().sws_getContext(width, height, format, width, height, AV_PIX_FMT_RGB32,
                                             SWS_POINT, nullptr, nullptr, nullptr));
        scalerFormat = format;
    }
    SwsContext* next = scaler.get();
    if (!next)
        return false;
    // A picture still shared with another image gets memory of its own:
    // every pixel is written below, so none is copied first.
    if (image->width() != width || image->height() != height ||
        image->format() != QImage::Format_RGB32 || !image->isDetached())
        *image = QImage(width, height, QImage::Format_RGB32);
    if (image->isNull())
        return false;
    uint8_t* dst[4] = {image->bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {static_cast<int>(image->bytesPerLine()), 0, 0, 0};
    return FFmpeg().sws_scale(next, frame->data, frame->linesize, 0, height, dst, dstStride) ==
           height;
}

ClipDecoder::ClipDecoder() : impl_(std::make_unique<Impl>()) {}
ClipDecoder::~ClipDecoder() = default;

bool ClipDecoder::Open(const char* path) {
    impl_ = std::make_unique<Impl>();
    Impl& d = *impl_;
    QImage first;
    if (path == nullptr || LoadFFmpeg() == nullptr || !d.OpenInput(path) || !d.OpenCodec() ||
        !ReadClipIndex(d.format.get(), d.stream, &d.index) || !DecodeFrame(0, &first)) {
        impl_ = std::make_unique<Impl>();
        return false;
    }
    return true;
}

int ClipDecoder::FrameCount() const {
    return static_cast<int>(impl_->index.size());
}
int ClipDecoder::Width() const {
    return impl_->width;
}
int ClipDecoder::Height() const {
    return impl_->height;
}

long long ClipDecoder::FrameTime(int n) const {
    const std::vector<ClipIndexEntry>& index = impl_->index;
    if (index.empty() || n < 0)
        return 0;
    int64_t ticks;
    if (n < static_cast<int>(index.size())) {
        ticks = index[n].timestamp - index.front().timestamp;
    } else {
        const ClipIndexEntry& last = index.back();
        int64_t step = last.duration;
        if (step <= 0)
            step = index.size() > 1 ? last.timestamp - index[index.size() - 2].timestamp : 1;
        ticks = last.timestamp + step - index.front().timestamp;
    }
    return FFmpeg().av_rescale_q(ticks, impl_->timeBase, AVRational{1, 1000000});
}

bool ClipDecoder::DecodeFrame(int n, QImage* image) {
    Impl& d = *impl_;
    if (n < 0 || n >= static_cast<int>(d.index.size()))
        return false;
    int target = n;
    while (target > 0 && d.index[target].size == 0)
        --target;
    if (d.index[target].size == 0 || !d.Decode(target))
        return false;
    // The picture is converted into the one the caller gave back last time,
    // which nothing else shows by now: no memory is taken or copied per frame.
    if (!d.Convert(&d.converted))
        return false;
    image->swap(d.converted);
    return true;
}
