// Private to the clip decoder: FFmpeg's objects, each closed by its owner's
// destructor.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <memory>

struct InputFormatClose {
    // FFmpeg takes the pointer's address to null it; here that is only the deleter's own copy, as
    // unique_ptr has already let go of it.
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    // Drops the frame's references to its data buffers as well as the frame itself.
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScalerFree {
    // Takes the plain pointer, unlike the other FFmpeg calls here.
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

using InputFormatPtr = std::unique_ptr<AVFormatContext, InputFormatClose>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFree>;

// An option list handed to an FFmpeg open call, which may consume it.
class FFmpegOptions {
  public:
    FFmpegOptions() = default;
    // Frees whatever entries remain after the open call, or nothing if the list is still null.
    ~FFmpegOptions() { av_dict_free(&dict_); }
    FFmpegOptions(const FFmpegOptions&) = delete;
    FFmpegOptions& operator=(const FFmpegOptions&) = delete;
    // The first call allocates the list. Flags of 0 make FFmpeg copy both strings and replace an
    // earlier value of the same key.
    bool Set(const char* key, const char* value) { return av_dict_set(&dict_, key, value, 0) >= 0; }
    AVDictionary** Address() { return &dict_; }

  private:
    AVDictionary* dict_ = nullptr;
};
