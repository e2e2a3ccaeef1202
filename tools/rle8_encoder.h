// Our own BI_RLE8 encoder: FFmpeg decodes this format but has no encoder for it.
#pragma once

#include <cstdint>
#include <vector>

// Codes one 8-bit picture (rows top-down, `width` bytes each) as an RLE8
// bitmap, whose lines run bottom-up. Without `previous` every pixel is coded
// (a key frame); with it only the pixels that differ from `previous` are, the
// others skipped by delta codes (a delta frame).
std::vector<uint8_t> EncodeRle8(const uint8_t* pixels, const uint8_t* previous, int width,
                                int height);
