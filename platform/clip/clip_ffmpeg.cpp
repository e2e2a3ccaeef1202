#include "platform/clip/clip_ffmpeg.h"

#include <dlfcn.h>

namespace {

#define FFMPEG_STRING(x) #x
#define FFMPEG_SONAME(lib, major) "lib" lib ".so." FFMPEG_STRING(major)

// The versions whose headers the decoder was built with.
const char* const kLibraries[] = {
    FFMPEG_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
    FFMPEG_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    FFMPEG_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
    FFMPEG_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
};

// Finds every call in the libraries; false when one is missing.
bool FindCalls(void* const* handles, int count, FFmpegCalls* calls) {
    bool complete = true;
    auto find = [&](auto& call, const char* name) {
        void* address = nullptr;
        for (int i = 0; i < count && address == nullptr; ++i)
            address = dlsym(handles[i], name);
        call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(address);
        complete = complete && address != nullptr;
    };
#define FFMPEG_FIND(name) find(calls->name, #name)
    FFMPEG_FIND(av_dict_set);
    FFMPEG_FIND(av_dict_free);
    FFMPEG_FIND(av_max_alloc);
    FFMPEG_FIND(av_rescale_q);
    FFMPEG_FIND(av_frame_alloc);
    FFMPEG_FIND(av_frame_free);
    FFMPEG_FIND(av_frame_unref);
    FFMPEG_FIND(av_frame_move_ref);
    FFMPEG_FIND(av_packet_alloc);
    FFMPEG_FIND(av_packet_free);
    FFMPEG_FIND(av_packet_unref);
    FFMPEG_FIND(avcodec_find_decoder);
    FFMPEG_FIND(avcodec_alloc_context3);
    FFMPEG_FIND(avcodec_free_context);
    FFMPEG_FIND(avcodec_parameters_to_context);
    FFMPEG_FIND(avcodec_open2);
    FFMPEG_FIND(avcodec_flush_buffers);
    FFMPEG_FIND(avcodec_send_packet);
    FFMPEG_FIND(avcodec_receive_frame);
    FFMPEG_FIND(av_find_input_format);
    FFMPEG_FIND(avformat_open_input);
    FFMPEG_FIND(avformat_close_input);
    FFMPEG_FIND(av_find_best_stream);
    FFMPEG_FIND(av_read_frame);
    FFMPEG_FIND(av_seek_frame);
    FFMPEG_FIND(sws_getContext);
    FFMPEG_FIND(sws_freeContext);
    FFMPEG_FIND(sws_scale);
#undef FFMPEG_FIND
    return complete;
}

// Loaded once and kept for the life of the process.
const FFmpegCalls* Load() {
    static FFmpegCalls calls;
    constexpr int kCount = sizeof kLibraries / sizeof kLibraries[0];
    void* handles[kCount];
    for (int i = 0; i < kCount; ++i) {
        handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
        if (handles[i] == nullptr)
            return nullptr;
    }
    return FindCalls(handles, kCount, &calls) ? &calls : nullptr;
}

} // namespace

const FFmpegCalls* LoadFFmpeg() {
    static const FFmpegCalls* const calls = Load();
    return calls;
}

const FFmpegCalls& FFmpeg() {
    return *LoadFFmpeg();
}
