// A seek as a user meets it, in a process of its own: the animation control
// (the size of the demo's, as clipdemo shows a clip) opens a clip and shows
// one frame, decoded from the key frame before it, and paints it; then the
// process ends. The driver times it beside the ffmpeg program's own exact
// seek to the same frame.
//   bench_clip_seek CLIP.AVI FRAME
#include "bench/clip_host.h"
#include "platform/animation.h"
#include "platform/resources.h"

#include <QApplication>
#include <QEvent>

#include <cstdio>
#include <cstdlib>

namespace {

// The demo dialog's animation control at the default font, inside its border.
constexpr int kDemoWidth = 437;
constexpr int kDemoHeight = 152;

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_clip_seek CLIP.AVI FRAME\n");
        return 2;
    }
    QApplication app(argc, argv);
    ClipHost host(kAnimationCentre | kControlBorder, kDemoWidth, kDemoHeight);
    const int frame = std::atoi(argv[2]);
    if (!OpenClip(host.Control(), argv[1]) || !PlayClip(host.Control(), frame, frame, 1)) {
        std::fprintf(stderr, "bench_clip_seek: frame %d of %s does not show\n", frame, argv[1]);
        return 1;
    }
    host.Settle(); // the frame is made on the control's own thread
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    return 0;
}
