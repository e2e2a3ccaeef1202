#include "platform/clip/clip_decoder.h"

#include "platform/clip/clip_convert.h"
#include "platform/clip/clip_ffmpeg.h"
#include "platform/clip/clip_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMaxSide = 4096;
constexpr size_t kMaxBlock = size_t{96} << 20;

// The codecs a clip may use and FFmpeg's own decoder of each: every video
// codec FFmpeg's AVI reader maps a stream to whose decoder is FFmpeg's own,
// in software and not experimental. (AV1 is left out: FFmpeg's own AV1
// decoder decodes only through hardware.) Nothing else is ever reached
// from a clip file.
struct ListedCodec {
    AVCodecID id;
    const char* decoder;
};
constexpr ListedCodec kListedCodecs[] = {
    {AV_CODEC_ID_MPEG1VIDEO, "mpeg1video"},
    {AV_CODEC_ID_MPEG2VIDEO, "mpeg2video"},
    {AV_CODEC_ID_H261, "h261"},
    {AV_CODEC_ID_H263, "h263"},
    {AV_CODEC_ID_MJPEG, "mjpeg"},
    {AV_CODEC_ID_SP5X, "sp5x"},
    {AV_CODEC_ID_JPEGLS, "jpegls"},
    {AV_CODEC_ID_MPEG4, "mpeg4"},
    {AV_CODEC_ID_RAWVIDEO, "rawvideo"},
    {AV_CODEC_ID_MSMPEG4V1, "msmpeg4v1"},
    {AV_CODEC_ID_MSMPEG4V2, "msmpeg4v2"},
    {AV_CODEC_ID_MSMPEG4V3, "msmpeg4"},
    {AV_CODEC_ID_WMV1, "wmv1"},
    {AV_CODEC_ID_WMV2, "wmv2"},
    {AV_CODEC_ID_H263P, "h263p"},
    {AV_CODEC_ID_H263I, "h263i"},
    {AV_CODEC_ID_FLV1, "flv"},
    {AV_CODEC_ID_SVQ1, "svq1"},
    {AV_CODEC_ID_SVQ3, "svq3"},
    {AV_CODEC_ID_DVVIDEO, "dvvideo"},
    {AV_CODEC_ID_HUFFYUV, "huffyuv"},
    {AV_CODEC_ID_CYUV, "cyuv"},
    {AV_CODEC_ID_H264, "h264"},
    {AV_CODEC_ID_INDEO3, "indeo3"},
    {AV_CODEC_ID_VP3, "vp3"},
    {AV_CODEC_ID_THEORA, "theora"},
    {AV_CODEC_ID_ASV1, "asv1"},
    {AV_CODEC_ID_ASV2, "asv2"},
    {AV_CODEC_ID_FFV1, "ffv1"},
    {AV_CODEC_ID_4XM, "4xm"},
    {AV_CODEC_ID_VCR1, "vcr1"},
    {AV_CODEC_ID_CLJR, "cljr"},
    {AV_CODEC_ID_XAN_WC4, "xan_wc4"},
    {AV_CODEC_ID_RPZA, "rpza"},
    {AV_CODEC_ID_CINEPAK, "cinepak"},
    {AV_CODEC_ID_MSRLE, "msrle"},
    {AV_CODEC_ID_MSVIDEO1, "msvideo1"},
    {AV_CODEC_ID_FLIC, "flic"},
    {AV_CODEC_ID_TRUEMOTION1, "truemotion1"},
    {AV_CODEC_ID_MSZH, "mszh"},
    {AV_CODEC_ID_ZLIB, "zlib"},
    {AV_CODEC_ID_TSCC, "camtasia"},
    {AV_CODEC_ID_ULTI, "ultimotion"},
    {AV_CODEC_ID_VIXL, "xl"},
    {AV_CODEC_ID_QPEG, "qpeg"},
    {AV_CODEC_ID_PNG, "png"},
    {AV_CODEC_ID_FFVHUFF, "ffvhuff"},
    {AV_CODEC_ID_RV40, "rv40"},
    {AV_CODEC_ID_VC1, "vc1"},
    {AV_CODEC_ID_WMV3, "wmv3"},
    {AV_CODEC_ID_LOCO, "loco"},
    {AV_CODEC_ID_WNV1, "wnv1"},
    {AV_CODEC_ID_AASC, "aasc"},
    {AV_CODEC_ID_INDEO2, "indeo2"},
    {AV_CODEC_ID_FRAPS, "fraps"},
    {AV_CODEC_ID_TRUEMOTION2, "truemotion2"},
    {AV_CODEC_ID_CSCD, "camstudio"},
    {AV_CODEC_ID_ZMBV, "zmbv"},
    {AV_CODEC_ID_KMVC, "kmvc"},
    {AV_CODEC_ID_FLASHSV, "flashsv"},
    {AV_CODEC_ID_CAVS, "cavs"},
    {AV_CODEC_ID_JPEG2000, "jpeg2000"},
    {AV_CODEC_ID_VMNC, "vmnc"},
    {AV_CODEC_ID_VP5, "vp5"},
    {AV_CODEC_ID_VP6, "vp6"},
    {AV_CODEC_ID_VP6F, "vp6f"},
    {AV_CODEC_ID_TARGA, "targa"},
    {AV_CODEC_ID_VP6A, "vp6a"},
    {AV_CODEC_ID_AMV, "amv"},
    {AV_CODEC_ID_INDEO4, "indeo4"},
    {AV_CODEC_ID_INDEO5, "indeo5"},
    {AV_CODEC_ID_MIMIC, "mimic"},
    {AV_CODEC_ID_DIRAC, "dirac"},
    {AV_CODEC_ID_AURA, "aura"},
    {AV_CODEC_ID_AURA2, "aura2"},
    {AV_CODEC_ID_V210, "v210"},
    {AV_CODEC_ID_DPX, "dpx"},
    {AV_CODEC_ID_FRWU, "frwu"},
    {AV_CODEC_ID_R210, "r210"},
    {AV_CODEC_ID_KGV1, "kgv1"},
    {AV_CODEC_ID_VP8, "vp8"},
    {AV_CODEC_ID_R10K, "r10k"},
    {AV_CODEC_ID_LAGARITH, "lagarith"},
    {AV_CODEC_ID_WMV3IMAGE, "wmv3image"},
    {AV_CODEC_ID_VC1IMAGE, "vc1image"},
    {AV_CODEC_ID_UTVIDEO, "utvideo"},
    {AV_CODEC_ID_VBLE, "vble"},
    {AV_CODEC_ID_DXTORY, "dxtory"},
    {AV_CODEC_ID_V410, "v410"},
    {AV_CODEC_ID_ZEROCODEC, "zerocodec"},
    {AV_CODEC_ID_MSS1, "mss1"},
    {AV_CODEC_ID_MSA1, "msa1"},
    {AV_CODEC_ID_TSCC2, "tscc2"},
    {AV_CODEC_ID_MTS2, "mts2"},
    {AV_CODEC_ID_CLLC, "cllc"},
    {AV_CODEC_ID_MSS2, "mss2"},
    {AV_CODEC_ID_VP9, "vp9"},
    {AV_CODEC_ID_ESCAPE130, "escape130"},
    {AV_CODEC_ID_G2M, "g2m"},
    {AV_CODEC_ID_FIC, "fic"},
    {AV_CODEC_ID_VP7, "vp7"},
    {AV_CODEC_ID_HQX, "hqx"},
    {AV_CODEC_ID_TDSC, "tdsc"},
    {AV_CODEC_ID_HQ_HQA, "hq_hqa"},
    {AV_CODEC_ID_SCREENPRESSO, "screenpresso"},
    {AV_CODEC_ID_RSCC, "rscc"},
    {AV_CODEC_ID_Y41P, "y41p"},
    {AV_CODEC_ID_012V, "012v"},
    {AV_CODEC_ID_AYUV, "ayuv"},
    {AV_CODEC_ID_V308, "v308"},
    {AV_CODEC_ID_V408, "v408"},
    {AV_CODEC_ID_YUV4, "yuv4"},
    {AV_CODEC_ID_AVRN, "avrn"},
    {AV_CODEC_ID_SNOW, "snow"},
    {AV_CODEC_ID_CFHD, "cfhd"},
    {AV_CODEC_ID_TRUEMOTION2RT, "truemotion2rt"},
    {AV_CODEC_ID_M101, "m101"},
    {AV_CODEC_ID_MAGICYUV, "magicyuv"},
    {AV_CODEC_ID_YLC, "ylc"},
    {AV_CODEC_ID_SPEEDHQ, "speedhq"},
    {AV_CODEC_ID_FMVC, "fmvc"},
    {AV_CODEC_ID_SCPR, "scpr"},
    {AV_CODEC_ID_CLEARVIDEO, "clearvideo"},
    {AV_CODEC_ID_MSCC, "mscc"},
    {AV_CODEC_ID_SRGC, "srgc"},
    {AV_CODEC_ID_IMM4, "imm4"},
    {AV_CODEC_ID_PROSUMER, "prosumer"},
    {AV_CODEC_ID_MWSC, "mwsc"},
    {AV_CODEC_ID_WCMV, "wcmv"},
    {AV_CODEC_ID_RASC, "rasc"},
    {AV_CODEC_ID_HYMT, "hymt"},
    {AV_CODEC_ID_ARBC, "arbc"},
    {AV_CODEC_ID_AGM, "agm"},
    {AV_CODEC_ID_LSCR, "lscr"},
    {AV_CODEC_ID_VP4, "vp4"},
    {AV_CODEC_ID_IMM5, "imm5"},
    {AV_CODEC_ID_MVDV, "mvdv"},
    {AV_CODEC_ID_MVHA, "mvha"},
    {AV_CODEC_ID_MV30, "mv30"},
    {AV_CODEC_ID_NOTCHLC, "notchlc"},
};

