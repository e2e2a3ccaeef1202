// Clip files that are not clips, or lie in their headers: opening fails
// cleanly (or, where a header field is one the player has no use for, the
// clip still plays; a clip cut short plays the frames it holds), and the memory a clip takes never
// follows what its header claims. Each case runs in a child process so that its peak memory can be
// read on its own.
#include "platform/clip/clip_decoder.h"
#include "platform/clip/clip_worker.h"
#include "tests/support/test_files.h"
#include "tools/clip_writer.h"

#include <QImage>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Bytes = std::string;

// How a clip went on: refused, or opened and every frame decoded.
enum Outcome { kRefused = 10, kPlayed = 11, kOpenedButBroken = 12 };

constexpr int kWidth = 16;
constexpr int kHeight = 8;
constexpr int kFrames = 12;

void DrawBand(int frame, uint8_t* pixels) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[y * kWidth + x] = ((x + y + frame) % 8) < 2 ? 1 : 0;
}
const uint32_t kPalette[256] = {0x102030, 0xF0E0D0};

void PutLe32(Bytes* bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A copy of `clip` with the 32-bit field `offset` bytes into the data of
// the first chunk tagged `chunk` set to `value`.
Bytes WithField(const Bytes& clip, const char* chunk, size_t offset, uint32_t value) {
    Bytes bytes = clip;
    const size_t at = bytes.find(chunk);
    if (at == Bytes::npos || at + 8 + offset + 4 > bytes.size()) {
        ADD_FAILURE() << "no " << chunk << " field at " << offset;
        return bytes;
    }
    PutLe32(&bytes, at + 8 + offset, value);
    return bytes;
}

// A copy of `clip` with a chunk head (tag and size, no data) put right after
// the first chunk tagged `after`: the size claims data the file does not hold.
Bytes WithChunkAfter(const Bytes& clip, const char* after, const char* tag, uint32_t size) {
    Bytes bytes = clip;
    const size_t at = bytes.find(after);
    if (at == Bytes::npos) {
        ADD_FAILURE() << "no " << after;
        return bytes;
    }
    const uint32_t length = static_cast<unsigned char>(bytes[at + 4]) |
                            static_cast<unsigned char>(bytes[at + 5]) << 8 |
                            static_cast<unsigned char>(bytes[at + 6]) << 16 |
                            static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 7])) << 24;
    Bytes head = Bytes(tag, 4) + "----";
    PutLe32(&head, 4, size);
    bytes.insert(at + 8 + length + (length & 1), head);
    return bytes;
}

uint32_t FourCc(const char* code) {
    return static_cast<uint32_t>(static_cast<unsigned char>(code[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3])) << 24;
}

// A RIFF file of another kind: one second of 8 kHz mono PCM sound.
Bytes WaveFile() {
    Bytes bytes = "RIFF----WAVEfmt ";
    bytes += Bytes("\x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0", 20);
    bytes += "data----";
    bytes += Bytes(8000, '\x80');
    PutLe32(&bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
    PutLe32(&bytes, 40, 8000);
    return bytes;
}

// The most address space this process has held, in KB (VmPeak): it counts
// blocks that were obtained but never touched, which resident memory would not.
long PeakAddressSpaceKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmPeak:", 0) == 0)
            return std::atol(line.c_str() + 7);
    return -1;
}

