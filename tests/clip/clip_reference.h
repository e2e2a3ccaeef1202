// FFmpeg's own decode of a clip, for comparing the clip decoder with.
#pragma once

#include <QImage>

#include <string>
#include <vector>

// Decodes the whole AVI file from its start, packet after packet, and gives
// the picture shown at each time slot from the first packet to the last:
// the i-th picture out is the i-th packet's, and an empty chunk's slot
// shows the picture before it. *packets is the number of packets.
std::vector<QImage> DecodeSlotsWithFFmpeg(const std::string& path, int* packets);

// The mean difference of two pictures of one size, over every colour
// channel of every pixel (0 to 255).
double MeanDifference(const QImage& a, const QImage& b);
