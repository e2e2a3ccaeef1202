// Private to the clip decoder: FFmpeg's calls and objects, each object
// closed by its owner's destructor.
//
// FFmpeg's libraries are loaded when the first clip is opened, not when a
// program starts: with the many libraries they depend on in turn, linking
// them would add tens of milliseconds and tens of megabytes to the start of
// every program, clips or not.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <memory>

// The FFmpeg functions the clip decoder calls, named as FFmpeg names them;
// X(name) is applied to each.
#define FFMPEG_CALL_LIST(X)                                                                        \
    X(av_dict_set)                                                                                 \
    X(av_dict_free)                                                                                \
    X(av_max_alloc)                                                                                \
    X(av_log_set_callback)                                                                         \
    X(av_rescale_q)                                                                                \
    X(av_frame_alloc)                                                                              \
    X(av_frame_free)                                                                               \
    X(av_frame_unref)                                                                              \
    X(av_frame_move_ref)                                                                           \
    X(av_packet_alloc)                                                                             \
    X(av_packet_free)                                                                              \
    X(av_packet_unref)                                                                             \
    X(av_packet_get_side_data)                                                                     \
    X(av_packet_new_side_data)                                                                     \
    X(avcodec_descriptor_get)                                                                      \
    X(avcodec_find_decoder_by_name)                                                                \
    X(avcodec_alloc_context3)                                                                      \
    X(avcodec_free_context)                                                                        \
    X(avcodec_parameters_to_context)                                                               \
    X(avcodec_open2)                                                                               \
    X(avcodec_flush_buffers)                                                                       \
    X(avcodec_send_packet)                                                                         \
    X(avcodec_receive_frame)                                                                       \
    X(av_parser_init)                                                                              \
    X(av_parser_parse2)                                                                            \
    X(av_parser_close)                                                                             \
    X(av_find_input_format)                                                                        \
    X(avformat_open_input)                                                                         \
    X(avformat_close_input)                                                                        \
    X(av_find_best_stream)                                                                         \
    X(av_add_index_entry)                                                                          \
    X(av_read_frame)                                                                               \
    X(av_seek_frame)                                                                               \
    X(avformat_index_get_entries_count)                                                            \
    X(avformat_index_get_entry)                                                                    \
    X(avio_size)                                                                                   \
    X(sws_getContext)                                                                              \
    X(sws_freeContext)                                                                             \
    X(sws_scale)

struct FFmpegCalls {
#define FFMPEG_CALL(name) decltype(&::name) name;
    FFMPEG_CALL_LIST(FFMPEG_CALL)
#undef FFMPEG_CALL
};

// The sonames of the libraries, in the order they are loaded: those of the
// headers the decoder is built with (clip_ffmpeg_sonames.cpp). A test
// program may define its own.
extern const char* const kFFmpegLibraries[4];

// FFmpeg's calls, the libraries loaded on the first call; null (every time)
// when they cannot be loaded, and then no clip opens. FFmpeg's log is sent
// nowhere: a program never prints what it makes of a clip.
const FFmpegCalls* LoadFFmpeg();
// The soname of the library that could not be loaded, else null.
const char* MissingFFmpegLibrary();
// Says on standard error, the first time only, that the clip at `path`
// cannot play for want of MissingFFmpegLibrary().
void ReportMissingFFmpeg(const char* path);
// The calls once LoadFFmpeg has succeeded.
const FFmpegCalls& FFmpeg();

struct InputFormatClose {
    void operator()(AVFormatContext* f) const { FFmpeg().avformat_close_input(&f); }
};
struct CodecContextFree {
    void operator()(AVCodecContext* c) const { FFmpeg().avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { FFmpeg().av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { FFmpeg().av_packet_free(&p); }
};
struct ScalerFree {
    void operator()(SwsContext* s) const { FFmpeg().sws_freeContext(s); }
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
    ~FFmpegOptions() {
        if (dict_ != nullptr)
            FFmpeg().av_dict_free(&dict_);
    }
    FFmpegOptions(const FFmpegOptions&) = delete;
    FFmpegOptions& operator=(const FFmpegOptions&) = delete;
    bool Set(const char* key, const char* value) {
        return FFmpeg().av_dict_set(&dict_, key, value, 0) >= 0;
    }
    AVDictionary** Address() { return &dict_; }

  private:
    AVDictionary* dict_ = nullptr;
};
