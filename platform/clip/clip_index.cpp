#include "platform/clip/clip_index.h"

#include <algorithm>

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

} // namespace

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
        index->push_back({e->timestamp, e->size, (e->flags & AVINDEX_KEYFRAME) != 0});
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
                index->push_back({ts, packet->size, (packet->flags & AV_PKT_FLAG_KEY) != 0});
                seen(static_cast<int>(index->size()) - 1, *packet);
            }
        }
        FFmpeg().av_packet_unref(packet.get());
        if (!rising)
            return false;
    }
    const bool allKeys =
        std::all_of(index->begin(), index->end(), [](const ClipIndexEntry& e) { return e.key; });
    if (allKeys && !intraOnly)
        for (ClipIndexEntry& e : *index)
            e.key = false;
    return Finish(index);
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
