/*
 * Draws two animations into 8-bit buffers that hold one palette index per pixel. A frame depends
 * on its number alone, so frames can be drawn in any order and a repeated number gives the same
 * bytes. Shapes are painted from back to front, each covering what lies under it, so the order of
 * the drawing calls is part of the picture. The caller provides width times height bytes, row
 * after row without padding.
 */
#include "tools/clip_pictures.h"

#include <cstring>

namespace {

// --- drawing on an 8-bit canvas -----------------------------------------------

struct Canvas {
    uint8_t* pixels;
    int width;
    int height;

    // Points outside the canvas are dropped, so shapes may hang over its edges.
    void Put(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[y * width + x] = c;
    }
    uint8_t At(int x, int y) const { return pixels[y * width + x]; }
    // Right and bottom are exclusive: top y and bottom y + 1 fill one row, and an empty range
    // draws nothing.
    void Fill(int left, int top, int right, int bottom, uint8_t c) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                Put(x, y, c);
    }
    // The rim counts as inside, so radius 2 is 5 pixels across the middle.
    void Disc(int cx, int cy, int r, uint8_t c) {
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    Put(x, y, c);
    }
};

// --- counter frames -------------------------------------------------------------

enum : uint8_t { kCounterBackground, kCounterLit, kCounterUnlit, kCounterBar };

} // namespace

// The order must follow the kCounter values above, which index this table; the remaining entries
// are zero.
const uint32_t kCounterPalette[256] = {counter::kBackground, counter::kLit, counter::kUnlit,
                                       counter::kBar};

void DrawCounterFrame(int frame, uint8_t* pixels) {
    using namespace counter;
    Canvas canvas{pixels, kWidth, kHeight};
    canvas.Fill(0, 0, kWidth, kHeight, kCounterBackground);
    for (int bit = 0; bit < kBits; ++bit) {
        int left = kCellLeft + bit * kCellStep;
        // Each cell shows one bit of the frame number, the lowest at kCellLeft: frame 5 (binary
        // 101) lights bits 0 and 2. Numbers that differ only above kBits look the same.
        uint8_t c = (frame >> bit) & 1 ? kCounterLit : kCounterUnlit;
        canvas.Fill(left, kCellTop, left + kCellWidth, kCellBottom, c);
    }
    canvas.Fill(kBarLeft, kBarTop, kBarRight, kBarBottom, kCounterBar);
}

ClipSpec CounterClip(ClipCodec codec, int frames, int rate, int keyInterval) {
    return {.codec = codec,
            .width = counter::kWidth,
            .height = counter::kHeight,
            .frames = frames,
            .rate = rate,
            .keyInterval = keyInterval,
            .palette = kCounterPalette,
            .draw = DrawCounterFrame};
}

// --- the house ---------------------------------------------------------------------

