/*
 * Draws each picture from nothing but the frame number and the size, so frames can be made alone
 * and in any order. DrawFrame paints back to front: the bands cover every pixel, the shapes go
 * over them, and the number strip comes last so that no shape can hide it. The palette is built at
 * compile time from the same index constants that the drawing uses, so colours and pixels move
 * together if a range is changed.
 */
#include "bench/bench_pictures.h"

#include <array>
#include <cstdlib>

namespace bench {

namespace {

constexpr uint8_t kLitIndex = 1;
constexpr uint8_t kUnlitIndex = 2;
constexpr int kSkyFirst = 16; // 48 shades of sky, then 48 of ground
constexpr int kGroundFirst = 64;
constexpr int kShapeFirst = 128;

// Entries given no colour here (0, 3 to 15, 112 to 127) stay 0, which is black.
constexpr std::array<uint32_t, 256> MakePalette() {
    std::array<uint32_t, 256> p{};
    p[kLitIndex] = kNumberLit;
    p[kUnlitIndex] = kNumberUnlit;
    for (uint32_t i = 0; i < 48; ++i) {
        p[kSkyFirst + i] = (0x20 + i) << 16 | (0x40 + 2 * i) << 8 | (0x90 + 2 * i);
        p[kGroundFirst + i] = (0x30 + i) << 16 | (0x60 + i) << 8 | 0x20;
    }
    for (uint32_t i = 0; i < 128; ++i)
        p[kShapeFirst + i] = (0x80 + i) << 16 | (0xFF - i) << 8 | (i * 2);
    return p;
}

constexpr std::array<uint32_t, 256> kTable = MakePalette();

// A bouncing position in [0, span).
int Bounce(int t, int span) {
    // A span of 1 would make the period 0 and the remainder below a division by zero.
    if (span <= 1)
        return 0;
    int period = 2 * (span - 1);
    // With span 5 the period is 8: t = 6 gives p = 6, folded back to 2. t must not be negative, or
    // p would be too.
    int p = t % period;
    return p < span ? p : period - p;
}

void FillRect(uint8_t* pixels, int width, int height, int x, int y, int w, int h, uint8_t c) {
    // Only the start is clamped; the end still counts from the unclamped y, so a rectangle partly
    // outside is cut, not shifted.
    for (int row = y < 0 ? 0 : y; row < y + h && row < height; ++row)
        for (int col = x < 0 ? 0 : x; col < x + w && col < width; ++col)
            pixels[row * width + col] = c;
}

void FillDisc(uint8_t* pixels, int width, int height, int cx, int cy, int r, uint8_t c) {
    for (int row = cy - r; row <= cy + r; ++row) {
        if (row < 0 || row >= height)
            continue;
        for (int col = cx - r; col <= cx + r; ++col) {
            if (col < 0 || col >= width)
                continue;
            int dx = col - cx, dy = row - cy;
            if (dx * dx + dy * dy <= r * r)
                pixels[row * width + col] = c;
        }
    }
}

} // namespace

const uint32_t* Palette() {
    return kTable.data();
}

void DrawFrame(int frame, int width, int height, uint8_t* pixels) {
    // Sky and ground in bands of 8 rows.
    const int horizon = height * 2 / 3;
    for (int y = 0; y < height; ++y) {
        uint8_t c = y < horizon ? static_cast<uint8_t>(kSkyFirst + (y / 8) % 48)
                                : static_cast<uint8_t>(kGroundFirst + ((y - horizon) / 8) % 48);
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = c;
    }
    // Shapes that move at different speeds, so every frame differs in places.
    const int side = height / 6;
    for (int k = 0; k < 6; ++k) {
        int x = Bounce(frame * (k + 2), width - side);
        // Multiplied before dividing, to spread the rows evenly: at height 480 side is 80, and k =
        // 5 gives 12 + 1960 / 6 = 338.
        int y = kNumberStrip + 4 + k * (height - kNumberStrip - side) / 6;
        FillRect(pixels, width, height, x, y, side, side / 2,
                 static_cast<uint8_t>(kShapeFirst + (k * 20 + frame) % 128));
    }
    FillDisc(pixels, width, height, Bounce(frame * 3, width), Bounce(frame * 2, height), side / 2,
             static_cast<uint8_t>(kShapeFirst + (frame * 7) % 128));
    // The frame number, bit 0 on the left.
    for (int bit = 0; bit < kNumberBits; ++bit) {
        // Frame 5 lights cells 0 and 2; from 65536 on the numbers repeat.
        uint8_t c = (frame >> bit) & 1 ? kLitIndex : kUnlitIndex;
        FillRect(pixels, width, height, bit * kNumberCell, 0, kNumberCell, kNumberStrip, c);
    }
    // The rest of the strip is unlit, so the strip is the same whatever the width.
    FillRect(pixels, width, height, kNumberBits * kNumberCell, 0, width, kNumberStrip, kUnlitIndex);
}

} // namespace bench
