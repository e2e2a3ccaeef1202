#include "platform/clip/clip_index.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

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

    bool CanParse() const { return parser_ != nullptr; }

    // `data` is followed by FFmpeg's padding; `pos` is where it lies in the file.
    int IsKey(const uint8_t* data, int size, int64_t pos) {
        if (parser_ == nullptr || size <= 0)
            return -1;
        uint8_t* out = nullptr;
        int outSize = 0;
        parser_->key_frame = -1;
        parser_->pict_type = AV_PICTURE_TYPE_NONE;
        FFmpeg().av_parser_parse2(parser_, context_.get(), &out, &outSize, data, size,
                                  AV_NOPTS_VALUE, AV_NOPTS_VALUE, pos);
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
        // FFmpeg's index tells where the chunk's head lies, its packets where the data does.
        index->push_back({e->timestamp, e->size, (e->flags & AVINDEX_KEYFRAME) != 0, e->pos + 8});
    }
    return Finish(index);
}

namespace {

bool MovieListAt(int64_t at, const uint8_t* head, int64_t riffEnd, int64_t* first, int64_t* end) {
    const int64_t size = Le32(head + 4);
    *first = at + 12;
    *end = size > 4 ? std::min(at + 8 + size, riffEnd) : riffEnd;
    return true;
}

// The first chunk of the file's movie list and the end of the list, which
// the end of the file ends too. A list whose size was never written (that of
// an interrupted recording) runs to the end of the file.
bool FindMovieList(int fd, int64_t* first, int64_t* end) {
    struct stat file;
    uint8_t head[12];
    if (fstat(fd, &file) != 0 || !ReadAt(fd, 0, head, sizeof head))
        return false;
    const int64_t riffSize = Le32(head + 4);
    const int64_t riffEnd =
        riffSize > 4 ? std::min<int64_t>(8 + riffSize, file.st_size) : file.st_size;
    int64_t at = 12;
    for (int top = 0; top < 256 && at + 12 <= riffEnd; ++top) {
        if (!ReadAt(fd, at, head, sizeof head))
            break;
        const int64_t size = Le32(head + 4);
        if (std::memcmp(head, "LIST", 4) == 0 && std::memcmp(head + 8, "movi", 4) == 0)
            return MovieListAt(at, head, riffEnd, first, end);
        at += 8 + size + (size & 1);
    }
    // Headers damaged on the way: the list is looked for among their first bytes.
    std::vector<uint8_t> start(static_cast<size_t>(std::min<int64_t>(riffEnd, 1 << 16)));
    if (!ReadAt(fd, 0, start.data(), start.size()))
        return false;
    for (size_t i = 20; i + 4 <= start.size(); ++i)
        if (std::memcmp(start.data() + i, "movi", 4) == 0)
            return MovieListAt(static_cast<int64_t>(i) - 8, start.data() + i - 8, riffEnd, first,
                               end);
    return false;
}

constexpr uint8_t kZeros[8] = {};
// No chunk of a clip is larger: a head that claims more is damage.
constexpr int64_t kMaxChunk = int64_t{1} << 28;

// Whether 8 bytes at `at` can be a chunk's head: a tag of letters, digits
// and blanks, and data that ends by `end`.
bool IsChunkHead(const uint8_t* head, int64_t at, int64_t end) {
    for (int i = 0; i < 4; ++i)
        if (!std::isalnum(head[i]) && head[i] != ' ')
            return false;
    const int64_t size = Le32(head + 4);
    return std::memcmp(head, "LIST", 4) == 0 ? at + 12 <= end
                                             : size <= kMaxChunk && at + 8 + size <= end;
}

enum class Head { kFound, kZeros, kNone };

// The chunk head at *at, or close after it (or a byte before, where a
// writer left out the pad byte after an odd size): a few bytes looked at.
Head FindChunkHead(int fd, int64_t end, int64_t* at) {
    constexpr int kSlack = 16;
    uint8_t near[8 + kSlack + 1];
    const int64_t from = *at - 1;
    const int64_t length = std::min<int64_t>(sizeof near, end - from);
    if (from < 0 || length < 9 || !ReadAt(fd, from, near, static_cast<size_t>(length)))
        return Head::kNone;
    if (std::memcmp(near + 1, kZeros, 8) == 0)
        return Head::kZeros;
    for (int offset : {1, 0})
        if (IsChunkHead(near + offset, from + offset, end)) {
            *at = from + offset;
            return Head::kFound;
        }
    for (int offset = 2; offset + 8 <= length; ++offset)
        if (IsChunkHead(near + offset, from + offset, end)) {
            *at = from + offset;
            return Head::kFound;
        }
    return Head::kNone;
}

// After a chunk whose size is damaged: the first head of a stream's chunk
// ("00dc", "01wb"...) after `from`, looked for in a bounded stretch.
bool FindStreamHead(int fd, int64_t from, int64_t end, int64_t* at) {
    constexpr int64_t kStretch = 256 << 10;
    std::vector<uint8_t> bytes(
        static_cast<size_t>(std::max<int64_t>(0, std::min(kStretch, end - from))));
    if (bytes.size() < 8 || !ReadAt(fd, from, bytes.data(), bytes.size()))
        return false;
    for (size_t i = 0; i + 8 <= bytes.size(); ++i) {
        const uint8_t* h = bytes.data() + i;
        if (std::isdigit(h[0]) && std::isdigit(h[1]) && std::isalpha(h[2]) && std::isalpha(h[3]) &&
            IsChunkHead(h, from + static_cast<int64_t>(i), end)) {
            *at = from + static_cast<int64_t>(i);
            return true;
        }
    }
    return false;
}

// Walks the chunk heads of the movie list from its start, lists ("rec ")
// walked into, until its end, a chunk that would pass it, or a head of
// zeros; `visit` is given each chunk's head and where it lies, and may end
// the walk by returning false. The heads read are counted in *heads.
void WalkMovieList(
    int fd, long long* heads,
    const std::function<bool(const uint8_t* head, int64_t at, int64_t size)>& visit) {
    int64_t at = 0;
    int64_t end = 0;
    if (!FindMovieList(fd, &at, &end))
        return;
    // A few damaged sizes are walked past; beyond that the file is not a clip's.
    constexpr int kMaxResyncs = 16;
    int resyncs = 0;
    int64_t previous = at - 8; // the last head found
    for (long walked = 0; at + 8 <= end && walked < 16L * kClipMaxFrames; ++walked) {
        ++*heads;
        const Head head = FindChunkHead(fd, end, &at);
        if (head == Head::kZeros ||
            (head == Head::kNone &&
             (++resyncs > kMaxResyncs || !FindStreamHead(fd, previous + 8, end, &at))))
            return;
        previous = at;
        uint8_t chunk[8];
        if (!ReadAt(fd, at, chunk, sizeof chunk))
            return;
        const int64_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "LIST", 4) == 0) {
            at += 12; // a list of chunks: walked into
            continue;
        }
        if (!visit(chunk, at, size))
            return;
        at += 8 + size + (size & 1);
    }
}

