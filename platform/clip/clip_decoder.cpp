#include "platform/clip/clip_decoder.h"

#include "platform/clip/clip_convert.h"
#include "platform/clip/clip_ffmpeg.h"
#include "platform/clip/clip_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

const char* const kClipDecoders = "rawvideo,msrle,msvideo1,cinepak,mpeg4,msmpeg4v1,msmpeg4v2,"
                                  "msmpeg4,h263,mjpeg,indeo2,indeo3,indeo4,indeo5,huffyuv,ffvhuff,"
                                  "utvideo,h264";

namespace {

constexpr int kMaxSide = 4096;
constexpr size_t kMaxBlock = size_t{96} << 20;

// The codecs a clip may use and FFmpeg's own decoder of each, the ones
// kClipDecoders names.
struct ListedCodec {
    AVCodecID id;
    const char* decoder;
};
constexpr ListedCodec kListedCodecs[] = {
    {AV_CODEC_ID_RAWVIDEO, "rawvideo"},   {AV_CODEC_ID_MSRLE, "msrle"},
    {AV_CODEC_ID_MSVIDEO1, "msvideo1"},   {AV_CODEC_ID_CINEPAK, "cinepak"},
    {AV_CODEC_ID_MPEG4, "mpeg4"},         {AV_CODEC_ID_MSMPEG4V1, "msmpeg4v1"},
    {AV_CODEC_ID_MSMPEG4V2, "msmpeg4v2"}, {AV_CODEC_ID_MSMPEG4V3, "msmpeg4"},
    {AV_CODEC_ID_H263, "h263"},           {AV_CODEC_ID_MJPEG, "mjpeg"},
    {AV_CODEC_ID_INDEO2, "indeo2"},       {AV_CODEC_ID_INDEO3, "indeo3"},
    {AV_CODEC_ID_INDEO4, "indeo4"},       {AV_CODEC_ID_INDEO5, "indeo5"},
    {AV_CODEC_ID_HUFFYUV, "huffyuv"},     {AV_CODEC_ID_FFVHUFF, "ffvhuff"},
    {AV_CODEC_ID_UTVIDEO, "utvideo"},     {AV_CODEC_ID_H264, "h264"},
};

// FFmpeg's decoder for a listed codec, null for any other.
const char* ListedDecoder(AVCodecID id) {
    for (const ListedCodec& codec : kListedCodecs)
        if (codec.id == id)
            return codec.decoder;
    return nullptr;
}

std::string CodecLongName(AVCodecID id) {
    const AVCodecDescriptor* descriptor = FFmpeg().avcodec_descriptor_get(id);
    return descriptor && descriptor->long_name ? descriptor->long_name : "unknown";
}

// A file descriptor, closed by its destructor.
struct FileHandle {
    int fd = -1;
    ~FileHandle() {
        if (fd >= 0)
            close(fd);
    }
};

// An AVI file starts with "RIFF", the file's size and "AVI ".
bool StartsAsAvi(int fd) {
    char head[12];
    return pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
           std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "AVI ", 4) == 0;
}

// The name FFmpeg opens: the very file we checked, through its descriptor,
// so that nothing put in its place meanwhile is read; the path itself where
// the system offers no such name.
std::string NameForFFmpeg(const char* path, int fd, const struct stat& checked) {
    std::string byDescriptor = "/proc/self/fd/" + std::to_string(fd);
    struct stat seen;
    if (stat(byDescriptor.c_str(), &seen) == 0 && seen.st_dev == checked.st_dev &&
        seen.st_ino == checked.st_ino)
        return "file:" + byDescriptor;
    return std::string("file:") + path; // named as a file always, whatever it looks like
}

// The decoder's reorder delay: how many packets after its own a picture
// comes out.
int ReorderDelay(const AVCodecContext* codec) {
    return codec->has_b_frames > 0 ? codec->has_b_frames : 0;
}

// Whether a chunk is too short for the raw picture it stands for. FFmpeg
// fills a raw picture of 8 bits or fewer a pixel from as many bytes as the
// chunk holds and leaves the rest as whatever memory the picture was given,
// so such a chunk is damaged. Rows of raw pictures are padded to 4 bytes.
bool IsShortRawPicture(const AVCodecContext* codec, int width, int height, int size) {
    const int bits = codec->bits_per_coded_sample;
    if (codec->codec_id != AV_CODEC_ID_RAWVIDEO || bits <= 0 || bits > 8)
        return false;
    const long long rowBytes = (static_cast<long long>(width) * bits + 31) / 32 * 4;
    return size < rowBytes * height;
}