namespace {

// Each value is a position in kHousePalette, so the two must change together. Entry 12 of the
// table has no name here.
enum : uint8_t {
    kKey = 0,
    kSky0 = 1, // 8 bands, darkest at the top
    kStar = 9,
    kStarDim = 10,
    kMoon = 11,
    kGround = 13,
    kGroundLight = 14,
    kPath = 15,
    kWall = 16,
    kWallShade = 17,
    kRoof = 18,
    kRoofDark = 19,
    kWindowDark = 20,
    kWindowLit = 21,
    kWindowGlow = 22,
    kFrame = 23,
    kDoor = 24,
    kChimney = 25,
    kSmoke = 26,
    kSmokeLight = 27,
    kKnob = 28,
    kOutline = 29,
    kLampOff = 30,
};

constexpr int kHorizon = 92;

bool InsideRoundedFrame(int x, int y) {
    const int left = 2, top = 2, right = kHouseWidth - 3, bottom = kHouseHeight - 3, r = 14;
    if (x < left || x > right || y < top || y > bottom)
        return false;
    // Moves the point to the nearest spot of the inner rectangle that holds the corner centres,
    // then measures the distance. Corner (2, 2) goes to (16, 16): 196 + 196 is over 196, so
    // outside. Edge point (2, 16) has just 196 and is inside.
    int cx = x < left + r ? left + r : (x > right - r ? right - r : x);
    int cy = y < top + r ? top + r : (y > bottom - r ? bottom - r : y);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

void DrawSky(Canvas& c, int frame) {
    for (int y = 0; y < kHorizon; ++y) {
        // Row 0 gives band 0 and row 91 gives 728 / 92 = 7, so the index never passes the eighth
        // sky colour.
        uint8_t band = static_cast<uint8_t>(kSky0 + y * 8 / kHorizon);
        c.Fill(0, y, kHouseWidth, y + 1, band);
    }
    static const int kStars[][2] = {{18, 14},  {40, 28},  {62, 10},  {86, 22},  {110, 8},
                                    {128, 30}, {24, 44},  {150, 16}, {196, 40}, {72, 40},
                                    {100, 36}, {182, 60}, {14, 64},  {140, 48}};
    int j = 0;
    for (const auto& s : kStars) {
        // Each star is dim for 5 frames out of 20, shifted by its number: star 0 in frames 0 to 4,
        // star 1 in 15 to 19.
        bool dim = (frame / 5 + j) % 4 == 0;
        c.Put(s[0], s[1], dim ? kStarDim : kStar);
        if (!dim && j % 3 == 0) { // the brighter ones sparkle
            c.Put(s[0] - 1, s[1], kStarDim);
            c.Put(s[0] + 1, s[1], kStarDim);
            c.Put(s[0], s[1] - 1, kStarDim);
            c.Put(s[0], s[1] + 1, kStarDim);
        }
        ++j;
    }
    // A crescent moon: a disc less a disc shifted towards the lower left.
    const int mx = 170, my = 24, r = 11;
    for (int y = my - r; y <= my + r; ++y)
        for (int x = mx - r; x <= mx + r; ++x) {
            bool inMoon = (x - mx) * (x - mx) + (y - my) * (y - my) <= r * r;
            int sx = mx - 6, sy = my + 3;
            bool inShadow = (x - sx) * (x - sx) + (y - sy) * (y - sy) <= r * r;
            if (inMoon && !inShadow)
                c.Put(x, y, kMoon);
        }
}

void DrawGround(Canvas& c) {
    c.Fill(0, kHorizon, kHouseWidth, kHouseHeight, kGround);
    // The start shifts from row to row, which breaks up the columns: row 92 starts at x = 6, row
    // 95 at 5.
    for (int y = kHorizon; y < kHouseHeight; y += 3)
        for (int x = (y * 7) % 11; x < kHouseWidth; x += 11)
            c.Put(x, y, kGroundLight);
    // The path from the door widens towards the viewer.
    for (int y = kHorizon; y < kHouseHeight; ++y) {
        // Half the width grows by one every two rows: 4 at row 92, 5 at row 94.
        int half = 4 + (y - kHorizon) / 2;
        c.Fill(88 - half, y, 88 + half, y + 1, kPath);
    }
}

void DrawWindow(Canvas& c, int left, int top, int w, int h, bool lit) {
    // The frame reaches one pixel beyond the given size on every side. The pane covers its middle,
    // and the bars come last so that they cross the glow too.
    c.Fill(left - 1, top - 1, left + w + 1, top + h + 1, kFrame);
    c.Fill(left, top, left + w, top + h, lit ? kWindowLit : kWindowDark);
    if (lit) { // a warm edge inside the frame
        c.Fill(left, top + h - 2, left + w, top + h, kWindowGlow);
    }
    c.Fill(left + w / 2, top, left + w / 2 + 1, top + h, kFrame);
    c.Fill(left, top + h / 2, left + w, top + h / 2 + 1, kFrame);
}

void DrawSmoke(Canvas& c, int frame) {
    const int chimneyX = 118, chimneyTop = 22;
    for (int puff = 0; puff < 4; ++puff) {
        // Four puffs follow each other 5 frames apart, and the smoke repeats every 20 frames.
        int phase = (frame + puff * 5) % 20;
        // At phase 19 the centre is at 20 - 28 = -8 with radius 5, wholly above the picture, so
        // the jump back to the chimney is not seen.
        int y = chimneyTop - 2 - phase * 3 / 2;
        int x = chimneyX + phase / 2;
        int r = 2 + phase / 5;
        c.Disc(x, y, r, phase < 8 ? kSmokeLight : kSmoke);
    }
}

// lit counts the lights that are on, 0 to 7; each comparison below switches on one more.
void DrawHouse(Canvas& c, int lit) {
    const int left = 52, right = 124, wallTop = 48, base = 94;
    // Chimney behind the roof.
    c.Fill(112, 24, 124, 44, kChimney);
    c.Fill(110, 22, 126, 26, kOutline);
    // Walls with a shaded right side.
    c.Fill(left, wallTop, right, base, kWall);
    c.Fill(right - 8, wallTop, right, base, kWallShade);
    // The roof: a triangle from the eaves to the ridge.
    const int ridgeX = 88, ridgeY = 18, eaves = wallTop + 2;
    for (int y = ridgeY; y < eaves; ++y) {
        // Widens from 0 at the ridge to 31 * 44 / 32 = 42 in the last row, where the eaves line
        // then covers it.
        int half = (y - ridgeY) * 44 / (eaves - ridgeY);
        c.Fill(ridgeX - half, y, ridgeX + half + 1, y + 1, kRoof);
        c.Put(ridgeX - half, y, kRoofDark);
        c.Put(ridgeX + half, y, kRoofDark);
    }
    c.Fill(ridgeX - 44, eaves - 2, ridgeX + 45, eaves, kRoofDark);
    // Windows in the order they light up.
    DrawWindow(c, 60, 74, 14, 12, lit >= 1);  // ground floor left
    DrawWindow(c, 102, 74, 14, 12, lit >= 2); // ground floor right
    DrawWindow(c, 58, 54, 12, 12, lit >= 3);  // first floor
    DrawWindow(c, 82, 54, 12, 12, lit >= 4);
    DrawWindow(c, 106, 54, 12, 12, lit >= 5);
    // The round attic window.
    c.Disc(ridgeX, 36, 6, kFrame);
    // One pixel smaller than the disc before it, which leaves a ring as the frame.
    c.Disc(ridgeX, 36, 5, lit >= 6 ? kWindowLit : kWindowDark);
    c.Fill(ridgeX, 31, ridgeX + 1, 42, kFrame);
    c.Fill(ridgeX - 5, 36, ridgeX + 6, 37, kFrame);
    // Door and its lamp, the last to come on.
    c.Fill(81, 72, 95, base, kFrame);
    c.Fill(82, 73, 94, base, kDoor);
    c.Put(91, 84, kKnob);
    c.Disc(98, 70, 2, lit >= 7 ? kWindowLit : kLampOff);
    if (lit >= 7) {
        c.Put(98, 66, kWindowGlow);
        c.Put(102, 70, kWindowGlow);
        c.Put(94, 70, kWindowGlow);
    }
}

int LitWindows(int frame) {
    // Dark at both ends. Frames 4 to 7 give 1, one more follows every 4 frames, frame 28 reaches
    // 7, and the cap holds it there through frame 35.
    if (frame < 4 || frame >= 36)
        return 0;
    int lit = (frame - 4) / 4 + 1;
    return lit > 7 ? 7 : lit;
}

} // namespace

const uint32_t kHousePalette[256] = {
    0xFF00FF, // background outside the scene
    0x0B1030, 0x0F1638, 0x141C42, 0x1A234D, 0x212A58, 0x293163, 0x32386D, 0x3C3F76, // sky
    0xF4F4FF, 0x8088B0,                                                             // stars
    0xF2EBC4, 0xD9D0A6,                                                             // moon
    0x1E3A1E, 0x2A4D2A, 0x6B5B45,                                                   // ground
    0xC9A27A, 0xA88560, 0x7A2E2A, 0x5C201D,                                         // house
    0x2B3347, 0xFFD866, 0xF5B942, 0x4A3526, 0x6E4326,                               // windows
    0x8A5A44, 0x9AA0B0, 0xC0C4CE, 0xE0C060, 0x1A1410, 0x3A3A30,                     // details
};

void DrawHouseFrame(int frame, uint8_t* pixels) {
    Canvas c{pixels, kHouseWidth, kHouseHeight};
    // Sky and ground together cover every pixel, so the buffer needs no clearing. Smoke comes
    // before the house, so that the chimney hides the foot of a new puff.
    DrawSky(c, frame);
    DrawGround(c);
    DrawSmoke(c, frame);
    DrawHouse(c, LitWindows(frame));
    // Has to come last: it cuts the rounded corners out of everything drawn so far.
    for (int y = 0; y < kHouseHeight; ++y)
        for (int x = 0; x < kHouseWidth; ++x)
            if (!InsideRoundedFrame(x, y))
                c.Put(x, y, kKey);
}
