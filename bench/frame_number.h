// Reading back which benchmark frame a control shows, from the pixels its
// window was last painted with: the number strip along the top of every
// frame (see bench_pictures.h). Reading costs a few pixel loads and paints
// nothing, so it may be done from inside a paint.
#pragma once

#include <QWidget>

// Where a picture lies in a ClipHost's control: centred in a control that is
// kClipMargin larger on each side.
constexpr int kClipMargin = 2;

// The number in the strip as last painted; -1 when the control's window was
// painted with no benchmark frame there.
int PaintedFrameNumber(QWidget* control);