// The threads this process runs.
long ThreadCount() {
    std::error_code error;
    long count = 0;
    for (auto it = fs::directory_iterator("/proc/self/task", error);
         !error && it != fs::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

// What a child made of a clip file, how many frames it found, how much its
// address space grew, how many threads FFmpeg started to decode (none), how
// many the control's worker runs while it lives and after (one, then none),
// and what it printed on its standard error.
struct ChildRun {
    int outcome;
    long frames;
    long growthKb;
    long threadsAdded;
    long workerThreads;
    long threadsLeft;
    std::string printed;
};

// Hands an opened clip to a worker, as the control does, and has it make
// frame 0; the threads added while the worker lives and once it is gone.
void CountWorkerThreads(std::unique_ptr<ClipDecoder> clip, long baseline, long* during,
                        long* after) {
    {
        std::mutex mutex;
        std::condition_variable heard;
        bool ready = false;
        ClipWorker worker(std::move(clip), [&] {
            std::lock_guard<std::mutex> lock(mutex);
            ready = true;
            heard.notify_one();
        });
        worker.Ask(0, 1);
        std::unique_lock<std::mutex> lock(mutex);
        heard.wait_for(lock, std::chrono::seconds(20), [&] { return ready; });
        *during = ThreadCount() - baseline;
    }
    // A joined thread may linger in the process's list for a moment.
    for (int tries = 0; tries < 100 && ThreadCount() > baseline; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    *after = ThreadCount() - baseline;
}

ChildRun OpenInChild(const fs::path& path, const fs::path& printed) {
    int fds[2];
    if (pipe(fds) != 0)
        return {-1, 0, 0, 0, 0, 0, ""};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::fflush(stderr);
        if (std::freopen(printed.c_str(), "w", stderr) != nullptr)
            std::setvbuf(stderr, nullptr, _IONBF, 0);
        const long before = PeakAddressSpaceKb();
        const long threads = ThreadCount();
        int outcome = kPlayed;
        long told[5] = {0, 0, 0, 0, 0}; // frames, growth, threads added, worker's, left
        {
            auto clip = std::make_unique<ClipDecoder>();
            QImage image;
            if (!clip->Open(path.c_str()))
                outcome = clip->FrameCount() == 0 ? kRefused : kOpenedButBroken;
            told[0] = clip->FrameCount();
            for (int n = 0; outcome == kPlayed && n < clip->FrameCount() && n < 64; ++n)
                if (!clip->DecodeFrame(n, &image) || image.width() != clip->Width())
                    outcome = kOpenedButBroken;
            told[2] = ThreadCount() - threads;
            if (outcome == kPlayed)
                CountWorkerThreads(std::move(clip), threads, &told[3], &told[4]);
        }
        told[1] = PeakAddressSpaceKb() - before;
        const bool sent = write(fds[1], told, sizeof told) == sizeof told;
        _exit(sent ? outcome : 1);
    }
    close(fds[1]);
    long heard[5] = {0, 0, 0, 0, 0};
    const bool got = pid > 0 && read(fds[0], heard, sizeof heard) == sizeof heard;
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return {-1, 0, 0, 0, 0, 0, ""};
    const int outcome = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return {got ? outcome : -1, heard[0], heard[1],         heard[2],
            heard[3],           heard[4], ReadFile(printed)};
}

class ClipFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = temp_.Path();
        for (ClipCodec codec : {ClipCodec::Raw, ClipCodec::Rle8, ClipCodec::Video1}) {
            const ClipSpec spec = {.codec = codec,
                                   .width = kWidth,
                                   .height = kHeight,
                                   .frames = kFrames,
                                   .keyInterval = 4,
                                   .palette = kPalette,
                                   .draw = DrawBand};
            const fs::path path = folder_ / "good.avi";
            std::string error;
            ASSERT_TRUE(WriteClip(path.c_str(), spec, &error)) << error;
            good_.push_back(ReadFile(path));
        }
        rle8_ = good_[1];
    }

    // FFmpeg's log says nothing on the terminal, whatever the file;
    // FFmpeg's decoders start no thread, and a clip decodes on one thread
    // of its own, which ends with it.
    ChildRun OpenBytes(const Bytes& bytes) {
        const fs::path path = folder_ / "case.avi";
        WriteFile(path, bytes);
        ChildRun run = OpenInChild(path, folder_ / "printed.txt");
        EXPECT_EQ(run.printed, "");
        EXPECT_EQ(run.threadsAdded, 0);
        if (run.outcome == kPlayed) {
            EXPECT_EQ(run.workerThreads, 1);
            EXPECT_EQ(run.threadsLeft, 0);
        }
        return run;
    }

    // An MPEG-4 clip of 32 x 32 pixels with B-frames.
    Bytes Mpeg4Clip() {
        const ClipSpec spec = {.codec = ClipCodec::Named,
                               .width = 32,
                               .height = 32,
                               .frames = kFrames,
                               .keyInterval = 6,
                               .palette = kPalette,
                               .encoder = "mpeg4",
                               .bFrames = 2,
                               .draw = [](int frame, uint8_t* pixels) {
                                   for (int i = 0; i < 32 * 32; ++i)
                                       pixels[i] = ((i % 32 + i / 32 + frame) % 8) < 2;
                               }};
        const fs::path path = folder_ / "mpeg4.avi";
        std::string error;
        EXPECT_TRUE(WriteClip(path.c_str(), spec, &error)) << error;
        return ReadFile(path);
    }

    TempFolder temp_;
    fs::path folder_;
    std::vector<Bytes> good_; // raw, rle8, video1
    Bytes rle8_;
};

