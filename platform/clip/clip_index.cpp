#include "platform/clip/clip_index.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// Timestamps must rise; the first packet is where decoding can always start.
bool Finish(std::vector<ClipIndexEntry>* index) {
    if (index->empty())
        return false;
    index->front().key = true;
    return true;
}

bool Follows(const std::vector<ClipIndexEntry>& index, int64_t timestamp) {
    return index.empty() || timestamp > index.back().timestamp;
}

uint32_t Le32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Reads exactly `size` bytes at `at`.
bool ReadAt(int fd, int64_t at, void* to, size_t size) {
    return pread(fd, to, size, static_cast<off_t>(at)) == static_cast<ssize_t>(size);
}

// FFmpeg's parser of a codec, for the codecs whose pictures it can tell
// key frames of (MPEG-4, H.264, MPEG-1 and -2...): whether a packet starts
// one, or -1 where it cannot tell.
class KeyParser {
  public:
    explicit KeyParser(const AVCodecParameters* par)
        : parser_(FFmpeg().av_parser_init(par->codec_id)),
          context_(FFmpeg().avcodec_alloc_context3(nullptr)) {
        if (parser_ != nullptr)
            parser_->flags |= PARSER_FLAG_COMPLETE_FRAMES;
        if (!context_ || FFmpeg().avcodec_parameters_to_context(context_.get(), par) < 0)
            Close();
    }
    ~KeyParser() { Close(); }
    KeyParser(const KeyParser&) = delete;
    KeyParser& operator=(const KeyParser&) = delete;

    int IsKey(const AVPacket& packet) {
        if (parser_ == nullptr || packet.size <= 0)
            return -1;
        uint8_t* out = nullptr;
        int outSize = 0;
        parser_->key_frame = -1;
        parser_->pict_type = AV_PICTURE_TYPE_NONE;
        FFmpeg().av_parser_parse2(parser_, context_.get(), &out, &outSize, packet.data, packet.size,
                                  AV_NOPTS_VALUE, AV_NOPTS_VALUE, packet.pos);
        if (parser_->key_frame >= 0)
            return parser_->key_frame;
        if (parser_->pict_type == AV_PICTURE_TYPE_NONE)
            return -1;
        return parser_->pict_type == AV_PICTURE_TYPE_I ? 1 : 0;
    }

  private:
    void Close() {
        if (parser_ != nullptr)
            FFmpeg().av_parser_close(parser_);
        parser_ = nullptr;
    }
    AVCodecParserContext* parser_;
    CodecContextPtr context_;
};

} // namespace

bool ClipIndexFlagsAreBelievable(const std::vector<ClipIndexEntry>& index, bool intraOnly) {
    return intraOnly || index.size() < 2 ||
           !std::all_of(index.begin(), index.end(), [](const ClipIndexEntry& e) { return e.key; });
}

bool TakeClipIndex(AVFormatContext* format, int stream, std::vector<ClipIndexEntry>* index) {
    index->clear();
    AVStream* video = format->streams[stream];
    const int count = FFmpeg().avformat_index_get_entries_count(video);
    const int64_t fileSize = format->pb ? FFmpeg().avio_size(format->pb) : -1;
    for (int i = 0; i < count && static_cast<int>(index->size()) < kClipMaxFrames; ++i) {
        const AVIndexEntry* e = FFmpeg().avformat_index_get_entry(video, i);
        if (e == nullptr || e->size <= 0)
            continue; // an empty chunk: the picture before stays
        if (fileSize >= 0 && (e->pos < 0 || e->pos + e->size > fileSize))
            break; // the file is cut short here
        if (!Follows(*index, e->timestamp))
            return false;
        index->push_back({e->timestamp, e->size, (e->flags & AVINDEX_KEYFRAME) != 0, e->pos});
    }
    return Finish(index);
}

bool ScanClipIndex(AVFormatContext* format, int stream, bool intraOnly,
                   std::vector<ClipIndexEntry>* index,
                   const std::function<void(int entry, const AVPacket& packet)>& seen) {
    index->clear();
    PacketPtr packet(FFmpeg().av_packet_alloc());
    if (!packet)
        return false;
    KeyParser parser(format->streams[stream]->codecpar);
    bool parsed = true; // the parser told of every packet
    while (static_cast<int>(index->size()) < kClipMaxFrames &&
           FFmpeg().av_read_frame(format, packet.get()) >= 0) {
        // Empty chunks and other streams' packets are passed over.
        bool rising = true;
        if (packet->stream_index == stream && packet->size > 0) {
            if (packet->flags & AV_PKT_FLAG_CORRUPT) {
                FFmpeg().av_packet_unref(packet.get());
                break; // cut short by the end of the file
            }
            const int64_t ts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
            rising = ts != AV_NOPTS_VALUE && Follows(*index, ts);
            if (rising) {
                const int told = intraOnly ? 1 : parser.IsKey(*packet);
                parsed = parsed && told >= 0;
                const bool key = told >= 0 ? told == 1 : (packet->flags & AV_PKT_FLAG_KEY) != 0;
                index->push_back({ts, packet->size, key, packet->pos});
                seen(static_cast<int>(index->size()) - 1, *packet);
            }
        }
        FFmpeg().av_packet_unref(packet.get());
        if (!rising)
            return false;
    }
    if (!parsed && !ClipIndexFlagsAreBelievable(*index, intraOnly))
        for (ClipIndexEntry& e : *index)
            e.key = false;
    return Finish(index);
}

