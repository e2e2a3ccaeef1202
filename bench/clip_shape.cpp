/*
 * Reads the shape from the clip's first stream, leaving the defaults if opening or probing fails.
 */
#include "bench/clip_shape.h"

#include "tools/ffmpeg_ptrs.h"

ClipShape ReadShape(const char* path) {
    ClipShape shape;
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path, nullptr, nullptr) < 0)
        return shape;
    const ffmpeg::InputFormatPtr format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) >= 0 && format->nb_streams > 0) {
        const AVStream* video = format->streams[0];
        // nb_frames is 0 when the count is unknown, which callers treat as unreadable.
        shape = {video->codecpar->width, video->codecpar->height,
                 static_cast<int>(video->nb_frames), video->avg_frame_rate};
    }
    return shape;
}
