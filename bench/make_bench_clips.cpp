// Writes the benchmark clips into a folder, leaving those already there:
//   make_bench_clips DIR
#include "bench/bench_clips.h"
#include "bench/bench_pictures.h"

#include <cstdio>
#include <filesystem>
#include <string>

// Returns 2 for wrong usage and 1 at the first clip that fails; clips finished before it stay, and
// the next run skips them.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_bench_clips DIR\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    for (const bench::BenchClip& clip : bench::kAllClips) {
        const std::string path = std::string(argv[1]) + "/" + clip.name;
        // Only the name is checked, so a clip whose settings or drawing have changed must be
        // deleted before it is written anew.
        if (std::filesystem::exists(path))
            continue;
        const ClipSpec spec = {.codec = clip.codec,
                               .width = clip.width,
                               .height = clip.height,
                               .frames = clip.frames,
                               .rate = clip.rate,
                               .keyInterval = clip.keyInterval,
                               .palette = bench::Palette(),
                               .encoder = clip.encoder,
                               .bFrames = clip.bFrames,
                               .draw = [&clip](int frame, uint8_t* pixels) {
                                   // The captured reference stays good because spec is used only
                                   // within this pass of the loop.
                                   bench::DrawFrame(frame, clip.width, clip.height, pixels);
                               }};
        // Written beside its name and renamed, so that a broken run leaves no clip.
        const std::string part = path + ".part";
        std::string why;
        if (!WriteClip(part.c_str(), spec, &why)) {
            std::fprintf(stderr, "make_bench_clips: %s: %s\n", clip.name, why.c_str());
            return 1;
        }
        // The part file lies in the same folder, so the rename stays on one file system; a
        // leftover one never passes for a finished clip, as the check above looks for the final
        // name.
        std::filesystem::rename(part, path, error);
        if (error) {
            std::fprintf(stderr, "make_bench_clips: %s: %s\n", clip.name, error.message().c_str());
            return 1;
        }
    }
    return 0;
}