// A palette carried by the packet of an entry: it holds from there on.
struct PaletteChange {
    int entry;
    std::array<uint8_t, AVPALETTE_SIZE> colours;
};

} // namespace

struct ClipDecoder::Impl {
    InputFormatPtr format;
    CodecContextPtr codec;
    FramePtr frame; // the picture last decoded
    FramePtr spare; // where the decoder's next picture arrives
    PacketPtr packet;
    FrameConverter converter;
    int stream = -1;
    AVRational timeBase{1, 1};
    int width = 0;
    int height = 0;
    std::vector<ClipIndexEntry> index;
    int frameCount = 0;
    std::vector<PaletteChange> palettes; // in entry order

    // The run of decoding since the last seek: the decoder has taken every
    // packet from the key frame runKey up to nextPacket - 1, and the demuxer
    // gives packet nextPacket next.
    bool running = false;
    bool drained = false; // the decoder has given all it held: the run is over
    int drainedPictures = 0;
    int runKey = -1;
    int nextPacket = -1;
    int lastPicture = -1; // the entry of the run's last picture so far
    // After a seek, pictures that come before the key frame's own (those of
    // an open group that need the group before) are let go.
    bool awaitingKey = false;
    bool paletteDue = false; // the run's first packet carries the palette in force
    int decoded = -1;        // the entry whose picture `frame` holds, -1 for none

    enum class Step { kOn, kGot, kPassed, kMissedKey, kFailed };

    ClipFault Open(const char* path, std::string* codecName);
    ClipFault OpenInput(const std::string& name, std::string* codecName);
    ClipFault OpenCodec(std::string* codecName);
    bool MakeIndex(int fd);
    void NotePalette(int entry, const AVPacket& from);
    bool AddPalette(int entry);
    bool SeekTo(int key);
    Step Receive(int target);
    Step Feed(int entry, int target);
    Step Drain(int target);
    Step Run(int key, int target);
    bool Decode(int target);
    bool Picture(int n, QImage* image, QRegion* changed);
};

ClipFault ClipDecoder::Impl::Open(const char* path, std::string* codecName) {
    if (path == nullptr)
        return ClipFault::kNotFound;
    // Looked at before it is opened: opening a named pipe or a device could
    // wait without end, or do something to the device.
    struct stat checked;
    if (stat(path, &checked) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ClipFault::kNotFound : ClipFault::kDamaged;
    if (!S_ISREG(checked.st_mode))
        return ClipFault::kNotRegularFile;
    FileHandle file{open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0)
        return errno == ENOENT ? ClipFault::kNotFound : ClipFault::kDamaged;
    if (fstat(file.fd, &checked) != 0 || !S_ISREG(checked.st_mode))
        return ClipFault::kNotRegularFile; // replaced since
    if (!StartsAsAvi(file.fd))
        return ClipFault::kNotAvi;
    if (LoadFFmpeg() == nullptr)
        return ClipFault::kDamaged;
    ClipFault fault = OpenInput(NameForFFmpeg(path, file.fd, checked), codecName);
    if (fault == ClipFault::kNone)
        fault = OpenCodec(codecName);
    if (fault != ClipFault::kNone)
        return fault;
    QImage first;
    QRegion whole;
    return MakeIndex(file.fd) && Picture(0, &first, &whole) ? ClipFault::kNone
                                                            : ClipFault::kDamaged;
}

ClipFault ClipDecoder::Impl::OpenInput(const std::string& name, std::string* codecName) {
    const AVInputFormat* avi = FFmpeg().av_find_input_format("avi");
    if (!avi)
        return ClipFault::kDamaged;
    FFmpegOptions options;
    if (!options.Set("format_whitelist", "avi") || !options.Set("protocol_whitelist", "file") ||
        !options.Set("codec_whitelist", kClipDecoders))
        return ClipFault::kDamaged;
    // No single block larger than our largest clip needs (a 4096 x 4096
    // picture of 32-bit pixels, 64 MB): a header that claims more, such as
    // a chunk of a gigabyte in a small file, is refused rather than obeyed.
    FFmpeg().av_max_alloc(kMaxBlock);
    // Reads the headers and the file's index, no packet.
    AVFormatContext* raw = nullptr;
    if (FFmpeg().avformat_open_input(&raw, name.c_str(), avi, options.Address()) < 0)
        return ClipFault::kDamaged;
    format.reset(raw);
    stream = FFmpeg().av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0)
        return ClipFault::kDamaged;
    for (unsigned i = 0; i < raw->nb_streams; ++i)
        if (static_cast<int>(i) != stream)
            raw->streams[i]->discard = AVDISCARD_ALL;
    AVStream* video = raw->streams[stream];
    if (ListedDecoder(video->codecpar->codec_id) == nullptr) {
        *codecName = CodecLongName(video->codecpar->codec_id);
        return ClipFault::kUnsupportedCodec;
    }
    timeBase = video->time_base;
    width = video->codecpar->width;
    height = video->codecpar->height;
    return timeBase.num > 0 && timeBase.den > 0 && width > 0 && height > 0 && width <= kMaxSide &&
                   height <= kMaxSide
               ? ClipFault::kNone
               : ClipFault::kDamaged;
}

