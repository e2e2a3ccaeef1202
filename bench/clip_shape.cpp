#include "bench/clip_shape.h"

extern "C" {
#include <libavformat/avformat.h>
}

ClipShape ReadShape(const char* path) {
    ClipShape shape;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path, nullptr, nullptr) < 0)
        return shape;
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->nb_streams > 0) {
        const AVStream* video = format->streams[0];
        shape = {video->codecpar->width, video->codecpar->height,
                 static_cast<int>(video->nb_frames), video->avg_frame_rate};
    }
    avformat_close_input(&format);
    return shape;
}
