/*
 * Loads FFmpeg's shared libraries at run time and fills a table of function pointers from them.
 * LoadFFmpeg keeps what Load returns, and FFmpeg() dereferences it unchecked, so a non-null
 * LoadFFmpeg must come first. A library that fails to load leaves its name in missingLibrary for
 * ReportMissingFFmpeg.
 */
#include "platform/clip/clip_ffmpeg.h"

#include <dlfcn.h>

#include <cerrno> // program_invocation_short_name
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <span>

namespace {

// The library that did not load, null while none has failed.
const char* missingLibrary = nullptr;

// Finds every call in the libraries; false when one is missing.
bool FindCalls(std::span<void* const> handles, FFmpegCalls* calls) {
    bool complete = true;
    auto find = [&](auto& call, const char* name) {
        void* address = nullptr;
        // The first library that has the name wins; a name found in none leaves a null pointer and
        // makes the result false.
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
    void* handles[std::size(kFFmpegLibraries)];
    for (size_t i = 0; i < std::size(kFFmpegLibraries); ++i) {
        handles[i] = dlopen(kFFmpegLibraries[i], RTLD_NOW | RTLD_LOCAL);
        if (handles[i] == nullptr) {
            missingLibrary = kFFmpegLibraries[i];
            return nullptr;
        }
    }
    // A missing function, unlike a missing library, leaves missingLibrary null, so
    // ReportMissingFFmpeg prints nothing.
    if (!FindCalls(handles, &calls))
        return nullptr;
    // Called through the table, so it must follow FindCalls.
    calls.av_log_set_callback(DropLogLine);
    return &calls;
}

} // namespace

const FFmpegCalls* LoadFFmpeg() {
    // Initialised once even when threads race here; a null result is kept too, so a failed load is
    // not retried.
    static const FFmpegCalls* const calls = Load();
    return calls;
}

const FFmpegCalls& FFmpeg() {
    return *LoadFFmpeg();
}

const char* MissingFFmpegLibrary() {
    return missingLibrary;
}

void ReportMissingFFmpeg(const char* path) {
    static bool reported = false;
    if (reported || missingLibrary == nullptr)
        return;
    reported = true;
    std::fprintf(stderr, "%s: Cannot play %s: the FFmpeg library %s could not be loaded.\n",
                 program_invocation_short_name, path, missingLibrary);
}
