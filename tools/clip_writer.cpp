/*
 * Turns a ClipSpec, whose draw callback paints palette pictures, into an AVI file. WriteClip
 * checks the spec, opens a ClipFile and hands it to one of three writers: our RLE8 encoder, plain
 * palette rows, or an FFmpeg encoder. Each writer first fills in the stream's codec parameters,
 * then writes the header, then one packet after another, and the order matters because the muxer
 * builds the header from those parameters. Frame numbers serve as timestamps throughout and
 * ClipFile converts them to the stream's time base. Failures travel up as false with the reason in
 * *error, and the trailer is written only after a writer has succeeded.
 */
#include "tools/clip_writer.h"

#include "tools/ffmpeg_ptrs.h"
#include "tools/rle8_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <memory>
#include <vector>

namespace {

using ffmpeg::CodecPtr;
using ffmpeg::FramePtr;
using ffmpeg::PacketPtr;
using FormatPtr = ffmpeg::OutputFormatPtr;

// av_strerror writes a generic text even for a code it does not know, so the caller gets a
// readable string either way.
std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Returns false in every case, so callers can write "return Fail(...)" or "rc >= 0 || Fail(...)".
// A null error just drops the text.
bool Fail(std::string* error, const std::string& what) {
    if (error)
        *error = what;
    return false;
}

// Copies bytes into freshly allocated, padded codec extradata.
bool SetExtradata(AVCodecParameters* par, const void* data, int size) {
    // FFmpeg may read a little past the end of extradata, so the zeroed padding must be there, yet
    // extradata_size leaves it out. The memory has to come from FFmpeg's allocator because the
    // codec parameters free it with FFmpeg's own call.
    par->extradata = static_cast<uint8_t*>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!par->extradata)
        return false;
    std::memcpy(par->extradata, data, size);
    par->extradata_size = size;
    return true;
}

// Turns palette indices into a frame of the encoder's pixel format.
void FillFrame(const ClipSpec& spec, const uint8_t* indices, AVFrame* frame) {
    for (int y = 0; y < spec.height; ++y) {
        // Rows of a frame can be longer than their pixels for alignment, so each is found through
        // linesize, while the indices are packed with no gap.
        uint8_t* row = frame->data[0] + static_cast<long>(y) * frame->linesize[0];
        for (int x = 0; x < spec.width; ++x) {
            // For example 0xFF8000 splits into r = 255, g = 128, b = 0. As RGB555 that is 31 << 10
            // | 16 << 5 | 0 = 0x7E00, stored as the bytes 00 7E.
            uint32_t rgb = spec.palette[indices[y * spec.width + x]];
            uint8_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
            if (frame->format == AV_PIX_FMT_BGR24) {
                row[3 * x] = b;
                row[3 * x + 1] = g;
                row[3 * x + 2] = r;
            } else if (frame->format == AV_PIX_FMT_RGB24) {
                row[3 * x] = r;
                row[3 * x + 1] = g;
                row[3 * x + 2] = b;
            } else { // RGB555, little-endian
                uint16_t v = static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                row[2 * x] = v & 0xFF;
                row[2 * x + 1] = v >> 8;
            }
        }
    }
}

