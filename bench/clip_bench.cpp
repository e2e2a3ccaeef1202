// The animation control on 640 x 480 clips: decoding and presenting every
// frame (uncompressed, RLE8, Cinepak and MPEG-4), the same for 1080p H.264
// and HuffYUV in the demo's control, and showing the worst frames of a
// long clip with sparse key frames (the last before each key frame, reached
// by decoding a whole key-frame interval), against FFmpeg's own decode of
// the same interval.
// The floors are FFmpeg's own calls on the same clips, in the same process.
#include "bench/bench_clips.h"
#include "bench/clip_host.h"
#include "platform/animation.h"
#include "platform/resources.h"
#include "tools/ffmpeg_ptrs.h"

#include <QCoreApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The clips of the present rows' floors, by number: uncompressed, RLE8,
// Cinepak, MPEG-4, and the 1080p H.264 and HuffYUV ones.
const bench::BenchClip* const kPresentClips[] = {&bench::kPresentRaw,     &bench::kPresentRle8,
                                                 &bench::kPresentCinepak, &bench::kPresentMpeg4,
                                                 &bench::kUserH264,       &bench::kUserHuffyuv};

// The frame asked for, once made, and the paints the control asked for,
// done now: it repaints what changed.
void PaintPending(const ClipHost& host) {
    host.Settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// Every frame in turn shown and painted, as stepping through the clip does,
// in a control that shows the whole picture or, given its size, a part.
void PresentAll(benchmark::State& state, const bench::BenchClip& clip, unsigned style,
                int width = 0, int height = 0) {
    ClipHost host(style, width > 0 ? width : clip.width, height > 0 ? height : clip.height);
    if (!OpenClip(host.Control(), ClipPath(clip.name).c_str()))
        return state.SkipWithError("the clip does not open");
    const int frames = clip.frames;
    for (auto _ : state) {
        for (int n = 0; n < frames; ++n) {
            if (!PlayClip(host.Control(), n, n, 1))
                return state.SkipWithError("a frame did not show");
            PaintPending(host);
        }
    }
    state.counters["frames"] = frames;
}

void BM_ClipPresentRaw(benchmark::State& state) {
    PresentAll(state, bench::kPresentRaw, kAnimationCentre | kControlBorder);
}
void BM_ClipPresentRle8(benchmark::State& state) {
    PresentAll(state, bench::kPresentRle8, kAnimationCentre | kControlBorder);
}
void BM_ClipPresentCinepak(benchmark::State& state) {
    PresentAll(state, bench::kPresentCinepak, kAnimationCentre | kControlBorder);
}
void BM_ClipPresentMpeg4(benchmark::State& state) {
    PresentAll(state, bench::kPresentMpeg4, kAnimationCentre | kControlBorder);
}
// As clipdemo shows its clip: centred, with the background cut out.
void BM_ClipPresentRle8Transparent(benchmark::State& state) {
    PresentAll(state, bench::kPresentRle8,
               kAnimationCentre | kAnimationTransparent | kControlBorder);
}

// As clipdemo shows a large clip: the middle of it, in the demo's control.
void BM_ClipPresentH264Demo(benchmark::State& state) {
    PresentAll(state, bench::kUserH264, kAnimationCentre | kAnimationTransparent | kControlBorder,
               bench::kDemoControlWidth, bench::kDemoControlHeight);
}
void BM_ClipPresentHuffyuvDemo(benchmark::State& state) {
    PresentAll(state, bench::kUserHuffyuv,
               kAnimationCentre | kAnimationTransparent | kControlBorder, bench::kDemoControlWidth,
               bench::kDemoControlHeight);
}

// The frames that cost most to reach: the last of each key-frame interval,
// decoded from the key frame up. Visited in turn, so that each is reached
// from elsewhere, for ours and the floor alike.
std::vector<int> WorstFrames(const bench::BenchClip& clip) {
    std::vector<int> targets;
    for (int key = 0; key < clip.frames; key += clip.keyInterval)
        targets.push_back(std::min(key + clip.keyInterval, clip.frames) - 1);
    return targets;
}

void BM_ClipSeek(benchmark::State& state) {
    const bench::BenchClip& clip = bench::kSeekRle8;
    ClipHost host(kAnimationCentre | kControlBorder, clip.width, clip.height);
    if (!OpenClip(host.Control(), ClipPath(clip.name).c_str()))
        return state.SkipWithError("the clip does not open");
    const std::vector<int> targets = WorstFrames(clip);
    size_t next = 0;
    for (auto _ : state) {
        if (!PlayClip(host.Control(), targets[next], targets[next], 1))
            return state.SkipWithError("a frame did not show");
        PaintPending(host);
        next = (next + 1) % targets.size();
    }
}

// --- The floor of seeking: FFmpeg's calls and nothing else -------------------

// Seeks to the key frame at or before the target, then decodes forward to
// it; the picture stays in the decoder's format.
class PlainSeeker {
  public:
    bool Open(const char* path) {
        AVFormatContext* raw = nullptr;
        if (avformat_open_input(&raw, path, nullptr, nullptr) < 0)
            return false;
        format_.reset(raw);
        if (avformat_find_stream_info(raw, nullptr) < 0)
            return false;
        stream_ = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream_ < 0)
            return false;
        const AVCodecParameters* par = raw->streams[stream_]->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
        codec_.reset(avcodec_alloc_context3(decoder));
        frame_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
        if (!codec_ || avcodec_parameters_to_context(codec_.get(), par) < 0)
            return false;
        codec_->thread_count = 1; // as the control decodes
        if (avcodec_open2(codec_.get(), decoder, nullptr) < 0)
            return false;
        while (av_read_frame(raw, packet_.get()) >= 0) {
            if (packet_->stream_index == stream_)
                entries_.push_back({packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts,
                                    (packet_->flags & AV_PKT_FLAG_KEY) != 0});
            av_packet_unref(packet_.get());
        }
        return !entries_.empty();
    }
    int Frames() const { return static_cast<int>(entries_.size()); }

    bool Seek(int target) {
        int key = target;
        while (key > 0 && !entries_[key].key)
            --key;
        return DecodeFrom(entries_[key].pts,
                          [&] { return frame_->pts == entries_[target].pts ? 1 : 0; }) == 1;
    }

    // The floors of presenting: every frame from the first decoded, and with
    // `convert` each converted whole to 32-bit colour (BGRA, one thread).
    // How many pictures the last DecodeAll gave.
    int Decoded() const { return decoded_; }

    bool DecodeAll(bool convert) {
        int frames = 0;
        const int answer = DecodeFrom(entries_[0].pts, [&] {
            ++frames;
            return convert && !ConvertWhole() ? -1 : 0;
        });
        decoded_ = frames;
        return answer == 0 && frames > 0;
    }

  private:
    // Decodes from the key frame at or before `pts` on, handing each picture
    // to `take`: 0 goes on, 1 stops (found), -1 stops (failed). At the end of
    // the file the pictures a decoder holds back to reorder them come out
    // too. Gives take's last answer, 0 when the file ended, -1 on failure.
    template <typename Take> int DecodeFrom(int64_t pts, Take take) {
        if (av_seek_frame(format_.get(), stream_, pts, AVSEEK_FLAG_BACKWARD) < 0)
            return -1;
        avcodec_flush_buffers(codec_.get());
        auto drain = [&] {
            while (avcodec_receive_frame(codec_.get(), frame_.get()) >= 0) {
                const int answer = take();
                av_frame_unref(frame_.get());
                if (answer != 0)
                    return answer;
            }
            return 0;
        };
        while (av_read_frame(format_.get(), packet_.get()) >= 0) {
            if (packet_->stream_index != stream_) {
                av_packet_unref(packet_.get());
                continue;
            }
            const int rc = avcodec_send_packet(codec_.get(), packet_.get());
            av_packet_unref(packet_.get());
            if (rc < 0)
                return -1;
            if (const int answer = drain(); answer != 0)
                return answer;
        }
        if (avcodec_send_packet(codec_.get(), nullptr) < 0)
            return -1;
        return drain();
    }

    bool ConvertWhole() {
        const auto format = static_cast<AVPixelFormat>(frame_->format);
        if (!scaler_ || scalerFormat_ != format) {
            scaler_.reset(sws_getContext(frame_->width, frame_->height, format, frame_->width,
                                         frame_->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr,
                                         nullptr, nullptr));
            scalerFormat_ = format;
            converted_.assign(static_cast<size_t>(frame_->width) * frame_->height * 4, 0);
        }
        if (!scaler_)
            return false;
        uint8_t* dst[4] = {converted_.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {frame_->width * 4, 0, 0, 0};
        return sws_scale(scaler_.get(), frame_->data, frame_->linesize, 0, frame_->height, dst,
                         dstStride) == frame_->height;
    }

    ffmpeg::ScalerPtr scaler_;
    AVPixelFormat scalerFormat_ = AV_PIX_FMT_NONE;
    std::vector<uint8_t> converted_;
    int decoded_ = 0;

    struct Entry {
        int64_t pts;
        bool key;
    };
    ffmpeg::InputFormatPtr format_;
    ffmpeg::CodecPtr codec_;
    ffmpeg::FramePtr frame_;
    ffmpeg::PacketPtr packet_;
    int stream_ = -1;
    std::vector<Entry> entries_;
};

void BM_ClipSeekFloor(benchmark::State& state) {
    PlainSeeker seeker;
    if (!seeker.Open(ClipPath(bench::kSeekRle8.name).c_str()))
        return state.SkipWithError("the clip does not open");
    if (seeker.Frames() != bench::kSeekRle8.frames)
        return state.SkipWithError("the clip has another length");
    const std::vector<int> targets = WorstFrames(bench::kSeekRle8);
    size_t next = 0;
    for (auto _ : state) {
        if (!seeker.Seek(targets[next]))
            return state.SkipWithError("a frame was not reached");
        next = (next + 1) % targets.size();
    }
}

// FFmpeg decoding every frame of a present clip, (a) alone and (b) with each
// frame converted whole to 32-bit colour; the driver divides by the frames.
void PresentFloor(benchmark::State& state, const bench::BenchClip& clip, bool convert) {
    PlainSeeker seeker;
    if (!seeker.Open(ClipPath(clip.name).c_str()))
        return state.SkipWithError("the clip does not open");
    for (auto _ : state)
        if (!seeker.DecodeAll(convert))
            return state.SkipWithError("no frame was decoded");
    state.counters["frames"] = seeker.Decoded();
}

void BM_ClipFloorDecode(benchmark::State& state) {
    PresentFloor(state, *kPresentClips[state.range(0)], false);
}
void BM_ClipFloorConvert(benchmark::State& state) {
    PresentFloor(state, *kPresentClips[state.range(0)], true);
}

} // namespace

// CPU time of the whole process, Qt's painting threads included.
BENCHMARK(BM_ClipPresentRaw)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ClipPresentRle8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ClipPresentRle8Transparent)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ClipPresentCinepak)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ClipPresentMpeg4)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ClipPresentH264Demo)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ClipPresentHuffyuvDemo)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ClipFloorDecode)
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ClipFloorConvert)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ClipSeekFloor)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ClipSeek)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
