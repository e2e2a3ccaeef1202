// Clips made by FFmpeg's own encoders and muxer, one for each codec it can
// write (and a 4-bit one of our own clip writer): every frame the clip decoder gives, asked in a
// random, a backward and a forward order, is the picture FFmpeg's own decode of the whole file
// shows at that time slot.
#include "platform/clip/clip_decoder.h"
#include "tests/clip/clip_reference.h"
#include "tests/support/test_files.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

struct ReferenceCase {
    const char* name; // the clip, FFMPEG_CLIPS/<name>.avi
    int frames;       // its time slots
    int packets;      // the packets among them
    int rate = 10;    // its slots a second
};

void PrintTo(const ReferenceCase& c, std::ostream* out) {
    *out << c.name;
}

class FFmpegClip : public ::testing::TestWithParam<ReferenceCase> {
  protected:
    std::string Path() const { return std::string(FFMPEG_CLIPS) + "/" + GetParam().name + ".avi"; }
};

// Frame n of `reference` is the closest of all its frames to `picture`, and
// close to it: another conversion to RGB may differ by a unit or so.
void ExpectFrame(const std::vector<QImage>& reference, int n, const QImage& picture) {
    ASSERT_EQ(picture.size(), reference[n].size()) << "frame " << n;
    const double own = MeanDifference(picture, reference[n]);
    EXPECT_LE(own, 1.5) << "frame " << n;
    for (int m = 0; m < static_cast<int>(reference.size()); ++m) {
        if (MeanDifference(reference[m], reference[n]) > 0) {
            ASSERT_LT(own, MeanDifference(picture, reference[m]))
                << "frame " << n << " looks like frame " << m;
        }
    }
}

