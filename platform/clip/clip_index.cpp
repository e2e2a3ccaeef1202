#include "platform/clip/clip_index.h"

#include <algorithm>

bool ReadClipIndex(AVFormatContext* format, int stream, std::vector<ClipIndexEntry>* index) {
    index->clear();
    PacketPtr packet(FFmpeg().av_packet_alloc());
    if (!packet)
        return false;
    bool complete = false;
    while (static_cast<int>(index->size()) < kClipMaxFrames) {
        int rc = FFmpeg().av_read_frame(format, packet.get());
        if (rc == AVERROR_EOF) {
            complete = true;
            break;
        }
        if (rc < 0)
            return false;
        if (packet->stream_index != stream) {
            FFmpeg().av_packet_unref(packet.get());
            continue;
        }
        if (packet->flags & AV_PKT_FLAG_CORRUPT) // cut short by the end of the file
            return false;
        int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (ts == AV_NOPTS_VALUE || (!index->empty() && ts <= index->back().timestamp))
            return false;
        index->push_back({ts, packet->duration > 0 ? packet->duration : 0, packet->size,
                          (packet->flags & AV_PKT_FLAG_KEY) != 0});
        FFmpeg().av_packet_unref(packet.get());
    }
    if (index->empty())
        return false;
    int64_t declared = format->streams[stream]->nb_frames;
    if (complete && declared > 0 && static_cast<int64_t>(index->size()) < declared)
        return false; // the file breaks off early
    // Decoding from the first packet reaches every frame before the first key frame.
    index->front().key = true;
    return true;
}

int FindClipEntry(const std::vector<ClipIndexEntry>& index, int64_t timestamp) {
    auto it =
        std::lower_bound(index.begin(), index.end(), timestamp,
                         [](const ClipIndexEntry& e, int64_t ts) { return e.timestamp < ts; });
    if (it == index.end() || it->timestamp != timestamp)
        return -1;
    return static_cast<int>(it - index.begin());
}
