// The FFmpeg libraries the clip decoder loads, by the sonames of the headers
// it is built with. The Debian package names its dependencies from these
// strings in the built program (debian/rules).
#include "platform/clip/clip_ffmpeg.h"

#define FFMPEG_STRING(x) #x
#define FFMPEG_SONAME(lib, major) "lib" lib ".so." FFMPEG_STRING(major)

const char* const kFFmpegLibraries[4] = {
    FFMPEG_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
    FFMPEG_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    FFMPEG_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
    FFMPEG_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
};
