// Private to the animation control: an AVI clip decoded frame by frame with
// FFmpeg. Only the AVI demuxer and the decoders of the clip decoder's list
// (kListedCodecs) are ever reached from a clip file. Opening takes the frame
// index from the file's own index and reads no more than the first frame's
// packets (and, for a clip with a palette, the heads of the movie list's
// chunks, for its palette changes); a file without an index, or with one
// whose key frames cannot be true, is scanned once. Any frame is decoded on
// demand from the key frame at or before it. Memory holds the index, a few
// pictures (those the decoder holds back to reorder them, the one shown and
// the next) and the decoded bytes of the last picture converted, however
// long the clip. A decoder is used by one thread at a time: the control's
// worker (see clip_worker.h).
//
// Frame n is the clip's time slot n: it shows the picture of the last packet
// at or before that slot, so an empty chunk repeats the frame before it, and
// so does a packet that decodes to no picture.
#pragma once

#include <QImage>
#include <QRegion>

#include <functional>
#include <memory>
#include <string>

// Why a clip did not open.
enum class ClipFault {
    kNone,
    kNotFound,         // no file of that name
    kNotRegularFile,   // a folder, a named pipe, a device...
    kNotAvi,           // a file of another kind
    kUnsupportedCodec, // a video codec not in the list of those a clip may use
    kLibraryMissing,   // an FFmpeg library could not be loaded
    kDamaged,          // anything else
};

class ClipDecoder {
  public:
    ClipDecoder();
    ~ClipDecoder();
    ClipDecoder(const ClipDecoder&) = delete;
    ClipDecoder& operator=(const ClipDecoder&) = delete;

    // False for a missing or unreadable file, one that is not a regular file
    // or not an AVI file, one with no video, an unlisted codec, absurd
    // dimensions or no frame that decodes; Fault() then says which. Never
    // waits on a named pipe or a device.
    // *first (if given): frame 0, as DecodeFrame would give it.
    bool Open(const char* path, QImage* first = nullptr);
    ClipFault Fault() const { return fault_; }
    // FFmpeg's long name of the codec of a kUnsupportedCodec clip, or its
    // four-character code when FFmpeg knows none; for kLibraryMissing, the
    // library's soname.
    const std::string& CodecName() const { return codecName_; }

    int FrameCount() const;
    // The frames the file still holds: FrameCount(), until a read finds
    // the file shorter than it was when opened; the frames from there on
    // then fail at once. May be asked from any thread.
    int FramesHeld() const;
    int Width() const;
    int Height() const;
    // When frame n is due, in microseconds from frame 0; n == FrameCount()
    // gives the end of the last frame.
    long long FrameTime(int n) const;
    // Decodes frame n and converts the part `part` of its picture (in its
    // pixels; empty for the whole) into *image (RGB32, of the part's size,
    // its offset() the part's top-left corner): only that part is ever
    // converted. One of the two images this decoder filled last, of the same
    // part and untouched since, is written over in place where the picture
    // changed; any other is filled whole. *changed (if given): where the
    // part differs from the one this decoder gave last, in the picture's
    // pixels. False when the frame cannot be decoded; *image is then
    // unchanged.
    bool DecodeFrame(int n, QImage* image, QRegion* changed = nullptr, const QRect& part = {});
    // The packets handed to FFmpeg's decoder since the clip was opened: the
    // work DecodeFrame did.
    long long PacketsDecoded() const;
    // The chunk heads read to index the clip, where its file has no index
    // (0 for a file with one): the work its open did.
    long long ChunkHeadsScanned() const;
    // on: the pictures DecodeFrame makes from here are premultiplied ARGB,
    // the clip's background (the colour of the first picture's top-left
    // pixel) fully transparent and the rest opaque. Holds for the clips
    // opened after too.
    void CutOutBackground(bool on);
    // `stop` is asked between packets while a frame is decoded: true makes
    // DecodeFrame give up at once and return false, its image untouched.
    // The decoder goes on from where it stopped when asked for more.
    void SetStopCheck(std::function<bool()> stop);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    ClipFault fault_ = ClipFault::kNone;
    std::string codecName_;
    bool cutOut_ = false;
    std::function<bool()> stop_;
};
