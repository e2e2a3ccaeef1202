// The pictures of our clips, drawn as 8-bit palette indices (rows top-down):
// the demo clip's house at night, and the counter frames of the test clips,
// which show their own frame number so that it can be read back from the
// screen.
#pragma once

#include <cstdint>

#include "tools/clip_writer.h"

// --- Counter frames ----------------------------------------------------------
// A frame shows its number in binary as a row of cells across its top half
// (bit 0 on the left; lit cells white, others black) on a teal background,
// and an orange bar across its bottom half, so a picture shown upside down
// reads as no number at all. Every edge falls on a multiple of 4 pixels.
namespace counter {
constexpr int kWidth = 112;
constexpr int kHeight = 64;
constexpr int kBits = 8; // frames 0..255
constexpr int kCellLeft = 8;
constexpr int kCellStep = 12;
constexpr int kCellWidth = 8;
constexpr int kCellTop = 8;
constexpr int kCellBottom = 32;
constexpr int kBarLeft = 8;
constexpr int kBarRight = 104;
constexpr int kBarTop = 40;
constexpr int kBarBottom = 56;
constexpr uint32_t kBackground = 0x008080;
constexpr uint32_t kLit = 0xFFFFFF;
constexpr uint32_t kUnlit = 0x000000;
constexpr uint32_t kBar = 0xFF8000;
} // namespace counter

extern const uint32_t kCounterPalette[256]; // 0xRRGGBB
void DrawCounterFrame(int frame, uint8_t* pixels);
// A clip of `frames` counter frames.
ClipSpec CounterClip(ClipCodec codec, int frames, int rate, int keyInterval);

// --- The demo clip -------------------------------------------------------------
// A house under a night sky whose windows light up one by one, then go dark,
// in a loop of kHouseFrames frames; smoke rises and stars twinkle. Outside
// the scene's rounded frame is the background colour (palette index 0).
constexpr int kHouseWidth = 208;
constexpr int kHouseHeight = 120;
constexpr int kHouseFrames = 40;
constexpr int kHouseRate = 15;

extern const uint32_t kHousePalette[256];
void DrawHouseFrame(int frame, uint8_t* pixels);
