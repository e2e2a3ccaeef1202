// The size, frame count and rate of a benchmark clip, as FFmpeg reads them.
#pragma once

extern "C" {
#include <libavutil/rational.h>
}

struct ClipShape {
    int width = 0, height = 0, frames = 0;
    AVRational rate{0, 1};
};

// All zero when the clip cannot be read.
ClipShape ReadShape(const char* path);
