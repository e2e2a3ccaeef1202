// Private to the clip decoder: the index of a clip's video packets, read once
// when the clip is opened. Entry n is frame n.
#pragma once

#include "platform/clip/clip_ffmpeg.h"

#include <cstdint>
#include <vector>

struct ClipIndexEntry {
    int64_t timestamp; // in the stream's time base
    int64_t duration;  // 0 when the file does not say
    int size;          // 0: the frame repeats the one before
    bool key;
};

// Frame numbers are 16 bit and 0xFFFF means the last frame, so no clip has
// more frames than this; a longer one is cut here.
constexpr int kClipMaxFrames = 0xFFFF;

// Reads every packet of stream `stream` from the start. False for a file that
// ends part way through a packet or breaks off before the frame count its
// header gives, for a read error, for timestamps that do not rise, and for no
// frames at all.
bool ReadClipIndex(AVFormatContext* format, int stream, std::vector<ClipIndexEntry>* index);

// The entry with this timestamp, -1 for none.
int FindClipEntry(const std::vector<ClipIndexEntry>& index, int64_t timestamp);
