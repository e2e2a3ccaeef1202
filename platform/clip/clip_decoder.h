// Private to the animation control: an AVI clip decoded frame by frame with
// FFmpeg. Only the AVI demuxer and the decoders of kClipDecoders are ever
// reached from a clip file. The packets are indexed once on open; any frame
// is decoded on demand from the key frame at or before it. Memory holds the
// index and two pictures (the one shown and the next), however long the clip.
#pragma once

#include <QImage>

#include <memory>

// The decoders a clip may use, as FFmpeg names them.
extern const char* const kClipDecoders;

class ClipDecoder {
  public:
    ClipDecoder();
    ~ClipDecoder();
    ClipDecoder(const ClipDecoder&) = delete;
    ClipDecoder& operator=(const ClipDecoder&) = delete;

    // False for a missing, unreadable, truncated or corrupt file, one with no
    // video, an unlisted codec, absurd dimensions or no frames.
    bool Open(const char* path);
    int FrameCount() const;
    int Width() const;
    int Height() const;
    // When frame n is due, in microseconds from frame 0; n == FrameCount()
    // gives the end of the last frame.
    long long FrameTime(int n) const;
    // Decodes frame n into *image (RGB32, Width() x Height()). False when it
    // cannot be decoded; *image is then unchanged.
    bool DecodeFrame(int n, QImage* image);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
