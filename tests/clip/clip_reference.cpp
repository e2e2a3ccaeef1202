/*
 * Runs a whole AVI through FFmpeg alone and lays the pictures out by time slot, so that tests can
 * hold another decoder's frames against them. Packets go in by file order, the decoder is drained,
 * and pictures are then paired with packet times by position. A failure to open, to set up the
 * decoder or to pair them is reported to the running test and gives an empty list.
 */
#include "tests/clip/clip_reference.h"

#include "tools/ffmpeg_ptrs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Source and target sizes are equal, so the scaler only converts colours. A failed conversion
// gives a null image, which still takes its place in the list and keeps the pairing by position.
QImage ToImage(const AVFrame* frame) {
    QImage image(frame->width, frame->height, QImage::Format_RGB32);
    ffmpeg::ScalerPtr scaler(sws_getContext(
        frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
        frame->height, AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr));
    uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int stride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    if (!scaler || sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, dst,
                             stride) != frame->height)
        return QImage();
    return image;
}

} // namespace

std::vector<QImage> DecodeSlotsWithFFmpeg(const std::string& path, int* packets) {
    av_log_set_level(AV_LOG_QUIET);
    std::vector<QImage> bySlot;
    *packets = 0;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), av_find_input_format("avi"), nullptr) < 0) {
        ADD_FAILURE() << "FFmpeg cannot open " << path;
        return bySlot;
    }
    ffmpeg::InputFormatPtr format(raw);
    const int stream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) {
        ADD_FAILURE() << "no video in " << path;
        return bySlot;
    }
    const AVCodecParameters* par = raw->streams[stream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    ffmpeg::CodecPtr codec(avcodec_alloc_context3(decoder));
    ffmpeg::PacketPtr packet(av_packet_alloc());
    ffmpeg::FramePtr frame(av_frame_alloc());
    if (!decoder || !codec || avcodec_parameters_to_context(codec.get(), par) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        ADD_FAILURE() << "FFmpeg cannot decode " << path;
        return bySlot;
    }
    std::vector<int64_t> times; // of the packets, in file order
    std::vector<QImage> pictures;
    // One packet may bring no picture or several, since B-frames are held back for reordering, so
    // this takes whatever is ready.
    auto receive = [&] {
        while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
            pictures.push_back(ToImage(frame.get()));
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(raw, packet.get()) >= 0) {
        // Empty chunks are not sent: they bring no picture, and their slots are filled from the
        // gaps between times.
        if (packet->stream_index == stream && packet->size > 0) {
            times.push_back(packet->dts);
            EXPECT_GE(avcodec_send_packet(codec.get(), packet.get()), 0);
            receive();
        }
        av_packet_unref(packet.get());
    }
    // A null packet starts the drain; without it the pictures still held back would be missing
    // from the count.
    avcodec_send_packet(codec.get(), nullptr);
    receive();
    *packets = static_cast<int>(times.size());
    EXPECT_EQ(pictures.size(), times.size()) << "pictures and packets of " << path;
    if (times.empty() || pictures.size() != times.size())
        return bySlot;
    size_t shown = 0;
    // With packets at 0, 3 and 6, slots 0 to 2 show the first picture, 3 to 5 the second and 6 the
    // third.
    for (int64_t t = times.front(); t <= times.back(); ++t) {
        while (shown + 1 < times.size() && times[shown + 1] <= t)
            ++shown;
        bySlot.push_back(pictures[shown]);
    }
    return bySlot;
}

double MeanDifference(const QImage& a, const QImage& b) {
    // Far above 255, the largest real mean, so pictures of different sizes never pass as close.
    if (a.size() != b.size())
        return 1e9;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    long long sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) +
                   std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return static_cast<double>(sum) / (3.0 * x.width() * x.height());
}
