// Writes the seed corpus of the clip fuzzer: small AVI clips of every codec
// our clip writer knows, with key frames and delta frames, and one clip of
// frames that repeat; clips of each codec FFmpeg encodes that a clip may
// use (B-frames where the codec has them); and for the codecs it cannot
// encode (Indeo, MPEG-4 version 1), an MPEG-4 clip that names them, so that
// the fuzzer reaches their decoders; and the clips of tests/data/clips,
// each of which once made the decoder fail.
//
//   make_clip_seeds DIR
#include "tools/clip_pictures.h"
#include "tools/clip_writer.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// Clips of FFmpeg's encoders by name: 12 frames, a key frame every 6.
struct NamedSeed {
    const char* name;
    const char* encoder;
    int bFrames;
    int width;
    int height;
    int rate = 10;
};
constexpr NamedSeed kNamedSeeds[] = {
    {"mpeg4-bframes.avi", "mpeg4", 2, 32, 32},
    {"xvid-packed-bframes.avi", "libxvid", 2, 32, 32},
    {"msmpeg4v2.avi", "msmpeg4v2", 0, 32, 32},
    {"msmpeg4v3.avi", "msmpeg4", 0, 32, 32},
    {"h263.avi", "h263", 0, 128, 96},
    {"mjpeg.avi", "mjpeg", 0, 32, 32},
    {"huffyuv.avi", "huffyuv", 0, 32, 32},
    {"ffvhuff.avi", "ffvhuff", 0, 32, 32},
    {"utvideo.avi", "utvideo", 0, 32, 32},
    {"h264-bframes.avi", "libx264", 2, 32, 32},
    {"ffv1.avi", "ffv1", 0, 32, 32},
    {"zmbv.avi", "zmbv", 0, 32, 32},
    {"wmv1.avi", "wmv1", 0, 32, 32},
    {"wmv2.avi", "wmv2", 0, 32, 32},
    {"png.avi", "png", 0, 32, 32},
    {"magicyuv.avi", "magicyuv", 0, 32, 32},
    {"zlib.avi", "zlib", 0, 32, 32},
    {"msvideo1.avi", "msvideo1", 0, 32, 32},
    {"asv2.avi", "asv2", 0, 32, 32},
    {"flv1.avi", "flv", 0, 32, 32},
    {"jpegls.avi", "jpegls", 0, 32, 32},
    {"mpeg1video.avi", "mpeg1video", 2, 32, 32, 25},
    {"mpeg2video.avi", "mpeg2video", 2, 32, 32, 25},
    {"asv1.avi", "asv1", 0, 32, 32},
    {"svq1.avi", "svq1", 0, 32, 32},
    {"flashsv.avi", "flashsv", 0, 32, 32},
    {"jpeg2000.avi", "jpeg2000", 0, 32, 32},
    {"targa.avi", "targa", 0, 32, 32},
    {"v210.avi", "v210", 0, 32, 32},
    {"r210.avi", "r210", 0, 32, 32},
    {"v308.avi", "v308", 0, 32, 32},
    {"v408.avi", "v408", 0, 32, 32},
    {"v410.avi", "v410", 0, 32, 32},
    {"y41p.avi", "y41p", 0, 32, 32},
    {"yuv4.avi", "yuv4", 0, 32, 32},
    {"ayuv.avi", "ayuv", 0, 32, 32},
    {"cljr.avi", "cljr", 0, 32, 32},
    {"vc2.avi", "vc2", 0, 32, 32},
    {"snow.avi", "snow", 0, 32, 32},
    {"rpza.avi", "rpza", 0, 32, 32},
};

// The codecs without an encoder here, by the four-character codes that name
// them in a clip's stream header and format.
constexpr const char* kNamedOnly[] = {"MPG4", "RT21", "IV32", "IV41", "IV50"};

// A band that moves over a gradient, so that motion has something to find.
void DrawGradientBand(int frame, int width, int height, uint8_t* pixels) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = ((x + y + 2 * frame) % 16) < 4 ? 255 : (x * 4 + y) % 200;
}

uint32_t kGradientPalette[256];

// A copy of `from` whose first `strh` handler and `strf` compression say `code`.
bool WriteRenamed(const std::string& from, const std::string& to, const char* code) {
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t strh = bytes.find("strh");
    const size_t strf = bytes.find("strf");
    if (strh == std::string::npos || strf == std::string::npos || strf + 28 > bytes.size())
        return false;
    bytes.replace(strh + 12, 4, code, 4);
    bytes.replace(strf + 24, 4, code, 4);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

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
        const ClipSpec spec = {.codec = seed.codec,
                               .width = kSeedWidth,
                               .height = kSeedHeight,
                               .frames = seed.frames,
                               .rate = seed.rate,
                               .keyInterval = seed.keyInterval,
                               .palette = kBandPalette,
                               .draw = seed.draw};
        const std::string path = std::string(argv[1]) + "/" + seed.name;
        std::string error;
        if (!WriteClip(path.c_str(), spec, &error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            ok = false;
        }
    }
    // One clip of our counter frames, as the tests use them.
    const std::string path = std::string(argv[1]) + "/counter-rle8-5.avi";
    std::string error;
    if (!WriteClip(path.c_str(), CounterClip(ClipCodec::Rle8, 5, 15, 2), &error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        ok = false;
    }
    for (int i = 0; i < 256; ++i)
        kGradientPalette[i] = static_cast<uint32_t>(i * 0x010101) ^ (i & 0x80 ? 0x3000C0 : 0);
    for (const NamedSeed& seed : kNamedSeeds) {
        const int width = seed.width, height = seed.height;
        const ClipSpec spec = {.codec = ClipCodec::Named,
                               .width = width,
                               .height = height,
                               .frames = 12,
                               .rate = seed.rate,
                               .keyInterval = 6,
                               .palette = kGradientPalette,
                               .encoder = seed.encoder,
                               .bFrames = seed.bFrames,
                               .draw = [width, height](int frame, uint8_t* pixels) {
                                   DrawGradientBand(frame, width, height, pixels);
                               }};
        const std::string named = std::string(argv[1]) + "/" + seed.name;
        if (!WriteClip(named.c_str(), spec, &error)) {
            std::fprintf(stderr, "%s: %s\n", named.c_str(), error.c_str());
            ok = false;
        }
    }
    const std::string mpeg4 = std::string(argv[1]) + "/mpeg4-bframes.avi";
    for (const char* code : kNamedOnly) {
        const std::string renamed = std::string(argv[1]) + "/named-" + code + ".avi";
        if (!WriteRenamed(mpeg4, renamed, code)) {
            std::fprintf(stderr, "%s: cannot write\n", renamed.c_str());
            ok = false;
        }
    }
    // The clips that once made the decoder fail, kept in the tests' data.
    std::error_code copyError;
    for (const auto& found : std::filesystem::directory_iterator(FOUND_CLIPS, copyError)) {
        const auto to =
            std::filesystem::path(argv[1]) / ("found-" + found.path().filename().string());
        if (!std::filesystem::copy_file(
                found.path(), to, std::filesystem::copy_options::overwrite_existing, copyError)) {
            std::fprintf(stderr, "%s: cannot copy\n", to.c_str());
            ok = false;
        }
    }
    if (copyError) {
        std::fprintf(stderr, "%s: %s\n", FOUND_CLIPS, copyError.message().c_str());
        ok = false;
    }
    return ok ? 0 : 1;
}
