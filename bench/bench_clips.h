// The clips of the benchmarks, all written by make_bench_clips into one
// folder (BENCH_CLIP_DIR for the programs that play them).
#pragma once

#include "tools/clip_writer.h"

namespace bench {

struct BenchClip {
    const char* name;
    ClipCodec codec;
    int width;
    int height;
    int frames;
    int rate;
    int keyInterval;
    const char* encoder = nullptr; // ClipCodec::Named: FFmpeg's encoder
    int bFrames = 0;               // ClipCodec::Named: B-frames between the others
};

// Decoding and presenting every frame.
constexpr BenchClip kPresentRaw = {"present-raw.avi", ClipCodec::Raw, 640, 480, 300, 15, 1};
constexpr BenchClip kPresentRle8 = {"present-rle8.avi", ClipCodec::Rle8, 640, 480, 900, 15, 15};
constexpr BenchClip kPresentCinepak = {
    "present-cinepak.avi", ClipCodec::Cinepak, 640, 480, 60, 15, 15};
constexpr BenchClip kPresentMpeg4 = {
    "present-mpeg4.avi", ClipCodec::Named, 640, 480, 300, 15, 15, "mpeg4", 2};
// Seeking: a long clip with a key frame every 20 s.
constexpr BenchClip kSeekRle8 = {"seek-rle8.avi", ClipCodec::Rle8, 640, 480, 1800, 15, 300};
// Memory while playing: ten thousand frames, and a hundred to compare with,
// at a rate no decoder keeps up with, so that every frame is shown at once.
constexpr BenchClip kLongRle8 = {"long-rle8.avi", ClipCodec::Rle8, 320, 240, 10000, 1000, 100};
constexpr BenchClip kShortRle8 = {"short-rle8.avi", ClipCodec::Rle8, 320, 240, 100, 1000, 100};
// Playback timing at the clip's own rate: 3000 frames at 30 fps.
constexpr BenchClip kTimingRle8 = {"timing-rle8.avi", ClipCodec::Rle8, 640, 480, 3001, 30, 30};

// Clips as users meet them, made by the ffmpeg program at build time (see
// bench/CMakeLists.txt): 6 s at 30 a second, a key frame every 60 frames.
constexpr BenchClip kUserH264 = {"h264-1080p.avi", ClipCodec::Named, 1920, 1080, 180, 30, 60};
constexpr BenchClip kUserHuffyuv = {"huffyuv-1080p.avi", ClipCodec::Named, 1920, 1080, 180, 30, 1};

// The demo dialog's animation control at the default font, inside its
// border: the part of a large clip that clipdemo shows.
constexpr int kDemoControlWidth = 437;
constexpr int kDemoControlHeight = 152;

// Written by make_bench_clips.
constexpr BenchClip kAllClips[] = {kPresentRaw, kPresentRle8, kPresentCinepak, kPresentMpeg4,
                                   kSeekRle8,   kLongRle8,    kShortRle8,      kTimingRle8};

} // namespace bench