ClipFault ClipDecoder::Impl::OpenCodec(std::string* codecName) {
    AVCodecParameters* par = format->streams[stream]->codecpar;
    // FFmpeg's own decoder by name, never a wrapper of other hardware or libraries.
    const AVCodec* decoder = FFmpeg().avcodec_find_decoder_by_name(ListedDecoder(par->codec_id));
    if (!decoder || decoder->id != par->codec_id) {
        *codecName = CodecLongName(par->codec_id);
        return ClipFault::kUnsupportedCodec;
    }
    codec.reset(FFmpeg().avcodec_alloc_context3(decoder));
    frame.reset(FFmpeg().av_frame_alloc());
    spare.reset(FFmpeg().av_frame_alloc());
    packet.reset(FFmpeg().av_packet_alloc());
    if (!codec || !frame || !spare || !packet)
        return ClipFault::kDamaged;
    if (FFmpeg().avcodec_parameters_to_context(codec.get(), par) < 0)
        return ClipFault::kDamaged;
    codec->pkt_timebase = timeBase;
    codec->thread_count = 1; // decoding stays on the caller's thread
    FFmpegOptions options;
    if (!options.Set("codec_whitelist", kClipDecoders))
        return ClipFault::kDamaged;
    return FFmpeg().avcodec_open2(codec.get(), decoder, options.Address()) >= 0
               ? ClipFault::kNone
               : ClipFault::kDamaged;
}

// From the file's own index, or from one scan of a file that has none. The
// frames are the slots from the first packet to the end of the last, and
// the empty chunks the file's index lists after it.
bool ClipDecoder::Impl::MakeIndex(int fd) {
    const AVCodecDescriptor* descriptor =
        FFmpeg().avcodec_descriptor_get(format->streams[stream]->codecpar->codec_id);
    const bool intraOnly = descriptor && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY);
    int64_t trailing = 0;
    if (TakeClipIndex(format.get(), stream, &index))
        trailing = CountTrailingEmptyChunks(fd, stream);
    else if (!ScanClipIndex(format.get(), stream, intraOnly, &index,
                            [this](int entry, const AVPacket& from) { NotePalette(entry, from); }))
        return false;
    const int64_t span = index.back().timestamp - index.front().timestamp + 1 + trailing;
    frameCount = span < kClipMaxFrames ? static_cast<int>(span) : kClipMaxFrames;
    return true;
}

// The AVI reader hands the palette of the stream's header to the first
// packet it reads, and a palette change to the packet after it: kept here,
// they are given again to the first packet after every seek.
void ClipDecoder::Impl::NotePalette(int entry, const AVPacket& from) {
    size_t size = 0;
    const uint8_t* colours = FFmpeg().av_packet_get_side_data(&from, AV_PKT_DATA_PALETTE, &size);
    if (colours == nullptr || size < AVPALETTE_SIZE)
        return;
    auto at = palettes.begin();
    while (at != palettes.end() && at->entry < entry)
        ++at;
    if (at == palettes.end() || at->entry != entry)
        at = palettes.insert(at, PaletteChange{entry, {}});
    std::memcpy(at->colours.data(), colours, AVPALETTE_SIZE);
}