TEST_F(ClipFaults, TheUnspoiltClipsPlay) {
    for (const Bytes& clip : good_)
        EXPECT_EQ(OpenBytes(clip).outcome, kPlayed);
}

// Cut anywhere: refused while no frame is whole, and then every frame it
// holds plays, more of them the later the cut, all of them once the cut
// leaves only the index out.
TEST_F(ClipFaults, ATruncatedClipPlaysTheFramesItHoldsWhereverItIsCut) {
    for (const Bytes& clip : good_) {
        const size_t index = clip.rfind("idx1");
        ASSERT_NE(index, Bytes::npos);
        long frames = 0;
        for (size_t step = 0;; ++step) {
            const size_t cut = std::min(step * 97, index);
            SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(clip.size()));
            const ChildRun run = OpenBytes(clip.substr(0, cut));
            ASSERT_TRUE(run.outcome == kRefused || run.outcome == kPlayed)
                << "outcome " << run.outcome;
            if (run.outcome == kRefused) {
                EXPECT_EQ(frames, 0) << "refused after it played";
                continue;
            }
            EXPECT_GE(run.frames, frames);
            EXPECT_LE(run.frames, kFrames);
            frames = run.frames;
            if (cut == index) {
                EXPECT_EQ(run.frames, kFrames);
                break;
            }
        }
        EXPECT_EQ(frames, kFrames);
    }
}

