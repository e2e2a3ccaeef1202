// An animation control of the platform on a host window of its own, sized to
// show a whole picture (kClipMargin around it), for the clip benchmarks.
#pragma once

#include "platform/window.h"

#include <QWidget>

#include <memory>

class ClipHost {
  public:
    // style: kAnimationCentre, kAnimationTransparent, kControlBorder.
    ClipHost(unsigned style, int width, int height);

    Window Control() const;
    QWidget* ControlWidget() const { return control_; }
    // Whether the frame the control was asked to show alone, or the first
    // of a play, is still being made on its own thread.
    bool Waiting() const;
    // Runs the event loop until the frame the control was asked to show
    // (made on its own thread) is shown.
    void Settle() const;

  private:
    std::unique_ptr<QWidget> host_;
    QWidget* control_;
};

// The folder of the benchmark clips: BENCH_CLIP_DIR, else the current folder.
std::string ClipPath(const char* name);