// Gives the packet of `entry` the palette in force there, unless it has one.
bool ClipDecoder::Impl::AddPalette(int entry) {
    if (palettes.empty() ||
        FFmpeg().av_packet_get_side_data(packet.get(), AV_PKT_DATA_PALETTE, nullptr) != nullptr)
        return true;
    // The header's palette came with whichever packet was read first.
    const PaletteChange* force = &palettes.front();
    for (const PaletteChange& change : palettes)
        if (change.entry <= entry)
            force = &change;
    uint8_t* colours =
        FFmpeg().av_packet_new_side_data(packet.get(), AV_PKT_DATA_PALETTE, AVPALETTE_SIZE);
    if (colours == nullptr)
        return false;
    std::memcpy(colours, force->colours.data(), AVPALETTE_SIZE);
    return true;
}

// Puts the demuxer at the key frame `key` and empties the decoder.
bool ClipDecoder::Impl::SeekTo(int key) {
    running = false;
    decoded = -1;
    if (FFmpeg().av_seek_frame(format.get(), stream, index[key].timestamp, AVSEEK_FLAG_BACKWARD) <
        0)
        return false;
    FFmpeg().avcodec_flush_buffers(codec.get());
    running = true;
    drained = false;
    runKey = key;
    nextPacket = key;
    lastPicture = -1;
    awaitingKey = key > 0;
    paletteDue = true;
    return true;
}

