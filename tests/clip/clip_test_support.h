// Clips for the tests, written into a fresh folder, and reading back from
// the screen which counter frame an animation control shows.
#pragma once

#include "tests/support/qt_printing.h"
#include "tests/support/test_files.h"
#include "tools/clip_writer.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

// A counter clip (frames that show their own number) written into `dir`.
QString WriteCounterClip(const TempFolder& dir, const char* name, ClipCodec codec, int frames,
                         int rate = 15, int keyInterval = 1);

// Waits (running the event loop) until the frame the control was asked
// to show alone, or the first of a play, is shown.
void SettleControl(QWidget* control);
// The number of the counter frame the control shows, centred in it, as
// drawn over its parent; -1 when it shows no counter frame the right way up.
int ShownFrame(QWidget* control);
// Whether any pixel of the control shows a counter frame's background colour.
bool ShowsBackgroundColour(QWidget* control);
// The control as the screen shows it: its area of the parent, once settled.
QImage GrabControl(QWidget* control);
// The control's area as its window was last painted and flushed, after the
// paints that are due: what the repaints the control asked for left there.
QImage PaintedControl(QWidget* control);