void ExpectFFmpegsOwnFrames(const std::string& path, int frames, int packets, int rate = 10) {
    int found = 0;
    const std::vector<QImage> reference = DecodeSlotsWithFFmpeg(path, &found);
    ASSERT_EQ(static_cast<int>(reference.size()), frames);
    ASSERT_EQ(found, packets);

    ClipDecoder clip;
    ASSERT_TRUE(clip.Open(path.c_str()));
    ASSERT_EQ(clip.FrameCount(), frames);
    // Each slot lasts one tick of the clip's rate.
    EXPECT_EQ(clip.FrameTime(1), 1000000 / rate);
    EXPECT_EQ(clip.FrameTime(frames), frames * 1000000LL / rate);

    std::vector<int> order(frames);
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> backward(order.rbegin(), order.rend());
    std::vector<int> shuffled = order;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(16));
    for (const std::vector<int>* run : {&shuffled, &backward, &order}) {
        for (int n : *run) {
            QImage picture;
            ASSERT_TRUE(clip.DecodeFrame(n, &picture)) << "frame " << n;
            ExpectFrame(reference, n, picture);
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

TEST_P(FFmpegClip, EveryFrameIsFFmpegsOwnInAnyOrder) {
    ExpectFFmpegsOwnFrames(Path(), GetParam().frames, GetParam().packets, GetParam().rate);
}

// Only the part of a picture that shows is converted, and of it only what
// changed: whatever the part (odd places and sizes, cut by the picture's
// edges), and whether the background is cut out or not, a part is exactly
// that part of the whole picture, frame after frame into two images that
// take turns, as a control playing the clip fills them.
TEST_P(FFmpegClip, APartIsExactlyThatPartOfTheWholePicture) {
    const QRect parts[] = {QRect(0, 0, 1, 1), QRect(13, 7, 37, 21), QRect(1, 0, 63, 48),
                           QRect(-5, 11, 40, 100), QRect(17, 3, 16, 2)};
    for (bool cutOut : {false, true}) {
        SCOPED_TRACE(cutOut ? "background cut out" : "opaque");
        ClipDecoder whole, clip;
        ASSERT_TRUE(whole.Open(Path().c_str()));
        ASSERT_TRUE(clip.Open(Path().c_str()));
        whole.CutOutBackground(cutOut);
        clip.CutOutBackground(cutOut);
        // The key colour is the first picture's: both show frame 0 first.
        for (const QRect& part : parts) {
            SCOPED_TRACE(::testing::PrintToString(
                std::vector<int>{part.x(), part.y(), part.width(), part.height()}));
            QImage images[2];
            for (int n = 0; n < std::min(GetParam().frames, 24); ++n) {
                QImage picture, shown;
                QRegion changed;
                ASSERT_TRUE(whole.DecodeFrame(n, &picture));
                ASSERT_TRUE(clip.DecodeFrame(n, &images[n % 2], &changed, part));
                const QRect inside = part & picture.rect();
                ASSERT_EQ(images[n % 2].offset(), inside.topLeft()) << "frame " << n;
                ASSERT_EQ(images[n % 2].size(), inside.size()) << "frame " << n;
                ASSERT_TRUE(changed.isEmpty() || inside.contains(changed.boundingRect()));
                ASSERT_EQ(images[n % 2], picture.copy(inside)) << "frame " << n;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clip, FFmpegClip,
    ::testing::Values(
        // Two B-frames in each group, whose key frame shows after them.
        ReferenceCase{"mpeg4-bframes", 50, 50},
        // DivX-style packed B-frames: the muxer starts them two slots late.
        ReferenceCase{"xvid-packed-bframes", 50, 48}, ReferenceCase{"msmpeg4v2", 50, 50},
        ReferenceCase{"msmpeg4v3", 50, 50}, ReferenceCase{"h263", 50, 50},
        ReferenceCase{"mjpeg", 50, 50}, ReferenceCase{"huffyuv", 50, 50},
        ReferenceCase{"ffvhuff", 50, 50}, ReferenceCase{"utvideo", 50, 50},
        ReferenceCase{"h264-bframes", 50, 50},
        // Codecs that other programs' clips use (FFV1, ZMBV, DV...).
        ReferenceCase{"ffv1", 50, 50}, ReferenceCase{"zmbv", 50, 50},
        ReferenceCase{"mpeg1video", 50, 50, 25}, ReferenceCase{"mpeg2video", 50, 50, 25},
        ReferenceCase{"wmv1", 50, 50}, ReferenceCase{"wmv2", 50, 50}, ReferenceCase{"png", 50, 50},
        ReferenceCase{"magicyuv", 50, 50}, ReferenceCase{"zlib", 50, 50},
        ReferenceCase{"msvideo1-ffmpeg", 50, 50}, ReferenceCase{"asv2", 50, 50},
        ReferenceCase{"flv1", 50, 50}, ReferenceCase{"jpegls", 50, 50},
        ReferenceCase{"dvvideo", 10, 10, 25}, ReferenceCase{"asv1", 50, 50},
        ReferenceCase{"svq1", 50, 50}, ReferenceCase{"flashsv", 50, 50},
        ReferenceCase{"jpeg2000", 50, 50}, ReferenceCase{"targa", 50, 50},
        ReferenceCase{"v210", 50, 50}, ReferenceCase{"r210", 50, 50}, ReferenceCase{"v308", 50, 50},
        ReferenceCase{"v408", 50, 50}, ReferenceCase{"v410", 50, 50}, ReferenceCase{"y41p", 50, 50},
        ReferenceCase{"yuv4", 50, 50}, ReferenceCase{"ayuv", 50, 50}, ReferenceCase{"cljr", 50, 50},
        ReferenceCase{"vc2", 50, 50}, ReferenceCase{"snow", 50, 50}, ReferenceCase{"rpza", 50, 50},
        // 8-bit uncompressed: the palette comes with the first packet only.
        ReferenceCase{"palette8", 50, 50},
        // A palette change before every picture.
        ReferenceCase{"palette-changes", 50, 50},
        // 4-bit uncompressed, from our own clip writer.
        ReferenceCase{"palette4", 40, 40},
        // Every third picture kept: the slots between are empty chunks.
        ReferenceCase{"empty-chunks", 28, 10}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// The last frames of a clip of B-frames come out as the decoder is drained
// at the end: each is known by its slot, so that going on from one to the
// next, as a play does at the end of every pass, reads nothing again.
TEST(FFmpegClipEnd, TheLastFramesFollowOnWithoutASeek) {
    for (const char* name : {"mpeg4-bframes", "h264-bframes", "xvid-packed-bframes"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(FFMPEG_CLIPS) + "/" + name + ".avi";
        int packets = 0;
        const std::vector<QImage> reference = DecodeSlotsWithFFmpeg(path, &packets);
        ClipDecoder clip;
        ASSERT_TRUE(clip.Open(path.c_str()));
        const int last = clip.FrameCount() - 1;
        QImage picture;
        ASSERT_TRUE(clip.DecodeFrame(last - 4, &picture));
        const long long before = clip.PacketsDecoded();
        for (int n = last - 3; n <= last; ++n) {
            ASSERT_TRUE(clip.DecodeFrame(n, &picture));
            ExpectFrame(reference, n, picture);
        }
        EXPECT_LE(clip.PacketsDecoded() - before, 4);
    }
}

// A copy of FFMPEG_CLIPS/<name>.avi in `dir`, changed by `change`.
std::string ChangedClip(const TempFolder& dir, const char* name,
                        const std::function<QByteArray(QByteArray)>& change) {
    QFile whole(QString(FFMPEG_CLIPS) + "/" + name + ".avi");
    EXPECT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString path = QtFile(dir, QString(name) + "-changed.avi");
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(change(whole.readAll()));
    return path.toStdString();
}

// Every entry of its index called a key frame (as some writers do) for
// codecs with pictures that depend on others: the flags are not believed,
// and the clip is exact in any order all the same.
TEST(FFmpegClipAllKeys, TheIndexIsNotBelievedAndEveryFrameIsExact) {
    for (const char* name : {"msmpeg4v3", "mpeg4-bframes", "h264-bframes"}) {
        SCOPED_TRACE(name);
        TempFolder dir;
        const std::string path = ChangedClip(dir, name, [](QByteArray bytes) {
            // Entries of 16 bytes after the index's head: id, flags, offset, size.
            const qsizetype index = bytes.lastIndexOf("idx1");
            for (qsizetype at = index + 8; at + 16 <= bytes.size(); at += 16)
                bytes[at + 4] = char(bytes[at + 4] | 0x10);
            return bytes;
        });
        ExpectFFmpegsOwnFrames(path, 50, 50);
    }
}

// Without its index, a seek starts at the key frame before the frame
// wanted: the key frames are found by FFmpeg's parser as the clip is
// scanned (MPEG-4, H.264), or as pictures are decoded (MS-MPEG4, which has
// none), so that going back within what was decoded costs one group.
TEST(FFmpegClipCut, SeeksStartAtKeyFrames) {
    for (const char* name : {"msmpeg4v3", "mpeg4-bframes", "h264-bframes"}) {
        SCOPED_TRACE(name);
        TempFolder dir;
        const std::string path = ChangedClip(
            dir, name, [](QByteArray bytes) { return bytes.left(bytes.lastIndexOf("idx1")); });
        ClipDecoder clip;
        ASSERT_TRUE(clip.Open(path.c_str()));
        QImage picture;
        ASSERT_TRUE(clip.DecodeFrame(47, &picture));
        for (int n : {40, 30, 18}) {
            const long long before = clip.PacketsDecoded();
            ASSERT_TRUE(clip.DecodeFrame(n, &picture));
            // A group is 12 pictures; B-frames may ask for the group before.
            EXPECT_LE(clip.PacketsDecoded() - before, 24) << "frame " << n;
        }
    }
}

// An empty chunk repeats the frame before it, and play keeps the slots:
// frame 4 is due at 0.4 s whatever number of pictures came before it.
TEST(EmptyChunks, RepeatTheFrameBefore) {
    const std::string path = std::string(FFMPEG_CLIPS) + "/empty-chunks.avi";
    int packets = 0;
    const std::vector<QImage> reference = DecodeSlotsWithFFmpeg(path, &packets);
    ClipDecoder clip;
    ASSERT_TRUE(clip.Open(path.c_str()));
    QImage first, picture;
    ASSERT_TRUE(clip.DecodeFrame(3, &first));
    for (int n : {4, 5}) {
        ASSERT_TRUE(clip.DecodeFrame(n, &picture));
        EXPECT_EQ(picture, first) << "frame " << n;
    }
    ASSERT_TRUE(clip.DecodeFrame(6, &picture));
    EXPECT_NE(picture, first);
    EXPECT_EQ(clip.FrameTime(4), 400000);
    EXPECT_EQ(clip.FrameTime(27), 2700000);
}

// Without its index a clip is indexed by a scan, which reads the packet
// that brings the palette: that palette still holds for what is decoded
// after, and so do the palette changes read from the movie list. A clip of
// B-frames has its key frames known from the pictures' headers.
TEST(FFmpegClipCut, BeforeItsIndexIsStillExact) {
    for (const char* name : {"mpeg4-bframes", "palette8", "palette-changes"}) {
        SCOPED_TRACE(name);
        QFile whole(QString(FFMPEG_CLIPS) + "/" + name + ".avi");
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        TempFolder dir;
        const QString path = QtFile(dir, "cut.avi");
        QFile cut(path);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(bytes.left(bytes.lastIndexOf("idx1")));
        cut.close();
        ExpectFFmpegsOwnFrames(path.toStdString(), 50, 50);
    }
}

} // namespace

namespace {

// A palette change chunk whose size claims 32 KB (it holds 1 KB), in the
// middle of a clip with a palette of its own for every picture: FFmpeg's
// reader takes it for a packet and loses its way for the chunks it claims.
// Packets are known by where they lie, so the damage costs the one slot
// after it; every other frame is the unspoilt clip's, with or without the
// file's index.
TEST(DamagedChunk, CostsItsOwnSlotOnly) {
    const std::string whole = std::string(FFMPEG_CLIPS) + "/palette-changes.avi";
    int packets = 0;
    const std::vector<QImage> reference = DecodeSlotsWithFFmpeg(whole, &packets);
    for (const bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "with its index" : "without");
        TempFolder dir;
        const std::string path = ChangedClip(dir, "palette-changes", [indexed](QByteArray bytes) {
            qsizetype at = bytes.indexOf("movi");
            for (int n = 0; n <= 10; ++n)
                at = bytes.indexOf("00pc", at + 1);
            const char claimed[4] = {'\xFF', '\x7F', 0, 0};
            bytes.replace(at + 4, 4, claimed, 4);
            return indexed ? bytes : bytes.left(bytes.lastIndexOf("idx1"));
        });
        ClipDecoder clip;
        ASSERT_TRUE(clip.Open(path.c_str()));
        ASSERT_EQ(clip.FrameCount(), 50);
        int lost = 0;
        for (int n = 0; n < clip.FrameCount(); ++n) {
            QImage picture;
            if (clip.DecodeFrame(n, &picture))
                ExpectFrame(reference, n, picture);
            else
                ++lost;
        }
        EXPECT_LE(lost, 1);
    }
}

} // namespace