// Owns the muxer and its output file. The calls must come in the order Open, filling in
// Stream()->codecpar, WriteHeader, the packets, Finish. If a step fails, destroying the object
// still closes the file and frees the context.
class ClipFile {
  public:
    bool Open(const char* path, const ClipSpec& spec, std::string* error) {
        rate_ = spec.rate;
        AVFormatContext* raw = nullptr;
        int rc = avformat_alloc_output_context2(&raw, nullptr, "avi", path);
        if (rc < 0 || !raw)
            return Fail(error, "no AVI muxer: " + ErrorText(rc));
        format_.reset(raw);
        stream_ = avformat_new_stream(format_.get(), nullptr);
        if (!stream_)
            return Fail(error, "cannot add a stream");
        // This is only a request: the muxer may choose another time base when the header is
        // written. That is why the packet methods convert to stream_->time_base instead of
        // assuming 1/rate.
        stream_->time_base = AVRational{1, spec.rate};
        rc = avio_open(&format_->pb, path, AVIO_FLAG_WRITE);
        if (rc < 0)
            return Fail(error, std::string("cannot create ") + path + ": " + ErrorText(rc));
        return true;
    }
    AVStream* Stream() { return stream_; }
    bool WriteHeader(std::string* error) {
        int rc = avformat_write_header(format_.get(), nullptr);
        return rc >= 0 || Fail(error, "cannot write the header: " + ErrorText(rc));
    }
    // Writes one frame's packet; its timestamps count frames.
    bool WritePacket(AVPacket* packet, int frame, std::string* error) {
        packet->stream_index = stream_->index;
        // Decoding and showing order are the same here, so both timestamps are equal. If the
        // stream's time base is 1/15 and the rate 15, frame 7 gets timestamp 7.
        packet->pts = packet->dts = av_rescale_q(frame, AVRational{1, rate_}, stream_->time_base);
        packet->duration = av_rescale_q(1, AVRational{1, rate_}, stream_->time_base);
        int rc = av_write_frame(format_.get(), packet);
        return rc >= 0 || Fail(error, "cannot write a frame: " + ErrorText(rc));
    }
    // Writes a packet of an encoder that reorders frames: its own timestamps,
    // which count frames, say where it goes.
    bool WriteReordered(AVPacket* packet, std::string* error) {
        packet->stream_index = stream_->index;
        // Converts pts, dts and duration together, so the encoder's gap between decoding and
        // showing time survives. Setting dts to pts here would put the packets out of order.
        av_packet_rescale_ts(packet, AVRational{1, rate_}, stream_->time_base);
        int rc = av_write_frame(format_.get(), packet);
        return rc >= 0 || Fail(error, "cannot write a frame: " + ErrorText(rc));
    }
    bool Finish(std::string* error) {
        // The trailer has to be written while the file is still open. avio_closep then sets pb to
        // null, which keeps the deleter of format_ from closing the file a second time.
        int rc = av_write_trailer(format_.get());
        if (rc < 0)
            return Fail(error, "cannot finish the file: " + ErrorText(rc));
        rc = avio_closep(&format_->pb);
        return rc >= 0 || Fail(error, "cannot close the file: " + ErrorText(rc));
    }

  private:
    int rate_ = 15;
    FormatPtr format_;
    // Belongs to format_ and is freed with it.
    AVStream* stream_ = nullptr;
};

bool WriteRle8(ClipFile& file, const ClipSpec& spec, std::string* error) {
    AVCodecParameters* par = file.Stream()->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = AV_CODEC_ID_MSRLE;
    par->codec_tag = 1; // BI_RLE8
    par->width = spec.width;
    par->height = spec.height;
    par->bits_per_coded_sample = 8;
    // The palette follows the bitmap header, as blue, green, red, 0.
    uint8_t palette[256 * 4];
    for (int i = 0; i < 256; ++i) {
        palette[4 * i] = spec.palette[i] & 0xFF;
        palette[4 * i + 1] = (spec.palette[i] >> 8) & 0xFF;
        palette[4 * i + 2] = (spec.palette[i] >> 16) & 0xFF;
        palette[4 * i + 3] = 0;
    }
    if (!SetExtradata(par, palette, sizeof palette))
        return Fail(error, "out of memory");
    if (!file.WriteHeader(error))
        return false;

    const size_t size = static_cast<size_t>(spec.width) * spec.height;
    // Frame 0 is a key frame whatever the interval, since 0 % keyInterval is 0, so previous is not
    // used before a real picture has been swapped into it.
    std::vector<uint8_t> picture(size), previous(size);
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        return Fail(error, "out of memory");
    for (int n = 0; n < spec.frames; ++n) {
        spec.draw(n, picture.data());
        // With a keyInterval of 10, frames 0, 10, 20 and so on are coded whole, from a null
        // previous picture. The others are coded against the picture just before them.
        bool key = n % spec.keyInterval == 0;
        std::vector<uint8_t> coded =
            EncodeRle8(picture.data(), key ? nullptr : previous.data(), spec.width, spec.height);
        if (av_new_packet(packet.get(), static_cast<int>(coded.size())) < 0)
            return Fail(error, "out of memory");
        std::memcpy(packet->data, coded.data(), coded.size());
        if (key)
            packet->flags |= AV_PKT_FLAG_KEY;
        if (!file.WritePacket(packet.get(), n, error))
            return false;
        // Also resets the packet's flags, so a key frame's mark does not carry over to the delta
        // frame after it.
        av_packet_unref(packet.get());
        // Keeps this picture as the base of the next delta without copying it. The older picture
        // that lands in the other buffer is drawn over next time round.
        previous.swap(picture);
    }
    // Numbering goes on from the last real frame: 40 frames and a tail of 3 give empty packets 40,
    // 41 and 42, none marked as key frames.
    for (int n = spec.frames; n < spec.frames + spec.emptyTail; ++n) {
        if (av_new_packet(packet.get(), 0) < 0)
            return Fail(error, "out of memory");
        if (!file.WritePacket(packet.get(), n, error))
            return false;
        av_packet_unref(packet.get());
    }
    return true;
}

