// Private to the clip decoder: the index of a clip's video packets, made
// when the clip is opened. A clip's frames are the time slots of its video
// stream: an entry is a packet and the slot it starts at; the slots between
// two packets are the empty chunks that repeat the picture before.
#pragma once

#include "platform/clip/clip_ffmpeg.h"

#include <cstdint>
#include <functional>
#include <vector>

struct ClipIndexEntry {
    int64_t timestamp; // the slot, in the stream's time base
    int size;
    bool key;
    int64_t pos; // where its chunk lies in the file
};

// A palette change chunk of a clip's stream: where it lies in the file and
// the colours it sets, first to first + count - 1.
struct ClipPaletteChunk {
    int64_t pos;
    int first;
    int count;
    uint32_t colours[256]; // 0xFFRRGGBB
};

// Frame numbers are 16 bit and 0xFFFF means the last frame, so no clip has
// more frames than this; a longer one is cut here.
constexpr int kClipMaxFrames = 0xFFFF;

// Takes the packets from the index FFmpeg's reader made of the file's own
// index when it opened the file; reads no packet. Packets that would lie
// past the end of the file (one cut short) are left out. False when the
// file has no index.
bool TakeClipIndex(AVFormatContext* format, int stream, std::vector<ClipIndexEntry>* index);

// Whether an index's key-frame flags can be true: not when every entry is
// called a key frame for a codec with pictures that depend on others.
bool ClipIndexFlagsAreBelievable(const std::vector<ClipIndexEntry>& index, bool intraOnly);

// Indexes a file without an index (one cut before it, or one whose index
// cannot be believed) by one scan of its chunks from the start. A packet
// cut short by the end of the file, or a read error, ends the clip there.
// Every packet is a key frame where every picture of the codec stands alone
// (`intraOnly`); otherwise FFmpeg's parser of the codec tells, where it has
// one that can, and else the reader's flags, which call every packet a key
// frame unless the reader can tell: then only the first is taken as one.
// `seen` hears of each packet taken, with its entry, while its side data is
// still there. False when no packet was found.
bool ScanClipIndex(AVFormatContext* format, int stream, bool intraOnly,
                   std::vector<ClipIndexEntry>* index,
                   const std::function<void(int entry, const AVPacket& packet)>& seen);

// The empty chunks of AVI stream `number` that the index of the AVI file
// open as `fd` lists after that stream's last chunk with data: frames that
// repeat the last picture, which FFmpeg's reader leaves out. 0 when the
// file has no index at its top level, or goes on past its first part.
int CountTrailingEmptyChunks(int fd, int number);

// The palette change chunks of AVI stream `number` in the file open as
// `fd`, in file order: a walk of the chunk heads of the file's first movie
// list, ended by its end, a chunk that would pass it, or a head of zeros.
std::vector<ClipPaletteChunk> ReadPaletteChunks(int fd, int number);

// The entry with this timestamp, -1 for none.
int FindClipEntry(const std::vector<ClipIndexEntry>& index, int64_t timestamp);
// The last entry at or before this timestamp, -1 for none.
int ClipEntryAtOrBefore(const std::vector<ClipIndexEntry>& index, int64_t timestamp);
