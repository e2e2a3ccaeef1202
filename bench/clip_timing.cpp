// Playback timing: how late each frame of a clip is painted against its
// deadline, the start of play plus the frame's time in the clip.
//   bench_clip_timing clip CLIP.AVI   the animation control plays the clip
//   bench_clip_timing floor CLIP.AVI  the floor: a plain widget that paints
//                                     a ready picture of the same size at the
//                                     same deadlines, on the same kind of timer
// Prints one line: frames=N shown=S median_us=M p99_us=P max_us=X
#include "bench/clip_host.h"
#include "bench/clip_shape.h"
#include "bench/frame_number.h"
#include "platform/animation.h"
#include "platform/resources.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace {

long long NowMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// When frame n is due, in microseconds after the start of play.
long long FrameTime(const ClipShape& shape, int n) {
    return av_rescale(n, 1000000LL * shape.rate.den, shape.rate.num);
}

// A play: when it started and the first time each frame was painted (-1
// for never).
struct PlayLog {
    long long start = 0;
    std::vector<long long> firstPaint;
    void Note(int frame, long long time) {
        if (frame >= 0 && frame < static_cast<int>(firstPaint.size()) && firstPaint[frame] < 0)
            firstPaint[frame] = time;
    }
};

// Notes when each paint of the control begins. Which frame it painted is
// read from the window's pixels when the window next starts to paint (or at
// the end), as by then the paint is done and nothing has painted over it.
class PaintWatch : public QObject {
  public:
    PaintWatch(QWidget* control, PlayLog* log) : control_(control), log_(log) {
        control->installEventFilter(this);
        control->window()->installEventFilter(this);
    }

    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == control_->window() && event->type() == QEvent::UpdateRequest)
            NoteLastPaint();
        else if (object == control_ && event->type() == QEvent::Paint)
            lastPaint_ = NowMicroseconds();
        return false;
    }

    void NoteLastPaint() {
        if (lastPaint_ >= 0)
            log_->Note(PaintedFrameNumber(control_), lastPaint_);
        lastPaint_ = -1;
    }

  private:
    QWidget* control_;
    PlayLog* log_;
    long long lastPaint_ = -1;
};

// Runs the event loop until the play is over and a little longer.
void RunUntilEnd(const ClipShape& shape, const PlayLog& log) {
    const long long end = log.start + FrameTime(shape, shape.frames) + 300000;
    QTimer::singleShot(static_cast<int>((end - NowMicroseconds()) / 1000),
                       [] { QApplication::quit(); });
    QApplication::exec();
}

bool PlayControl(const ClipShape& shape, const char* path, PlayLog* log) {
    ClipHost host(kAnimationCentre, shape.width, shape.height);
    if (!OpenClip(host.Control(), path))
        return false;
    QApplication::processEvents();
    PaintWatch watch(host.ControlWidget(), log);
    if (!PlayClip(host.Control(), 0, shape.frames - 1, 1))
        return false;
    log->start = NowMicroseconds(); // the control's schedule starts as PlayClip returns
    RunUntilEnd(shape, *log);
    watch.NoteLastPaint();
    return true;
}

// --- The floor ----------------------------------------------------------------

// Paints one ready picture of the clip's size and notes when it begins
// each paint, with the frame it stands for.
class FloorWidget : public QWidget {
  public:
    FloorWidget(int width, int height, PlayLog* log)
        : picture_(width, height, QImage::Format_RGB32), log_(log) {
        picture_.fill(Qt::darkCyan);
        resize(width + 2 * kClipMargin, height + 2 * kClipMargin);
    }
    int frame = 0;

  protected:
    void paintEvent(QPaintEvent*) override {
        log_->Note(frame, NowMicroseconds());
        QPainter painter(this);
        painter.drawImage(QPoint(kClipMargin, kClipMargin), picture_);
    }

  private:
    QImage picture_;
    PlayLog* log_;
};

// The same deadlines on the same kind of timer, rounded up to whole
// milliseconds as the control does.
void PlayFloor(const ClipShape& shape, PlayLog* log) {
    FloorWidget widget(shape.width, shape.height, log);
    widget.show();
    QApplication::processEvents();
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    auto scheduleNext = [&] {
        if (widget.frame + 1 >= shape.frames)
            return;
        const long long delay = log->start + FrameTime(shape, widget.frame + 1) - NowMicroseconds();
        timer.start(static_cast<int>(std::max(0LL, (delay + 999) / 1000)));
    };
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++widget.frame;
        widget.update();
        scheduleNext();
    });
    log->start = NowMicroseconds();
    scheduleNext();
    RunUntilEnd(shape, *log);
}

long long Percentile(const std::vector<long long>& sorted, double p) {
    if (sorted.empty())
        return 0;
    const size_t at = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

} // namespace

int main(int argc, char** argv) {
    const bool isFloor = argc == 3 && std::strcmp(argv[1], "floor") == 0;
    if (argc != 3 || (!isFloor && std::strcmp(argv[1], "clip") != 0)) {
        std::fprintf(stderr, "usage: bench_clip_timing clip|floor CLIP.AVI\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ClipShape shape = ReadShape(argv[2]);
    if (shape.frames <= 1 || shape.rate.num <= 0) {
        std::fprintf(stderr, "bench_clip_timing: cannot read %s\n", argv[2]);
        return 1;
    }
    PlayLog log;
    log.firstPaint.assign(static_cast<size_t>(shape.frames), -1);
    if (isFloor) {
        PlayFloor(shape, &log);
    } else if (!PlayControl(shape, argv[2], &log)) {
        std::fprintf(stderr, "bench_clip_timing: the control cannot play %s\n", argv[2]);
        return 1;
    }
    // Frame 0 shows as play starts; every later frame has a deadline.
    std::vector<long long> lateness;
    for (int n = 1; n < shape.frames; ++n)
        if (log.firstPaint[n] >= 0)
            lateness.push_back(log.firstPaint[n] - (log.start + FrameTime(shape, n)));
    std::sort(lateness.begin(), lateness.end());
    std::printf("frames=%d shown=%zu median_us=%lld p99_us=%lld max_us=%lld\n", shape.frames - 1,
                lateness.size(), Percentile(lateness, 0.5), Percentile(lateness, 0.99),
                lateness.empty() ? 0 : lateness.back());
    return 0;
}