// The listed decoders by name, as FFmpeg's whitelists take them.
const char* DecoderNames() {
    static const std::string names = [] {
        std::string list;
        for (const ListedCodec& codec : kListedCodecs) {
            if (!list.empty())
                list += ',';
            list += codec.decoder;
        }
        return list;
    }();
    return names.c_str();
}

// FFmpeg's decoder for a listed codec, null for any other.
const char* ListedDecoder(AVCodecID id) {
    for (const ListedCodec& codec : kListedCodecs)
        if (codec.id == id)
            return codec.decoder;
    return nullptr;
}

// FFmpeg's long name of a stream's codec, or where FFmpeg knows none its
// four-character code, the characters that cannot be shown as "?".
std::string NameOfCodec(const AVCodecParameters& par) {
    const AVCodecDescriptor* descriptor = FFmpeg().avcodec_descriptor_get(par.codec_id);
    if (descriptor && descriptor->long_name)
        return descriptor->long_name;
    std::string code;
    for (int shift = 0; shift < 32; shift += 8) {
        const char c = static_cast<char>((par.codec_tag >> shift) & 0xFF);
        code += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return code;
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
    AVPixelFormat formatAtOpen = AV_PIX_FMT_NONE; // the decoder's, from the header alone
    std::vector<ClipIndexEntry> index;
    ClipPositions positions; // packets are known by where they lie
    long long chunkHeadsRead = 0;
    // The first entry whose packet the file no longer holds (it shrank
    // since it was opened): it and those after fail at once from then on.
    std::atomic<int> gone{INT_MAX};
    int frameCount = 0;
    std::vector<bool> noPicture;         // by entry: its packet is known to give no picture
    bool learnKeys = false;              // the key frames are found as pictures are decoded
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
    int firstPicture = 0;    // the entry of the first picture decoding from the start gives
    long long packetsDecoded = 0;

    std::function<bool()> stop; // asked between packets: give up at once
    bool Stopped() const { return stop && stop(); }

    enum class Step { kOn, kGot, kPassed, kMissedKey, kFailed, kStopped };

    ClipFault Open(const char* path, std::string* codecName, QImage* first);
    ClipFault OpenInput(const std::string& name, std::string* codecName);
    ClipFault OpenCodec(std::string* codecName);
    bool StartCodec(const AVCodec* decoder);
    bool MakeIndex(int fd);
    void NotePalette(int entry, const AVPacket& from);
    void SetPalette(int entry, const uint8_t* colours);
    void KnowPaletteChanges(int fd);
    bool AddPalette(int entry);
    bool SeekTo(int key);
    Step Receive(int target);
    Step Feed(int entry, int target);
    Step Drain(int target);
    Step Run(int key, int target);
    // A read ended short of the packets indexed: those past the end the
    // file has now are gone.
    void NoteCut();
    // The packets of entries [from, to) gave no picture.
    void MarkNoPicture(int from, int to);
    // The last entry at or before this one whose packet gives a picture, as far as known.
    int WithPicture(int entry) const;
    bool Decode(int target);
    bool Picture(int n, QImage* image, QRegion* changed, const QRect& part);
};

ClipFault ClipDecoder::Impl::Open(const char* path, std::string* codecName, QImage* first) {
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
    if (LoadFFmpeg() == nullptr && MissingFFmpegLibrary() != nullptr) {
        ReportMissingFFmpeg(path);
        *codecName = MissingFFmpegLibrary();
        return ClipFault::kLibraryMissing;
    }
    if (LoadFFmpeg() == nullptr)
        return ClipFault::kDamaged; // a library without a call the decoder needs
    ClipFault fault = OpenInput(NameForFFmpeg(path, file.fd, checked), codecName);
    if (fault == ClipFault::kNone)
        fault = OpenCodec(codecName);
    if (fault != ClipFault::kNone)
        return fault;
    formatAtOpen = codec->pix_fmt;
    // The first frame must decode. Given a picture, the whole of it is made
    // (it is shown); otherwise one pixel of it is enough to convert.
    QRegion whole;
    QImage pixel;
    const bool wanted = first != nullptr;
    if (!MakeIndex(file.fd) ||
        !Picture(0, wanted ? first : &pixel, &whole, wanted ? QRect() : QRect(0, 0, 1, 1)))
        return ClipFault::kDamaged;
    // A decoder that reads the picture's size or format from the data
    // tells it; where that disagrees with the stream's header the clip is
    // damaged (decoding would work on pictures of the header's size).
    if (codec->width != width || codec->height != height ||
        (formatAtOpen != AV_PIX_FMT_NONE && frame->format != formatAtOpen))
        return ClipFault::kDamaged;
    firstPicture = decoded;
    KnowPaletteChanges(file.fd);
    return ClipFault::kNone;
}

ClipFault ClipDecoder::Impl::OpenInput(const std::string& name, std::string* codecName) {
    const AVInputFormat* avi = FFmpeg().av_find_input_format("avi");
    if (!avi)
        return ClipFault::kDamaged;
    FFmpegOptions options;
    if (!options.Set("format_whitelist", "avi") || !options.Set("protocol_whitelist", "file") ||
        !options.Set("codec_whitelist", DecoderNames()))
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
        *codecName = NameOfCodec(*video->codecpar);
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
        *codecName = NameOfCodec(*par);
        return ClipFault::kUnsupportedCodec;
    }
    frame.reset(FFmpeg().av_frame_alloc());
    spare.reset(FFmpeg().av_frame_alloc());
    packet.reset(FFmpeg().av_packet_alloc());
    if (!frame || !spare || !packet)
        return ClipFault::kDamaged;
    return StartCodec(decoder) ? ClipFault::kNone : ClipFault::kDamaged;
}