int CountTrailingEmptyChunks(int fd, int number) {
    struct stat file;
    uint8_t head[12];
    if (number < 0 || number > 99 || fstat(fd, &file) != 0 || !ReadAt(fd, 0, head, sizeof head))
        return 0;
    const int64_t fileSize = file.st_size;
    const int64_t riffEnd = std::min<int64_t>(8 + int64_t{Le32(head + 4)}, fileSize);
    uint8_t next[4];
    if (riffEnd + 12 <= fileSize && ReadAt(fd, riffEnd, next, 4) &&
        std::memcmp(next, "RIFF", 4) == 0)
        return 0; // an OpenDML file: its first index covers its first part only
    // The index is a chunk at the top level, after the headers and the data.
    int64_t at = 12;
    int64_t indexSize = -1;
    for (int chunks = 0; chunks < 256 && at + 8 <= riffEnd; ++chunks) {
        uint8_t chunk[8];
        if (!ReadAt(fd, at, chunk, sizeof chunk))
            return 0;
        const int64_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "idx1", 4) == 0) {
            indexSize = std::min(size, riffEnd - at - 8);
            break;
        }
        at += 8 + size + (size & 1);
    }
    if (indexSize < 16)
        return 0;
    // Entries of 16 bytes: chunk id ("00dc", "00db" for stream 0), flags,
    // offset, size. Read from the last back, a block at a time.
    const char id[2] = {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
    const int64_t first = at + 8;
    int64_t entries = indexSize / 16;
    int empty = 0;
    uint8_t block[256 * 16];
    while (entries > 0 && empty < kClipMaxFrames) {
        const int64_t count = std::min<int64_t>(entries, 256);
        entries -= count;
        if (!ReadAt(fd, first + entries * 16, block, static_cast<size_t>(count * 16)))
            return 0;
        for (int64_t i = count - 1; i >= 0; --i) {
            const uint8_t* e = block + i * 16;
            const bool ours =
                e[0] == id[0] && e[1] == id[1] && e[2] == 'd' && (e[3] == 'c' || e[3] == 'b');
            if (!ours)
                continue;
            if (Le32(e + 12) != 0)
                return empty;
            if (++empty >= kClipMaxFrames)
                break;
        }
    }
    return empty;
}

std::vector<ClipPaletteChunk> ReadPaletteChunks(int fd, int number) {
    std::vector<ClipPaletteChunk> chunks;
    struct stat file;
    uint8_t head[12];
    if (number < 0 || number > 99 || fstat(fd, &file) != 0 || !ReadAt(fd, 0, head, sizeof head))
        return chunks;
    const int64_t riffEnd = std::min<int64_t>(8 + int64_t{Le32(head + 4)}, file.st_size);
    // The movie list, among the file's top-level chunks.
    int64_t at = 12;
    int64_t end = -1;
    for (int top = 0; top < 256 && at + 12 <= riffEnd; ++top) {
        if (!ReadAt(fd, at, head, sizeof head))
            return chunks;
        const int64_t size = Le32(head + 4);
        if (std::memcmp(head, "LIST", 4) == 0 && std::memcmp(head + 8, "movi", 4) == 0) {
            end = std::min(at + 8 + size, riffEnd);
            at += 12;
            break;
        }
        at += 8 + size + (size & 1);
    }
    const char id[4] = {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10),
                        'p', 'c'};
    static const uint8_t kZeros[8] = {};
    for (long walked = 0; end > 0 && at + 8 <= end && walked < 16L * kClipMaxFrames; ++walked) {
        uint8_t chunk[8];
        if (!ReadAt(fd, at, chunk, sizeof chunk) || std::memcmp(chunk, kZeros, 8) == 0)
            break;
        const int64_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "LIST", 4) == 0) {
            at += 12; // a list of chunks ("rec "): walked into
            continue;
        }
        if (at + 8 + size > end)
            break;
        // First colour, count (0 for 256), flags, then red, green, blue, flags each.
        uint8_t change[4 + 4 * 256];
        if (std::memcmp(chunk, id, 4) == 0 && size >= 4 && size <= int64_t{sizeof change} &&
            ReadAt(fd, at + 8, change, static_cast<size_t>(size))) {
            ClipPaletteChunk pc{at, change[0], change[1] == 0 ? 256 : change[1], {}};
            // Colours past the 256th are not set, as FFmpeg's reader does.
            pc.count = std::min({pc.count, 256 - pc.first, static_cast<int>((size - 4) / 4)});
            for (int k = 0; k < pc.count; ++k) {
                const uint8_t* rgb = change + 4 + 4 * k;
                pc.colours[(pc.first + k) & 0xFF] =
                    0xFF000000u | uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
            }
            chunks.push_back(pc);
        }
        at += 8 + size + (size & 1);
    }
    return chunks;
}

int FindClipEntry(const std::vector<ClipIndexEntry>& index, int64_t timestamp) {
    const int at = ClipEntryAtOrBefore(index, timestamp);
    return at >= 0 && index[at].timestamp == timestamp ? at : -1;
}

int ClipEntryAtOrBefore(const std::vector<ClipIndexEntry>& index, int64_t timestamp) {
    auto it =
        std::upper_bound(index.begin(), index.end(), timestamp,
                         [](int64_t ts, const ClipIndexEntry& e) { return ts < e.timestamp; });
    return static_cast<int>(it - index.begin()) - 1;
}
