// The pictures of the benchmark clips, as 8-bit palette indices (rows
// top-down): a scene with moving shapes over banded sky and ground, so that
// RLE codes long runs and delta frames code only what moved. A strip along
// the top tells the frame number in binary, so that the frame a control
// shows can be read back from its pixels.
#pragma once

#include <cstdint>

namespace bench {

constexpr int kNumberBits = 16;
constexpr int kNumberCell = 16; // pixels per bit, across
constexpr int kNumberStrip = 8; // rows the strip takes, from the top
constexpr uint32_t kNumberLit = 0xFFFFFF;
constexpr uint32_t kNumberUnlit = 0x000000;

// 256 colours, 0xRRGGBB.
const uint32_t* Palette();

// width a multiple of 4, at least kNumberBits * kNumberCell.
void DrawFrame(int frame, int width, int height, uint8_t* pixels);

} // namespace bench