// A decoder in the state it has before its first packet. When no new one
// can be made, the one there was stays.
bool ClipDecoder::Impl::StartCodec(const AVCodec* decoder) {
    CodecContextPtr fresh(FFmpeg().avcodec_alloc_context3(decoder));
    if (!fresh ||
        FFmpeg().avcodec_parameters_to_context(fresh.get(), format->streams[stream]->codecpar) < 0)
        return false;
    fresh->pkt_timebase = timeBase;
    fresh->thread_count = 1; // decoding stays on the caller's thread
    FFmpegOptions options;
    if (!options.Set("codec_whitelist", DecoderNames()) ||
        FFmpeg().avcodec_open2(fresh.get(), decoder, options.Address()) < 0)
        return false;
    running = false;
    decoded = -1;
    FFmpeg().av_frame_unref(frame.get()); // it may hold the old decoder's buffers
    codec = std::move(fresh);
    return true;
}

// From the file's own index, or from one scan of a file that has none. The
// frames are the slots from the first packet to the end of the last, and
// the empty chunks the file's index lists after it.
bool ClipDecoder::Impl::MakeIndex(int fd) {
    const AVCodecDescriptor* descriptor =
        FFmpeg().avcodec_descriptor_get(format->streams[stream]->codecpar->codec_id);
    const bool intraOnly = descriptor && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY);
    int64_t trailing = 0;
    const bool indexed = TakeClipIndex(format.get(), stream, &index);
    if (indexed)
        trailing = CountTrailingEmptyChunks(fd, stream);
    // An index whose key frames cannot be true is scanned for them instead.
    if ((!indexed || !ClipIndexFlagsAreBelievable(index, intraOnly)) &&
        !ScanClipIndex(format.get(), fd, stream, intraOnly, &index, &chunkHeadsRead))
        return false;
    positions = ClipEntryPositions(index);
    // Where neither the index nor the parser told, the key frames decoding
    // finds are remembered.
    learnKeys = std::count_if(index.begin(), index.end(),
                              [](const ClipIndexEntry& e) { return e.key; }) == 1;
    noPicture.assign(index.size(), false);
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
    if (colours != nullptr && size >= AVPALETTE_SIZE)
        SetPalette(entry, colours);
}