// Uncompressed palette pictures of 8 or 4 bits a pixel, written as they are:
// rows bottom-up, each padded to 4 bytes, the palette after the bitmap header.
bool WritePalettePictures(ClipFile& file, const ClipSpec& spec, int bits, std::string* error) {
    AVCodecParameters* par = file.Stream()->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = AV_CODEC_ID_RAWVIDEO;
    par->codec_tag = 0; // BI_RGB
    par->format = AV_PIX_FMT_PAL8;
    par->width = spec.width;
    par->height = spec.height;
    par->bits_per_coded_sample = bits;
    const int colours = 1 << bits;
    // The palette as blue, green, red, 0, then the muxer's bottom-up marker.
    static const char kBottomUp[] = "BottomUp";
    // The vector starts zeroed, which supplies the fourth byte of each colour. sizeof counts the
    // marker's closing NUL, which is part of what the muxer compares, so 4-bit extradata is 16 * 4
    // + 9 = 73 bytes.
    std::vector<uint8_t> extradata(colours * 4 + sizeof kBottomUp);
    for (int i = 0; i < colours; ++i) {
        extradata[4 * i] = spec.palette[i] & 0xFF;
        extradata[4 * i + 1] = (spec.palette[i] >> 8) & 0xFF;
        extradata[4 * i + 2] = (spec.palette[i] >> 16) & 0xFF;
    }
    std::memcpy(extradata.data() + colours * 4, kBottomUp, sizeof kBottomUp);
    if (!SetExtradata(par, extradata.data(), static_cast<int>(extradata.size())))
        return Fail(error, "out of memory");
    if (!file.WriteHeader(error))
        return false;

    // Rounds the row's bits up to whole 32-bit units. A width of 20 at 4 bits is 80 bits, so (80 +
    // 31) / 32 * 4 = 12 bytes, of which the pixels use 10.
    const int stride = (spec.width * bits + 31) / 32 * 4;
    std::vector<uint8_t> picture(static_cast<size_t>(spec.width) * spec.height);
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        return Fail(error, "out of memory");
    for (int n = 0; n < spec.frames; ++n) {
        spec.draw(n, picture.data());
        if (av_new_packet(packet.get(), stride * spec.height) < 0)
            return Fail(error, "out of memory");
        // A new packet's data is not initialised. The 4-bit branch ORs its halves into the row,
        // and the padding bytes are written nowhere else.
        std::memset(packet->data, 0, packet->size);
        for (int y = 0; y < spec.height; ++y) {
            const uint8_t* in = picture.data() + static_cast<size_t>(y) * spec.width;
            // The picture's top row goes last: with a height of 64, y = 0 lands in row 63.
            uint8_t* row = packet->data + static_cast<size_t>(spec.height - 1 - y) * stride;
            for (int x = 0; x < spec.width; ++x) {
                // At 4 bits the mask keeps an index from spilling into its neighbour's half: 18
                // becomes 2. The left pixel takes the high half, so indices 5 and 9 make the byte
                // 0x59.
                const uint8_t index = in[x] & (colours - 1);
                if (bits == 8)
                    row[x] = index;
                else
                    row[x / 2] |= x % 2 == 0 ? index << 4 : index;
            }
        }
        // Each picture stands alone, so every frame is a key frame and spec.keyInterval plays no
        // part.
        packet->flags |= AV_PKT_FLAG_KEY;
        if (!file.WritePacket(packet.get(), n, error))
            return false;
        av_packet_unref(packet.get());
    }
    return true;
}

// Gives AV_CODEC_ID_NONE for codecs that have their own writer here and for Named, whose encoder
// is looked up by name.
AVCodecID EncoderOf(ClipCodec codec) {
    switch (codec) {
    case ClipCodec::Raw:
        return AV_CODEC_ID_RAWVIDEO;
    case ClipCodec::Video1:
        return AV_CODEC_ID_MSVIDEO1;
    case ClipCodec::Cinepak:
        return AV_CODEC_ID_CINEPAK;
    case ClipCodec::Rle8:
    case ClipCodec::Pal8:
    case ClipCodec::Pal4:
    case ClipCodec::Named:
        break;
    }
    return AV_CODEC_ID_NONE;
}

