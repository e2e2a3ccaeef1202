// Memory while the animation control plays a clip from its first frame to
// its last: the resident size once the first frame shows, and the peak while
// playing. Prints one line:
//   frames=N frame_bytes=B start_kb=S peak_kb=P last_shown=L
// (L: the frame shown when the play was over).
// Usage: bench_clip_memory CLIP.AVI (on the offscreen platform).
#include "bench/clip_host.h"
#include "bench/clip_shape.h"
#include "bench/frame_number.h"
#include "platform/animation.h"
#include "platform/resources.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

// The peak so far is forgotten: from here VmHWM counts afresh.
bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_clip_memory CLIP.AVI\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ClipShape shape = ReadShape(argv[1]);
    if (shape.frames <= 0) {
        std::fprintf(stderr, "bench_clip_memory: cannot read %s\n", argv[1]);
        return 1;
    }
    ClipHost host(kAnimationCentre, shape.width, shape.height);
    if (!OpenClip(host.Control(), argv[1])) {
        std::fprintf(stderr, "bench_clip_memory: the control cannot open %s\n", argv[1]);
        return 1;
    }
    QApplication::processEvents();
    const long start = StatusKb("VmRSS");
    if (!ResetPeak()) {
        std::fprintf(stderr, "bench_clip_memory: cannot reset the peak\n");
        return 1;
    }

    // Play once through; the last frame stays when the play is over.
    const int last = shape.frames - 1;
    if (!PlayClip(host.Control(), 0, last, 1)) {
        std::fprintf(stderr, "bench_clip_memory: the clip does not play\n");
        return 1;
    }
    // Until the last frame shows, or, should the play end on another (behind
    // schedule at its end), two seconds after the play's length.
    const long long length_ms = 1000LL * shape.frames * shape.rate.den / shape.rate.num;
    QTimer::singleShot(static_cast<int>(length_ms + 2000), [] { QApplication::quit(); });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (PaintedFrameNumber(host.ControlWidget()) == last)
            QApplication::quit();
    });
    watch.start(20);
    QApplication::exec();

    std::printf("frames=%d frame_bytes=%d start_kb=%ld peak_kb=%ld last_shown=%d\n", shape.frames,
                shape.width * shape.height * 4, start, StatusKb("VmHWM"),
                PaintedFrameNumber(host.ControlWidget()));
    return 0;
}