void ClipDecoder::Impl::SetPalette(int entry, const uint8_t* colours) {
    auto at = palettes.begin();
    while (at != palettes.end() && at->entry < entry)
        ++at;
    if (at == palettes.end() || at->entry != entry)
        at = palettes.insert(at, PaletteChange{entry, {}});
    std::memcpy(at->colours.data(), colours, AVPALETTE_SIZE);
}

// The palette changes of the whole clip, read from the file: whatever
// frame is decoded first after a seek has the palette of its time. Each
// holds from the first packet after it.
void ClipDecoder::Impl::KnowPaletteChanges(int fd) {
    if (palettes.empty())
        return; // a clip without a palette
    std::array<uint8_t, AVPALETTE_SIZE> inForce = palettes.front().colours;
    size_t entry = 0;
    for (const ClipPaletteChunk& change : ReadPaletteChunks(fd, stream)) {
        while (entry < index.size() && index[entry].pos <= change.pos)
            ++entry;
        if (entry == 0)
            continue; // the reader gave it with the first packet
        if (entry >= index.size())
            break;
        for (int k = change.first; k < change.first + change.count; ++k)
            std::memcpy(inForce.data() + 4 * k, &change.colours[k], 4);
        SetPalette(static_cast<int>(entry), inForce.data());
    }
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
            return Step::kOn; // damaged data: no picture of this packet
        int entry = lastPicture + 1;
        if (drained) {
            // As if packets went on after the last: the pictures held back
            // are those of the last packets.
            entry = nextPacket + drainedPictures++ - ReorderDelay(codec.get());
        } else if (spare->pkt_dts != AV_NOPTS_VALUE) {
            const int sent = FindClipEntry(index, spare->pkt_dts);
            entry = sent >= 0 ? sent - ReorderDelay(codec.get()) : -1;
            // From the clip's start no picture comes before the first: a
            // delay kept from before the seek would place it there.
            if (sent >= 0 && runKey == 0 && lastPicture < 0 && entry < 0)
                entry = 0;
        }
        const bool leading = awaitingKey && ReorderDelay(codec.get()) > 0 && !spare->key_frame;
        if (entry < runKey || entry <= lastPicture || entry >= static_cast<int>(index.size()) ||
            leading) {
            FFmpeg().av_frame_unref(spare.get());
            continue;
        }
        awaitingKey = false;
        // A picture that stands alone, of a codec that does not reorder: a
        // seek may start at its packet. (Decoders that do not tell the
        // type of their pictures call every one a key frame.)
        if (learnKeys && ReorderDelay(codec.get()) == 0 && spare->key_frame &&
            spare->pict_type == AV_PICTURE_TYPE_I)
            index[entry].key = true;
        const bool first = lastPicture < 0;
        if (!first)
            MarkNoPicture(lastPicture + 1, entry);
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
    ++packetsDecoded;
    int rc = FFmpeg().avcodec_send_packet(codec.get(), packet.get());
    FFmpeg().av_packet_unref(packet.get());
    nextPacket = entry + 1;
    // A packet the decoder refuses gives no picture; the one before stands.
    return rc < 0 && rc != AVERROR(EAGAIN) ? Step::kOn : Receive(target);
}

