// Playback timing: how late each frame of a clip becomes visible against its
// deadline, the start of play plus the frame's time in the clip. A frame is
// visible once the window's pixels that show it have reached the X server:
// after the paint, the flush and a round trip to the server. Every frame
// counts; one never shown is late by its whole slot (until the next frame
// was due). Runs on the platform it is given (an X server for the table).
//   bench_clip_timing CLIP.AVI
// Prints one line: frames=N shown=S median_us=M p99_us=P max_us=X first_us=F
// (F: from the play asked for to its first frame taken).
#include "bench/clip_host.h"
#include "bench/clip_shape.h"
#include "bench/frame_number.h"
#include "bench/x_server_sync.h"
#include "platform/animation.h"
#include "platform/resources.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// A play: when it started (its first frame taken from the control's
// thread, -1 until then) and when each frame first became visible (-1 for
// never).
struct PlayLog {
    long long start = -1;
    std::vector<long long> visible;
    void Note(int frame, long long time) {
        if (frame >= 0 && frame < static_cast<int>(visible.size()) && visible[frame] < 0)
            visible[frame] = time;
    }
};

// The control paints and its window flushes inside a timer's event or the
// word of its thread that a late frame is made (a synchronous repaint both),
// or the window's update request. All are delivered here; once one has
// painted the control, the watch waits for the X server, stamps the time
// and reads which frame the flushed pixels show. The play's schedule starts
// as the control takes its first frame, inside the word that it is made.
class VisibleWatch : public QObject {
  public:
    VisibleWatch(const ClipHost& host, PlayLog* log)
        : host_(host), control_(host.ControlWidget()), log_(log) {
        qApp->installEventFilter(this);
    }
    ~VisibleWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == control_ && event->type() == QEvent::Paint) {
            painted_ = true;
            return false;
        }
        const bool delivers =
            (event->type() == QEvent::Timer && qobject_cast<QTimer*>(object)) ||
            (event->type() == QEvent::MetaCall && object == control_) ||
            (event->type() == QEvent::UpdateRequest && object == control_->window());
        if (!delivers || inside_)
            return false;
        const bool waiting = host_.Waiting();
        inside_ = true;
        painted_ = false;
        object->event(event);
        inside_ = false;
        if (waiting && !host_.Waiting() && log_->start < 0)
            log_->start = NowMicroseconds();
        if (painted_) {
            WaitForXServer();
            log_->Note(PaintedFrameNumber(control_), NowMicroseconds());
        }
        return true;
    }

  private:
    const ClipHost& host_;
    QWidget* control_;
    PlayLog* log_;
    bool inside_ = false;
    bool painted_ = false;
};

long long Percentile(const std::vector<long long>& sorted, double p) {
    if (sorted.empty())
        return 0;
    const size_t at = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_clip_timing CLIP.AVI\n");
        return 2;
    }
    QApplication app(argc, argv);
    const ClipShape shape = ReadShape(argv[1]);
    if (shape.frames <= 1 || shape.rate.num <= 0) {
        std::fprintf(stderr, "bench_clip_timing: cannot read %s\n", argv[1]);
        return 1;
    }
    PlayLog log;
    log.visible.assign(static_cast<size_t>(shape.frames), -1);
    ClipHost host(kAnimationCentre, shape.width, shape.height);
    if (!OpenClip(host.Control(), argv[1])) {
        std::fprintf(stderr, "bench_clip_timing: the control cannot open %s\n", argv[1]);
        return 1;
    }
    // Settle: the window mapped and painted once before the play starts.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        WaitForXServer();
    }
    long long asked = 0; // when the play was asked for
    {
        VisibleWatch watch(host, &log);
        if (!PlayClip(host.Control(), 0, shape.frames - 1, 1)) {
            std::fprintf(stderr, "bench_clip_timing: the control cannot play %s\n", argv[1]);
            return 1;
        }
        // The control's schedule starts once frame 0 is made on its own
        // thread and taken (the watch stamps it), not as PlayClip returns.
        asked = NowMicroseconds();
        const long long end = FrameTime(shape, shape.frames) + 300000;
        QTimer::singleShot(static_cast<int>(end / 1000), [] { QApplication::quit(); });
        QApplication::exec();
    }
    if (log.start < 0) {
        std::fprintf(stderr, "bench_clip_timing: the play of %s never started\n", argv[1]);
        return 1;
    }
    // Frame 0 shows as play starts; every later frame has a deadline, and one
    // never shown is late until the next was due.
    std::vector<long long> lateness;
    int shown = 0;
    for (int n = 1; n < shape.frames; ++n) {
        const long long due = log.start + FrameTime(shape, n);
        if (log.visible[n] >= 0) {
            ++shown;
            lateness.push_back(log.visible[n] - due);
        } else {
            lateness.push_back(FrameTime(shape, n + 1) - FrameTime(shape, n));
        }
    }
    std::sort(lateness.begin(), lateness.end());
    std::printf("frames=%d shown=%d median_us=%lld p99_us=%lld max_us=%lld first_us=%lld\n",
                shape.frames - 1, shown, Percentile(lateness, 0.5), Percentile(lateness, 0.99),
                lateness.back(), log.start - asked);
    return 0;
}