TEST_F(ClipFaults, FilesOfTheWrongContainerOrCodecAreRefused) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes riffx = rle8_;
    riffx[3] = 'X';
    const Case cases[] = {
        {"zero length", Bytes()},
        {"a sound file (RIFF WAVE)", WaveFile()},
        {"a listing file", "1\nRiverton\n1\n12 Elm Street,Riverton,950,3,2,Ann,555\n"},
        {"big-endian RIFX", riffx},
        {"H.264 named in both headers",
         WithField(WithField(rle8_, "strh", 4, FourCc("H264")), "strf", 16, FourCc("H264"))},
        {"Motion JPEG in the format", WithField(rle8_, "strf", 16, FourCc("MJPG"))},
        {"Cinepak claimed for RLE data", WithField(rle8_, "strf", 16, FourCc("cvid"))},
        // Chunks too short for the pictures: shown, they would end in
        // whatever memory the decoder's picture held.
        {"raw 8-bit pictures claimed for RLE data", WithField(rle8_, "strf", 16, 0)},
        {"a sound stream only", WithField(rle8_, "strh", 0, FourCc("auds"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OpenBytes(c.bytes).outcome, kRefused);
    }
}

// An MPEG-4 clip of B-frames plays on the worker's thread alone, without a
// thread of FFmpeg's; damaged, it makes FFmpeg's decoder complain, and none
// of it reaches the terminal (OpenBytes checks all three), and the clip
// opens or not, cleanly.
TEST_F(ClipFaults, DecodingRunsOnTheWorkersThreadAloneAndSaysNothingOfDamagedData) {
    Bytes bytes = Mpeg4Clip();
    EXPECT_EQ(OpenBytes(bytes).outcome, kPlayed);
    const size_t movi = bytes.find("movi");
    const size_t index = bytes.rfind("idx1");
    ASSERT_NE(movi, Bytes::npos);
    // Every chunk's head intact (8 bytes after each "00dc"), its data spoilt.
    for (size_t at = bytes.find("00dc", movi); at != Bytes::npos && at < index;
         at = bytes.find("00dc", at + 8))
        for (size_t i = at + 12; i < at + 40 && i < index; i += 2)
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    const ChildRun run = OpenBytes(bytes);
    EXPECT_TRUE(run.outcome == kRefused || run.outcome == kPlayed ||
                run.outcome == kOpenedButBroken)
        << "outcome " << run.outcome;
}

// A stream header whose picture size is not the one the decoder reads from
// the pictures themselves: decoding would work on pictures of the header's
// size (4096 x 4096 for 32 x 32 pictures), so the clip is refused at open.
TEST_F(ClipFaults, AHeaderThatDisagreesWithItsPicturesIsRefused) {
    const Bytes clip = Mpeg4Clip();
    ASSERT_EQ(OpenBytes(clip).outcome, kPlayed);
    for (const auto& [width, height] :
         {std::pair{4096, 4096}, std::pair{64, 32}, std::pair{32, 16}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        EXPECT_EQ(
            OpenBytes(WithField(WithField(clip, "strf", 4, width), "strf", 8, height)).outcome,
            kRefused);
    }
}

// Sizes and counts far beyond any clip: a picture side over 4096 pixels, or
// of none, are refused; more frames claimed than the file holds play the
// frames it holds; fields the player does not rely on may say anything. Either way the peak memory
// stays within a bound set by the largest clip taken, 4096 x 4096 pixels,
// whose pictures are 64 MB each: eight of them, as the sanitizer build keeps
// freed memory a while. Claims of 2^31 frames or 65536-pixel sides would go
// far past it.
TEST_F(ClipFaults, AbsurdSizesAndCountsAreRefusedAndMemoryStaysBounded) {
    ASSERT_EQ(OpenBytes(rle8_).outcome, kPlayed);
    constexpr long kBoundKb = 8 * 64 * 1024;
    const auto withIndexSize = [this](uint32_t size) {
        Bytes bytes = rle8_;
        PutLe32(&bytes, bytes.rfind("idx1") + 4, size);
        return bytes;
    };
    enum Expect { kMayPlay, kMustRefuse, kMustPlayAll };
    struct Case {
        const char* name;
        Bytes bytes;
        Expect expect;
    };
    const Case cases[] = {
        {"width 65536", WithField(rle8_, "strf", 4, 65536), kMustRefuse},
        {"height 2^31 - 1", WithField(rle8_, "strf", 8, 0x7FFFFFFF), kMustRefuse},
        {"width 4097", WithField(rle8_, "strf", 4, 4097), kMustRefuse},
        {"width 0", WithField(rle8_, "strf", 4, 0), kMustRefuse},
        {"both sides 0xFFFF", WithField(WithField(rle8_, "strf", 4, 0xFFFF), "strf", 8, 0xFFFF),
         kMustRefuse},
        {"4096 x 4096 pictures", WithField(WithField(rle8_, "strf", 4, 4096), "strf", 8, 4096),
         kMayPlay},
        {"stream length 2^32 - 1", WithField(rle8_, "strh", 32, 0xFFFFFFFF), kMustPlayAll},
        {"stream length 2^31 - 1", WithField(rle8_, "strh", 32, 0x7FFFFFFF), kMustPlayAll},
        {"stream length 13", WithField(rle8_, "strh", 32, kFrames + 1), kMustPlayAll},
        {"total frames 2^32 - 1", WithField(rle8_, "avih", 16, 0xFFFFFFFF), kMayPlay},
        {"buffer sizes 2^31 - 1",
         WithField(WithField(rle8_, "avih", 28, 0x7FFFFFFF), "strh", 36, 0x7FFFFFFF), kMayPlay},
        {"main header sides 2^31 - 1",
         WithField(WithField(rle8_, "avih", 32, 0x7FFFFFFF), "avih", 36, 0x7FFFFFFF), kMayPlay},
        {"frame rate 0", WithField(rle8_, "strh", 24, 0), kMayPlay},
        {"frame scale 0", WithField(rle8_, "strh", 20, 0), kMayPlay},
        {"2^31 - 1 palette colours", WithField(rle8_, "strf", 32, 0x7FFFFFFF), kMayPlay},
        {"a stream name of 768 MB in a small file",
         WithChunkAfter(rle8_, "strf", "strn", 768u << 20), kMayPlay},
        {"index size 2^31 - 1", withIndexSize(0x7FFFFFFF), kMayPlay},
        // FFmpeg's reader cannot take such an index, and the scan stops at
        // the movie list's end: the index's entries are not taken for chunks.
        {"index size 2^32 - 1", withIndexSize(0xFFFFFFFF), kMustPlayAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildRun run = OpenBytes(c.bytes);
        if (c.expect == kMustRefuse) {
            EXPECT_EQ(run.outcome, kRefused);
        } else if (c.expect == kMustPlayAll) {
            EXPECT_EQ(run.outcome, kPlayed);
            EXPECT_EQ(run.frames, kFrames);
        } else {
            EXPECT_TRUE(run.outcome == kRefused || run.outcome == kPlayed)
                << "outcome " << run.outcome;
        }
        EXPECT_LT(run.growthKb, kBoundKb) << "the address space grew by " << run.growthKb << " KB";
    }
}

// A file of 2 GB that holds a clip's headers and chunks and then zeros to
// its end, its lists' sizes claiming all of it (as a full disk or an
// interrupted recording leaves one), and no index: the scan reads the
// chunk heads, not the zeros. Without its chunks it is refused as soon.
TEST_F(ClipFaults, AMovieListOfZerosEndsTheScanAtItsFirstHead) {
    const size_t movi = rle8_.find("movi");
    const size_t index = rle8_.rfind("idx1");
    ASSERT_NE(movi, Bytes::npos);
    constexpr uint32_t kSize = uint32_t{1} << 31;
    for (const size_t kept : {index, movi + 4}) {
        SCOPED_TRACE(kept == index ? "with its chunks" : "headers only");
        Bytes bytes = rle8_.substr(0, kept);
        PutLe32(&bytes, 4, kSize - 8);
        PutLe32(&bytes, movi - 4, static_cast<uint32_t>(kSize - movi));
        const fs::path path = folder_ / "zeros.avi";
        WriteFile(path, bytes);
        fs::resize_file(path, kSize); // sparse: the zeros take no disk
        ClipDecoder clip;
        const bool opened = clip.Open(path.c_str());
        EXPECT_EQ(opened, kept == index);
        EXPECT_LE(clip.ChunkHeadsScanned(), kept == index ? kFrames + 2 : 2);
        QImage image;
        for (int n = 0; opened && n < clip.FrameCount(); ++n)
            EXPECT_TRUE(clip.DecodeFrame(n, &image)) << n;
        if (opened) {
            EXPECT_EQ(clip.FrameCount(), kFrames);
        }
    }
}

} // namespace

namespace {

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// A long play through the control's worker, frame after frame as a play
// asks for them, holds two pictures and the decoder's, however long the
// clip: the resident size after 3000 frames is about what it was after 100.
constexpr int kSide = 128;

// An RLE clip of 128 x 128 pixels, 30 frames a second, a key frame every 300.
void WriteLongClip(const fs::path& path, int frames) {
    const ClipSpec spec = {.codec = ClipCodec::Rle8,
                           .width = kSide,
                           .height = kSide,
                           .frames = frames,
                           .rate = 30,
                           .keyInterval = 300,
                           .palette = kPalette,
                           .draw = [](int frame, uint8_t* pixels) {
                               for (int i = 0; i < kSide * kSide; ++i)
                                   pixels[i] = ((i % kSide + i / kSide + frame) % 8) < 2;
                           }};
    std::string error;
    ASSERT_TRUE(WriteClip(path.c_str(), spec, &error)) << error;
}

TEST(ClipWorkerMemory, StaysFlatOverALongPlay) {
    constexpr int kLong = 3000;
    TempFolder temp;
    const fs::path path = temp.File("long.avi");
    ASSERT_NO_FATAL_FAILURE(WriteLongClip(path, kLong));
    auto clip = std::make_unique<ClipDecoder>();
    ASSERT_TRUE(clip->Open(path.c_str()));
    std::mutex mutex;
    std::condition_variable heard;
    long long answered = 0;
    ClipWorker worker(std::move(clip), [&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++answered;
        heard.notify_one();
    });
    QImage shown;
    long afterHundred = 0;
    for (int n = 0; n < kLong; ++n) {
        worker.Ask(n, n + 1);
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(heard.wait_for(lock, std::chrono::seconds(20), [&] { return answered > n; }));
        lock.unlock();
        QRegion changed;
        ASSERT_EQ(worker.Take(n + 1, &shown, &changed), ClipWorker::Outcome::kMade) << n;
        if (n == 100)
            afterHundred = ResidentKb();
    }
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory a while: the size says nothing here";
#endif
    const long frameKb = kSide * kSide * 4 / 1024;
    EXPECT_LT(ResidentKb() - afterHundred, 100 * frameKb);
}

// A request that a newer one replaces stops between two packets: frame 299
// of a clip whose only key frame before it is frame 0, stopped after a few
// packets, does no more work; asked again, it goes on from where it stopped.
TEST(ClipStop, AStoppedRequestDoesNoMoreWork) {
    TempFolder temp;
    const fs::path path = temp.File("long.avi");
    ASSERT_NO_FATAL_FAILURE(WriteLongClip(path, 300));
    ClipDecoder clip;
    ASSERT_TRUE(clip.Open(path.c_str()));
    const long long opened = clip.PacketsDecoded();
    int asked = 0;
    clip.SetStopCheck([&asked] { return ++asked > 10; });
    QImage image;
    EXPECT_FALSE(clip.DecodeFrame(299, &image));
    EXPECT_TRUE(image.isNull());
    EXPECT_LE(clip.PacketsDecoded() - opened, 10);
    clip.SetStopCheck([] { return false; });
    ASSERT_TRUE(clip.DecodeFrame(299, &image));
    EXPECT_LE(clip.PacketsDecoded() - opened, 300);
}

// A file cut short after it was opened: the first frame asked for past the
// cut finds the file's new end, and from then on the frames past it fail
// at once, without a packet read again; those before it still play.
TEST(ClipShrunk, TheFramesPastTheCutFailOnce) {
    TempFolder temp;
    const fs::path path = temp.File("shrinking.avi");
    ASSERT_NO_FATAL_FAILURE(WriteLongClip(path, 40));
    const Bytes whole = ReadFile(path);
    // The chunk of frame 20, a key frame every 300.
    size_t cut = whole.find("movi");
    for (int n = 0; n <= 20; ++n)
        cut = whole.find("00dc", cut + 4);
    ClipDecoder clip;
    ASSERT_TRUE(clip.Open(path.c_str()));
    ASSERT_EQ(clip.FrameCount(), 40);
    QImage image;
    ASSERT_TRUE(clip.DecodeFrame(5, &image));
    fs::resize_file(path, cut);
    const long long before = clip.PacketsDecoded();
    EXPECT_FALSE(clip.DecodeFrame(30, &image));
    EXPECT_EQ(clip.FramesHeld(), 20);
    // One run on from frame 5, not again from the key frame.
    EXPECT_LE(clip.PacketsDecoded() - before, 16);
    const long long found = clip.PacketsDecoded();
    for (int n : {31, 30, 39, 20, 25})
        EXPECT_FALSE(clip.DecodeFrame(n, &image)) << n;
    EXPECT_EQ(clip.PacketsDecoded(), found);
    EXPECT_TRUE(clip.DecodeFrame(19, &image));
}

// Clips that fuzzing found, kept in the tests' data (and in the fuzzer's
// seeds). frame0-after-reseek.avi: an MPEG-4 clip whose damaged headers make
// its decoder raise its reorder delay on the way; after a seek back to the
// start the delay it kept placed the first picture before the clip.
// renewal-fails.avi: a clip whose decoder cannot be made afresh, which once
// left the decoder without one.
TEST(FoundClips, EachOpensOrNotAndDecodesWhatItCan) {
    for (const auto& found : fs::directory_iterator(FOUND_CLIPS)) {
        SCOPED_TRACE(found.path().filename().string());
        ClipDecoder clip;
        if (!clip.Open(found.path().c_str()))
            continue;
        QImage image;
        EXPECT_TRUE(clip.DecodeFrame(0, &image));
        const int last = clip.FrameCount() - 1;
        for (int n : {last, 1, last / 2, last / 2 + 1, 0, last - 1, 0}) {
            if (n >= 0 && clip.DecodeFrame(n, &image)) {
                EXPECT_EQ(image.size(), QSize(clip.Width(), clip.Height()));
            }
        }
        EXPECT_TRUE(clip.DecodeFrame(0, &image));
    }
}

TEST(FoundClips, FrameZeroDecodesAfterAnySeek) {
    const std::string path = std::string(FOUND_CLIPS) + "/frame0-after-reseek.avi";
    ClipDecoder clip;
    ASSERT_TRUE(clip.Open(path.c_str()));
    QImage image;
    for (int n : {0, 0, 3, 0, 2, 0, 1, 0, 3, 2, 1, 0}) {
        SCOPED_TRACE(n);
        if (n == 0)
            ASSERT_TRUE(clip.DecodeFrame(0, &image));
        else
            clip.DecodeFrame(n, &image);
        EXPECT_EQ(image.size(), QSize(clip.Width(), clip.Height()));
    }
}

} // namespace