// For Named the result is only a placeholder, which WriteEncoded replaces with a format from the
// encoder's list.
AVPixelFormat InputFormatOf(ClipCodec codec) {
    switch (codec) {
    case ClipCodec::Raw:
        return AV_PIX_FMT_BGR24;
    case ClipCodec::Cinepak:
        return AV_PIX_FMT_RGB24;
    default:
        return AV_PIX_FMT_RGB555LE;
    }
}

// Everything but RLE8 goes through FFmpeg's own encoders.
bool WriteEncoded(ClipFile& file, const ClipSpec& spec, std::string* error) {
    bool raw = spec.codec == ClipCodec::Raw;
    bool named = spec.codec == ClipCodec::Named;
    const AVCodec* codec = named ? avcodec_find_encoder_by_name(spec.encoder ? spec.encoder : "")
                                 : avcodec_find_encoder(EncoderOf(spec.codec));
    if (!codec)
        return Fail(error, "no encoder");
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context)
        return Fail(error, "out of memory");
    context->width = spec.width;
    context->height = spec.height;
    context->pix_fmt = InputFormatOf(spec.codec);
    if (named) {
        // The list may be null. The YUV420P fallback then also keeps the next check from indexing
        // it, since PAL8 can only have come from a real list. Such a list ends with
        // AV_PIX_FMT_NONE, so entry 1 can be read.
        context->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
        // Its first format other than 8-bit palette, which no conversion makes.
        if (context->pix_fmt == AV_PIX_FMT_PAL8 && codec->pix_fmts[1] != AV_PIX_FMT_NONE)
            context->pix_fmt = codec->pix_fmts[1];
        context->max_b_frames = spec.bFrames;
    }
    // One tick is one frame, so a frame's pts is simply its number, and drain can read that number
    // back from the packet.
    context->time_base = AVRational{1, spec.rate};
    context->framerate = AVRational{spec.rate, 1};
    context->gop_size = spec.keyInterval;
    context->keyint_min = spec.keyInterval;
    int rc = avcodec_open2(context.get(), codec, nullptr);
    if (rc < 0)
        return Fail(error, "cannot open the encoder: " + ErrorText(rc));
    AVCodecParameters* par = file.Stream()->codecpar;
    // Must follow avcodec_open2, because opening an encoder can fill in extradata and other
    // settings the header needs.
    if (avcodec_parameters_from_context(par, context.get()) < 0)
        return Fail(error, "out of memory");
    if (raw) {
        // Classic players read uncompressed rows bottom-up; this marker makes
        // the muxer store a positive height. We hand it the rows reversed.
        par->codec_tag = 0;
        par->bits_per_coded_sample = 24;
        static const char kBottomUp[] = "BottomUp";
        if (!SetExtradata(par, kBottomUp, sizeof kBottomUp))
            return Fail(error, "out of memory");
    }
    if (!file.WriteHeader(error))
        return false;

    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    if (!frame || !packet)
        return Fail(error, "out of memory");
    frame->format = context->pix_fmt;
    frame->width = spec.width;
    frame->height = spec.height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return Fail(error, "out of memory");
    std::vector<uint8_t> picture(static_cast<size_t>(spec.width) * spec.height);
    // Encoders of other pixel formats get the pictures converted from BGR24.
    FramePtr rgb;
    std::unique_ptr<SwsContext, void (*)(SwsContext*)> converter(nullptr, sws_freeContext);
    // FillFrame can write these three formats itself. For others it draws into rgb, and the
    // converter, at equal size, changes only the pixel format. A null converter later tells the
    // loop to draw straight into frame.
    const AVPixelFormat given = context->pix_fmt;
    if (given != AV_PIX_FMT_BGR24 && given != AV_PIX_FMT_RGB24 && given != AV_PIX_FMT_RGB555LE) {
        rgb.reset(av_frame_alloc());
        if (!rgb)
            return Fail(error, "out of memory");
        rgb->format = AV_PIX_FMT_BGR24;
        rgb->width = spec.width;
        rgb->height = spec.height;
        converter.reset(sws_getContext(spec.width, spec.height, AV_PIX_FMT_BGR24, spec.width,
                                       spec.height, given, SWS_POINT, nullptr, nullptr, nullptr));
        if (av_frame_get_buffer(rgb.get(), 0) < 0 || !converter)
            return Fail(error, "cannot convert pictures for the encoder");
    }

    // One frame sent may yield no packet, one or several, so this reads until the encoder wants
    // more input (EAGAIN) or, once flushing, has nothing left (EOF). An EOF before flushing counts
    // as an error.
    auto drain = [&](bool flushing) {
        for (;;) {
            int got = avcodec_receive_packet(context.get(), packet.get());
            if (got == AVERROR(EAGAIN) || (flushing && got == AVERROR_EOF))
                return true;
            if (got < 0)
                return Fail(error, "encoding failed: " + ErrorText(got));
            int n = static_cast<int>(packet->pts);
            bool ok = spec.bFrames > 0 ? file.WriteReordered(packet.get(), error)
                                       : file.WritePacket(packet.get(), n, error);
            av_packet_unref(packet.get());
            if (!ok)
                return false;
        }
    };

    for (int n = 0; n < spec.frames; ++n) {
        // The encoder may still hold a reference to the last picture's buffer. This gives us a
        // separate buffer in that case, so drawing does not change a picture still being encoded.
        if (av_frame_make_writable(frame.get()) < 0)
            return Fail(error, "out of memory");
        spec.draw(n, picture.data());
        if (!converter) {
            FillFrame(spec, picture.data(), frame.get());
        } else {
            FillFrame(spec, picture.data(), rgb.get());
            sws_scale(converter.get(), rgb->data, rgb->linesize, 0, spec.height, frame->data,
                      frame->linesize);
        }
        frame->pts = n;
        // Forces a key frame at each multiple of keyInterval and leaves the type of the others to
        // the encoder.
        frame->pict_type = n % spec.keyInterval == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        if (raw) {
            // Hand the encoder the rows from the bottom up.
            AVFrame* flipped = av_frame_clone(frame.get());
            if (!flipped)
                return Fail(error, "out of memory");
            FramePtr hold(flipped);
            // The clone shares the pixels but has its own pointers, so frame itself stays top-down
            // for the next drawing. With 64 rows of 336 bytes, data moves on by 63 * 336 = 21168
            // and the step becomes -336, so reading onwards climbs the picture.
            flipped->data[0] += static_cast<long>(spec.height - 1) * flipped->linesize[0];
            flipped->linesize[0] = -flipped->linesize[0];
            rc = avcodec_send_frame(context.get(), flipped);
        } else {
            rc = avcodec_send_frame(context.get(), frame.get());
        }
        if (rc < 0)
            return Fail(error, "encoding failed: " + ErrorText(rc));
        // Taking the packets after each frame keeps the encoder from refusing the next one because
        // its output is full.
        if (!drain(false))
            return false;
    }
    // A null frame tells the encoder that the input is over, so it releases pictures it held back.
    // No frame may be sent after it.
    if (avcodec_send_frame(context.get(), nullptr) < 0)
        return Fail(error, "encoding failed");
    return drain(true);
}

} // namespace

