// Private to the clip decoder: the index of a clip's video packets, made
// when the clip is opened. A clip's frames are the time slots of its video
// stream: an entry is a packet and the slot it starts at; the slots between
// two packets are the empty chunks that repeat the picture before.
#pragma once

#include "platform/clip/clip_ffmpeg.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct ClipIndexEntry {
    int64_t timestamp; // the slot, in the stream's time base
    int size;
    bool key;
    int64_t pos; // where its packet's data lies in the file, as FFmpeg's packets tell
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
// cannot be believed), open as `fd`, by a walk of the chunk heads of its
// movie list: the work follows the number of chunks, never the bytes, and
// nothing past the list's end is read. A chunk that would pass the end, a
// head of zeros (an unwritten run) or a read error ends the clip there.
// Every packet is a key frame where every picture of the codec stands alone
// (`intraOnly`); otherwise FFmpeg's parser of the codec tells, reading the
// packet, where it has one that can, and else only the first is taken as
// one. The packets are put in FFmpeg's index too, for its seeks. *heads
// counts the chunk heads read. False when no packet was found.
bool ScanClipIndex(AVFormatContext* format, int fd, int stream, bool intraOnly,
                   std::vector<ClipIndexEntry>* index, long long* heads);

// The empty chunks of AVI stream `number` that the index of the AVI file
// open as `fd` lists after that stream's last chunk with data: frames that
// repeat the last picture, which FFmpeg's reader leaves out. 0 when the
// file has no index at its top level, or goes on past its first part.
int CountTrailingEmptyChunks(int fd, int number);

// The palette change chunks of AVI stream `number` in the file open as
// `fd`, in file order: a walk of the chunk heads of the file's first movie
// list, as ScanClipIndex walks it.
std::vector<ClipPaletteChunk> ReadPaletteChunks(int fd, int number);

// Where each entry's packet lies and the entry, in the order of the file.
using ClipPositions = std::vector<std::pair<int64_t, int>>;
ClipPositions ClipEntryPositions(const std::vector<ClipIndexEntry>& index);
// The entry whose packet lies at `pos` in the file, -1 for none.
int FindClipEntryAt(const ClipPositions& positions, int64_t pos);
// The entry with this timestamp, -1 for none.
int FindClipEntry(const std::vector<ClipIndexEntry>& index, int64_t timestamp);
// The last entry at or before this timestamp, -1 for none.
int ClipEntryAtOrBefore(const std::vector<ClipIndexEntry>& index, int64_t timestamp);