// Whether a chunk is one of AVI stream `number`'s pictures ("00dc", "00db"...):
// any of its chunks but palette changes and index chunks.
bool IsPictureChunk(const uint8_t* head, int number) {
    return head[0] == '0' + number / 10 && head[1] == '0' + number % 10 &&
           std::memcmp(head + 2, "pc", 2) != 0 && std::memcmp(head + 2, "ix", 2) != 0;
}

} // namespace

bool ScanClipIndex(AVFormatContext* format, int fd, int stream, bool intraOnly,
                   std::vector<ClipIndexEntry>* index, long long* heads) {
    index->clear();
    if (stream < 0 || stream > 99)
        return false;
    AVStream* video = format->streams[stream];
    KeyParser parser(video->codecpar);
    const bool parse = !intraOnly && parser.CanParse();
    bool parsed = !intraOnly && parse; // the parser told of every packet
    std::vector<uint8_t> data;
    int64_t slot = 0;
    WalkMovieList(fd, heads, [&](const uint8_t* head, int64_t at, int64_t size) {
        if (!IsPictureChunk(head, stream))
            return true;
        if (size > 0) {
            int told = intraOnly ? 1 : -1;
            if (parse) {
                data.assign(static_cast<size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
                if (!ReadAt(fd, at + 8, data.data(), static_cast<size_t>(size)))
                    return false; // a read error ends the clip
                told = parser.IsKey(data.data(), static_cast<int>(size), at + 8);
                parsed = parsed && told >= 0;
            }
            // Where nothing tells, every packet is taken as a key frame, as
            // FFmpeg's reader takes it, until the flags are judged below.
            index->push_back({slot, static_cast<int>(size), told != 0, at + 8});
        }
        ++slot; // an empty chunk repeats the picture before
        return static_cast<int>(index->size()) < kClipMaxFrames;
    });
    if (!intraOnly && !parsed && !ClipIndexFlagsAreBelievable(*index, intraOnly))
        for (ClipIndexEntry& e : *index)
            e.key = false;
    if (!Finish(index))
        return false;
    // FFmpeg's reader seeks by its own index, which a file without one
    // leaves empty: every packet is a place it may be put.
    for (const ClipIndexEntry& e : *index)
        if (FFmpeg().av_add_index_entry(video, e.pos - 8, e.timestamp, e.size, 0,
                                        AVINDEX_KEYFRAME) < 0)
            return false;
    return true;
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
    if (number < 0 || number > 99)
        return chunks;
    const char id[4] = {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10),
                        'p', 'c'};
    long long heads = 0;
    WalkMovieList(fd, &heads, [&](const uint8_t* head, int64_t at, int64_t size) {
        // First colour, count (0 for 256), flags, then red, green, blue, flags each.
        uint8_t change[4 + 4 * 256];
        if (std::memcmp(head, id, 4) == 0 && size >= 4 && size <= int64_t{sizeof change} &&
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
        return true;
    });
    return chunks;
}

ClipPositions ClipEntryPositions(const std::vector<ClipIndexEntry>& index) {
    ClipPositions positions;
    positions.reserve(index.size());
    for (size_t i = 0; i < index.size(); ++i)
        positions.emplace_back(index[i].pos, static_cast<int>(i));
    std::sort(positions.begin(), positions.end());
    return positions;
}

int FindClipEntryAt(const ClipPositions& positions, int64_t pos) {
    auto it = std::lower_bound(positions.begin(), positions.end(), std::make_pair(pos, -1));
    return it != positions.end() && it->first == pos ? it->second : -1;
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