bool WriteClip(const char* path, const ClipSpec& spec, std::string* error) {
    // Encoders' chatter is no news, and errors come back in *error; the
    // caller's log level is put back afterwards.
    struct QuietLog {
        // Set before the constructor's body runs, so it holds the caller's level. The level is
        // global to the process, and the destructor restores it on each return path.
        int before = av_log_get_level();
        QuietLog() { av_log_set_level(AV_LOG_ERROR); }
        ~QuietLog() { av_log_set_level(before); }
    } quiet;
    // Runs before the file is created, so a bad spec leaves nothing on disk. Video-1 and Cinepak
    // code blocks of 4x4 pixels, hence the multiples of 4: 112x64 passes, 110x64 does not. rate
    // and keyInterval are used as divisors, so zero must not get through.
    if (spec.width <= 0 || spec.height <= 0 || spec.width % 4 != 0 || spec.height % 4 != 0 ||
        spec.frames <= 0 || spec.rate <= 0 || spec.keyInterval <= 0 || !spec.palette || !spec.draw)
        return Fail(error, "bad clip description");
    ClipFile file;
    // From here on a failure closes the file but does not delete it.
    if (!file.Open(path, spec, error))
        return false;
    bool ok;
    if (spec.codec == ClipCodec::Rle8)
        ok = WriteRle8(file, spec, error);
    else if (spec.codec == ClipCodec::Pal8 || spec.codec == ClipCodec::Pal4)
        ok = WritePalettePictures(file, spec, spec.codec == ClipCodec::Pal8 ? 8 : 4, error);
    else
        ok = WriteEncoded(file, spec, error);
    // Finish is skipped after a failed writer, so the writer's own message stays in *error.
    return ok && file.Finish(error);
}
