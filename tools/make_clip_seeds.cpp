// Writes the seed corpus of the clip fuzzer: small AVI clips of every codec
// our clip writer knows, with key frames and delta frames, and one clip of
// frames that repeat (empty packets).
//
//   make_clip_seeds DIR
#include "tools/clip_pictures.h"
#include "tools/clip_writer.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// A small picture that changes with the frame: a diagonal band on a plain
// ground, moving one step a frame, so delta frames have something to say.
constexpr int kSeedWidth = 16;
constexpr int kSeedHeight = 8;

void DrawBand(int frame, uint8_t* pixels) {
    for (int y = 0; y < kSeedHeight; ++y)
        for (int x = 0; x < kSeedWidth; ++x)
            pixels[y * kSeedWidth + x] = ((x + y + frame) % 8) < 2 ? 1 : 0;
}

// Every picture the same: the delta frames after the first key frame are empty.
void DrawStill(int, uint8_t* pixels) {
    DrawBand(0, pixels);
}

const uint32_t kBandPalette[256] = {0x102030, 0xF0E0D0};

struct Seed {
    const char* name;
    ClipCodec codec;
    int frames;
    int rate;
    int keyInterval;
    void (*draw)(int, uint8_t*);
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const Seed seeds[] = {
        {"raw-3.avi", ClipCodec::Raw, 3, 15, 1, DrawBand},
        {"raw-1.avi", ClipCodec::Raw, 1, 1, 1, DrawBand},
        {"rle8-9-key4.avi", ClipCodec::Rle8, 9, 15, 4, DrawBand},
        {"rle8-still.avi", ClipCodec::Rle8, 6, 30, 6, DrawStill},
        {"video1-7-key3.avi", ClipCodec::Video1, 7, 10, 3, DrawBand},
        {"video1-1.avi", ClipCodec::Video1, 1, 25, 1, DrawBand},
    };
    bool ok = true;
    for (const Seed& seed : seeds) {
        ClipSpec spec;
        spec.codec = seed.codec;
        spec.width = kSeedWidth;
        spec.height = kSeedHeight;
        spec.frames = seed.frames;
        spec.rate = seed.rate;
        spec.keyInterval = seed.keyInterval;
        spec.palette = kBandPalette;
        spec.draw = seed.draw;
        const std::string path = std::string(argv[1]) + "/" + seed.name;
        std::string error;
        if (!WriteClip(path.c_str(), spec, &error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            ok = false;
        }
    }
    // One clip of our counter frames, as the tests use them.
    ClipSpec counter;
    counter.codec = ClipCodec::Rle8;
    counter.width = counter::kWidth;
    counter.height = counter::kHeight;
    counter.frames = 5;
    counter.rate = 15;
    counter.keyInterval = 2;
    counter.palette = kCounterPalette;
    counter.draw = DrawCounterFrame;
    const std::string path = std::string(argv[1]) + "/counter-rle8-5.avi";
    std::string error;
    if (!WriteClip(path.c_str(), counter, &error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        ok = false;
    }
    return ok ? 0 : 1;
}