// The end of the file: the decoder gives the pictures it still holds.
ClipDecoder::Impl::Step ClipDecoder::Impl::Drain(int target) {
    drained = true;
    drainedPictures = 0;
    if (FFmpeg().avcodec_send_packet(codec.get(), nullptr) < 0)
        return Step::kFailed;
    Step step = Receive(target);
    if (step != Step::kOn)
        return step;
    // All the decoder held is out: the packets after the last picture gave none.
    // (Those the file no longer holds gave nothing: they are gone, not empty.)
    if (lastPicture >= runKey)
        MarkNoPicture(lastPicture + 1, std::min<int>(gone, static_cast<int>(index.size())));
    return Step::kPassed;
}

void ClipDecoder::Impl::MarkNoPicture(int from, int to) {
    for (int entry = from; entry < to; ++entry)
        noPicture[entry] = true;
}

int ClipDecoder::Impl::WithPicture(int entry) const {
    while (entry > firstPicture && noPicture[entry])
        --entry;
    return entry;
}

// Decodes from the key frame `key` (or on from where the decoder is) until
// the picture of entry `target` comes out.
ClipDecoder::Impl::Step ClipDecoder::Impl::Run(int key, int target) {
    const bool onward = running && runKey <= target && lastPicture < target && nextPacket >= key;
    if (onward && drained) {
        // The end was read: the pictures still held are those of the last
        // slots, in order.
        const Step step = Receive(target);
        return step == Step::kOn ? Step::kPassed : step;
    }
    if (!onward && !SeekTo(key))
        return Step::kFailed;
    bool seeking = !onward;
    for (;;) {
        if (Stopped())
            return Step::kStopped; // where the decoder is stays known: it may go on
        // Past the last packet there is nothing of ours: what follows may
        // be a run of zeros that the reader would search byte by byte.
        if (nextPacket >= static_cast<int>(index.size()))
            return Drain(target);
        if (FFmpeg().av_read_frame(format.get(), packet.get()) < 0) {
            NoteCut();
            return Drain(target); // the end, or a read error
        }
        if (packet->stream_index != stream || packet->size == 0) {
            FFmpeg().av_packet_unref(packet.get()); // an empty chunk repeats the picture before
            continue;
        }
        if (packet->flags & AV_PKT_FLAG_CORRUPT) {
            FFmpeg().av_packet_unref(packet.get());
            NoteCut();
            return Drain(target); // cut short by the end of the file
        }
        // Known by where it lies: after a damaged chunk the reader's time
        // stamps no longer agree with the index.
        const int entry = FindClipEntryAt(positions, packet->pos);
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

void ClipDecoder::Impl::NoteCut() {
    const int64_t size = format->pb ? FFmpeg().avio_size(format->pb) : -1;
    if (size < 0)
        return;
    for (int entry = 0; entry < std::min<int>(gone, static_cast<int>(index.size())); ++entry)
        if (index[entry].pos + index[entry].size > size) {
            gone = entry;
            return;
        }
}

// Seeks to the key frame at or before the target and decodes forward. A
// picture that decoding from there cannot give (one that needs the group of
// pictures before) is decoded from the key frame before that one, and then
// from the clip's start.
bool ClipDecoder::Impl::Decode(int target) {
    if (target >= gone)
        return false; // the file no longer holds it: not looked for again
    target = WithPicture(target);
    if (decoded == target)
        return true;
    int key = target;
    while (!index[key].key)
        --key;
    bool renewed = false;
    for (int attempt = 0;; ++attempt) {
        const Step step = Run(key, target);
        if (step == Step::kGot)
            return true;
        if (step == Step::kStopped || target >= gone)
            return false;
        if (step == Step::kPassed && WithPicture(target) != target)
            return Decode(target); // its packet gave no picture: the one before stands
        running = false;           // the next run starts afresh
        if (key == 0 && !renewed) {
            // A decoder keeps some state across a flush (its reorder delay,
            // what it made of damaged headers): a fresh one gives what it
            // gave when the clip was opened, frame 0 at least.
            renewed = true;
            if (!StartCodec(codec->codec))
                return false;
            continue;
        }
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

bool ClipDecoder::Impl::Picture(int n, QImage* image, QRegion* changed, const QRect& part) {
    if (n < 0 || n >= frameCount)
        return false;
    // The slots before the first picture that decoding from the start gives
    // show that picture.
    const int target =
        std::max(ClipEntryAtOrBefore(index, index.front().timestamp + n), firstPicture);
    if (target < 0 || !Decode(target))
        return false;
    if (frame->width != width || frame->height != height || Stopped())
        return false;
    return converter.Convert(*frame, part, image, changed);
}

ClipDecoder::ClipDecoder() : impl_(std::make_unique<Impl>()) {}
ClipDecoder::~ClipDecoder() = default;

bool ClipDecoder::Open(const char* path, QImage* first) {
    impl_ = std::make_unique<Impl>();
    impl_->converter.CutOutBackground(cutOut_);
    impl_->stop = stop_;
    codecName_.clear();
    fault_ = impl_->Open(path, &codecName_, first);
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

bool ClipDecoder::DecodeFrame(int n, QImage* image, QRegion* changed, const QRect& part) {
    QRegion whole;
    return impl_->Picture(n, image, changed != nullptr ? changed : &whole, part);
}

long long ClipDecoder::PacketsDecoded() const {
    return impl_->packetsDecoded;
}

int ClipDecoder::FramesHeld() const {
    const int gone = impl_->gone;
    if (gone >= static_cast<int>(impl_->index.size()))
        return impl_->frameCount;
    return static_cast<int>(impl_->index[gone].timestamp - impl_->index.front().timestamp);
}

long long ClipDecoder::ChunkHeadsScanned() const {
    return impl_->chunkHeadsRead;
}

void ClipDecoder::CutOutBackground(bool on) {
    cutOut_ = on;
    impl_->converter.CutOutBackground(on);
}

void ClipDecoder::SetStopCheck(std::function<bool()> stop) {
    stop_ = std::move(stop);
    impl_->stop = stop_;
}
