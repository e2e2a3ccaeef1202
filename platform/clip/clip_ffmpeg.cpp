#include "platform/clip/clip_ffmpeg.h"

#include <dlfcn.h>

#include <cstdarg>
#include <iterator>
#include <span>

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
bool FindCalls(std::span<void* const> handles, FFmpegCalls* calls) {
    bool complete = true;
    auto find = [&](auto& call, const char* name) {
        void* address = nullptr;
        for (size_t i = 0; i < handles.size() && address == nullptr; ++i)
            address = dlsym(handles[i], name);
        call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(address);
        complete = complete && address != nullptr;
    };
#define FFMPEG_FIND(name) find(calls->name, #name);
    FFMPEG_CALL_LIST(FFMPEG_FIND)
#undef FFMPEG_FIND
    return complete;
}

void DropLogLine(void*, int, const char*, va_list) {}

// Loaded once and kept for the life of the process.
const FFmpegCalls* Load() {
    static FFmpegCalls calls;
    void* handles[std::size(kLibraries)];
    for (size_t i = 0; i < std::size(kLibraries); ++i) {
        handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
        if (handles[i] == nullptr)
            return nullptr;
    }
    if (!FindCalls(handles, &calls))
        return nullptr;
    calls.av_log_set_callback(DropLogLine);
    return &calls;
}

} // namespace

const FFmpegCalls* LoadFFmpeg() {
    static const FFmpegCalls* const calls = Load();
    return calls;
}

const FFmpegCalls& FFmpeg() {
    return *LoadFFmpeg();
}
