// Writes AVI clips with FFmpeg's AVI muxer from 8-bit palette pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class ClipCodec {
    Raw,     // uncompressed BGR24, bottom-up rows, every frame a key frame
    Rle8,    // RLE8 from our own encoder: key frames and delta frames
    Video1,  // Microsoft Video-1 from FFmpeg's encoder: key frames and skip blocks
    Cinepak, // Cinepak from FFmpeg's encoder: key frames and inter frames
    Pal8,    // uncompressed 8-bit palette indices, bottom-up rows, the palette in the header
    Pal4,    // uncompressed 4-bit palette indices (the first 16 colours), as Pal8
    Named,   // the FFmpeg encoder ClipSpec::encoder names, in its first pixel format
};

struct ClipSpec {
    ClipCodec codec = ClipCodec::Raw;
    int width = 0; // a multiple of 4
    int height = 0;
    int frames = 0;
    int rate = 15;                     // frames per second
    int keyInterval = 1;               // a key frame every keyInterval frames (not Raw)
    const uint32_t* palette = nullptr; // 256 colours, 0xRRGGBB
    const char* encoder = nullptr;     // Named: FFmpeg's name of the encoder
    int bFrames = 0;                   // Named: B-frames between the others, at most
    int emptyTail = 0;                 // Rle8: empty chunks after the last frame, repeating it
    // Fills width*height palette indices, rows top-down.
    std::function<void(int frame, uint8_t* pixels)> draw;
};

// False (and *error says why) when the clip cannot be written.
bool WriteClip(const char* path, const ClipSpec& spec, std::string* error);
