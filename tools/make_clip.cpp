// Writes our AVI clips:
//   make_clip demo OUT.AVI
//       the demo clip: a house whose windows light up one by one (RLE8)
//   make_clip counter raw|rle8|video1|cinepak|pal8|pal4 FRAMES RATE KEY_INTERVAL OUT.AVI
//       frames that show their own number (see clip_pictures.h)
#include "tools/clip_pictures.h"
#include "tools/clip_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Returns 2 for main to pass on, which tells a wrong command line from a clip that could not be
// written (1).
int Usage() {
    std::fprintf(
        stderr,
        "usage: make_clip demo OUT.AVI\n"
        "       make_clip counter raw|rle8|video1|cinepak|pal8|pal4 FRAMES RATE KEY_INTERVAL "
        "OUT.AVI\n");
    return 2;
}

// Names must match exactly, in lower case. An unknown name leaves *codec untouched, so the caller
// must not read it after false. ClipCodec::Named has no word here.
bool ParseCodec(const char* name, ClipCodec* codec) {
    if (std::strcmp(name, "raw") == 0)
        *codec = ClipCodec::Raw;
    else if (std::strcmp(name, "rle8") == 0)
        *codec = ClipCodec::Rle8;
    else if (std::strcmp(name, "video1") == 0)
        *codec = ClipCodec::Video1;
    else if (std::strcmp(name, "cinepak") == 0)
        *codec = ClipCodec::Cinepak;
    else if (std::strcmp(name, "pal8") == 0)
        *codec = ClipCodec::Pal8;
    else if (std::strcmp(name, "pal4") == 0)
        *codec = ClipCodec::Pal4;
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    ClipSpec spec;
    const char* out = nullptr;
    if (argc == 3 && std::strcmp(argv[1], "demo") == 0) {
        // With 40 frames and a key interval of 10, frames 0, 10, 20 and 30 are key frames. Fields
        // not listed keep their defaults, so there is no empty tail.
        spec = {.codec = ClipCodec::Rle8,
                .width = kHouseWidth,
                .height = kHouseHeight,
                .frames = kHouseFrames,
                .rate = kHouseRate,
                .keyInterval = 10,
                .palette = kHousePalette,
                .draw = DrawHouseFrame};
        out = argv[2];
    } else if (argc == 7 && std::strcmp(argv[1], "counter") == 0) {
        ClipCodec codec;
        if (!ParseCodec(argv[2], &codec))
            return Usage();
        // atoi turns text that is not a number into 0. WriteClip refuses a spec whose frames, rate
        // or keyInterval is not above zero.
        spec = CounterClip(codec, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
        out = argv[6];
    } else {
        return Usage();
    }
    std::string error;
    // On failure the reason comes back in error and goes to stderr.
    if (!WriteClip(out, spec, &error)) {
        std::fprintf(stderr, "make_clip: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