// Takes the pictures the decoder has ready. Each is known by its entry: a
// picture comes out with the timestamp of the packet that was sent when it
// did, as many packets after its own as the decoder's reorder delay.
ClipDecoder::Impl::Step ClipDecoder::Impl::Receive(int target) {
    for (;;) {
        int rc = FFmpeg().avcodec_receive_frame(codec.get(), spare.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return Step::kOn;
        if (rc < 0)
            return Step::kFailed;
        int entry = lastPicture + 1;
        if (drained) {
            // As if packets went on after the last: the pictures held back
            // are those of the last packets.
            entry = nextPacket + drainedPictures++ - ReorderDelay(codec.get());
        } else if (spare->pkt_dts != AV_NOPTS_VALUE) {
            const int sent = FindClipEntry(index, spare->pkt_dts);
            entry = sent >= 0 ? sent - ReorderDelay(codec.get()) : -1;
        }
        const bool leading = awaitingKey && ReorderDelay(codec.get()) > 0 && !spare->key_frame;
        if (entry < runKey || entry <= lastPicture || entry >= static_cast<int>(index.size()) ||
            leading) {
            FFmpeg().av_frame_unref(spare.get());
            continue;
        }
        awaitingKey = false;
        const bool first = lastPicture < 0;
        lastPicture = entry;
        FFmpeg().av_frame_unref(frame.get());
        FFmpeg().av_frame_move_ref(frame.get(), spare.get());
        decoded = entry;
        if (entry == target)
            return Step::kGot;
        if (entry > target) {
            // Decoding from the clip's start gives no picture before this
            // one: the frames before it show it.
            if (runKey == 0 && first)
                return Step::kGot;
            return Step::kPassed;
        }
    }
}

// Hands the packet of `entry` to the decoder and takes what it gives back.
ClipDecoder::Impl::Step ClipDecoder::Impl::Feed(int entry, int target) {
    if (IsShortRawPicture(codec.get(), width, height, packet->size)) {
        FFmpeg().av_packet_unref(packet.get());
        return Step::kFailed;
    }
    if (paletteDue && !AddPalette(entry)) {
        FFmpeg().av_packet_unref(packet.get());
        return Step::kFailed;
    }
    paletteDue = false;
    packet->dts = index[entry].timestamp;
    // The picture we hold is not the one wanted. Let go of it first: while
    // we share it, a decoder that paints each frame over the one before
    // (RLE, Video-1, Cinepak) must copy that picture before every frame.
    FFmpeg().av_frame_unref(frame.get());
    decoded = -1;
    int rc = FFmpeg().avcodec_send_packet(codec.get(), packet.get());
    FFmpeg().av_packet_unref(packet.get());
    nextPacket = entry + 1;
    return rc < 0 ? Step::kFailed : Receive(target);
}

// The end of the file: the decoder gives the pictures it still holds.
ClipDecoder::Impl::Step ClipDecoder::Impl::Drain(int target) {
    drained = true;
    drainedPictures = 0;
    if (FFmpeg().avcodec_send_packet(codec.get(), nullptr) < 0)
        return Step::kFailed;
    Step step = Receive(target);
    return step == Step::kOn ? Step::kPassed : step;
}

// Decodes from the key frame `key` (or on from where the decoder is) until
// the picture of entry `target` comes out.
ClipDecoder::Impl::Step ClipDecoder::Impl::Run(int key, int target) {
    const bool onward =
        running && !drained && runKey <= target && lastPicture < target && nextPacket >= key;
    if (!onward && !SeekTo(key))
        return Step::kFailed;
    bool seeking = !onward;
    for (;;) {
        if (FFmpeg().av_read_frame(format.get(), packet.get()) < 0)
            return Drain(target); // the end, or a read error
        if (packet->stream_index != stream || packet->size == 0) {
            FFmpeg().av_packet_unref(packet.get()); // an empty chunk repeats the picture before
            continue;
        }
        if (packet->flags & AV_PKT_FLAG_CORRUPT) {
            FFmpeg().av_packet_unref(packet.get());
            return Drain(target); // cut short by the end of the file
        }
        const int entry =
            FindClipEntry(index, packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts);
        if (entry < 0 || entry < nextPacket) {
            FFmpeg().av_packet_unref(packet.get()); // not one of ours, or one taken already
            continue;
        }
        NotePalette(entry, *packet);
        if (seeking && entry > key) {
            FFmpeg().av_packet_unref(packet.get()); // the demuxer went past the key frame
            return Step::kMissedKey;
        }
        seeking = false;
        // No picture of the target however many reordered pictures come first.
        if (entry > target + ReorderDelay(codec.get()) + 2) {
            FFmpeg().av_packet_unref(packet.get());
            return Step::kPassed;
        }
        Step step = Feed(entry, target);
        if (step != Step::kOn)
            return step;
    }
}

// Seeks to the key frame at or before the target and decodes forward. A
// picture that decoding from there cannot give (one that needs the group of
// pictures before) is decoded from the key frame before that one, and then
// from the clip's start.
bool ClipDecoder::Impl::Decode(int target) {
    if (decoded == target)
        return true;
    int key = target;
    while (!index[key].key)
        --key;
    for (int attempt = 0;; ++attempt) {
        const Step step = Run(key, target);
        if (step == Step::kGot)
            return true;
        running = false; // the next run starts afresh
        if ((step != Step::kPassed && step != Step::kMissedKey) || key == 0)
            return false;
        if (step == Step::kMissedKey || attempt > 0) {
            key = 0;
            continue;
        }
        --key;
        while (!index[key].key)
            --key;
    }
}

bool ClipDecoder::Impl::Picture(int n, QImage* image, QRegion* changed) {
    if (n < 0 || n >= frameCount)
        return false;
    const int target = ClipEntryAtOrBefore(index, index.front().timestamp + n);
    if (target < 0 || !Decode(target))
        return false;
    if (frame->width != width || frame->height != height)
        return false;
    return converter.Convert(*frame, image, changed);
}

ClipDecoder::ClipDecoder() : impl_(std::make_unique<Impl>()) {}
ClipDecoder::~ClipDecoder() = default;

bool ClipDecoder::Open(const char* path) {
    impl_ = std::make_unique<Impl>();
    codecName_.clear();
    fault_ = impl_->Open(path, &codecName_);
    if (fault_ != ClipFault::kNone) {
        impl_ = std::make_unique<Impl>();
        return false;
    }
    return true;
}

int ClipDecoder::FrameCount() const {
    return impl_->frameCount;
}
int ClipDecoder::Width() const {
    return impl_->width;
}
int ClipDecoder::Height() const {
    return impl_->height;
}

long long ClipDecoder::FrameTime(int n) const {
    if (impl_->frameCount == 0 || n < 0)
        return 0;
    return FFmpeg().av_rescale_q(n, impl_->timeBase, AVRational{1, 1000000});
}

bool ClipDecoder::DecodeFrame(int n, QImage* image, QRegion* changed) {
    QRegion whole;
    return impl_->Picture(n, image, changed != nullptr ? changed : &whole);
}

void ClipDecoder::CutOutBackground(bool on) {
    impl_->converter.CutOutBackground(on);
}
