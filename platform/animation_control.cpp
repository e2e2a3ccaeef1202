// Placeholder until the clip decoder lands: an empty bordered control.
#include "platform/animation.h"
#include "platform/animation_widget.h"
#include "platform/resources.h"

#include <QFrame>

QWidget* CreateAnimationWidget(QWidget* parent, unsigned style) {
    // A non-null parent owns the frame and deletes it; with null the caller must.
    auto* frame = new QFrame(parent);
    if (style & kControlBorder)
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    return frame;
}

// Any path gets the answer for a clip that cannot be opened: false, control left empty.
bool OpenClip(Window, const char*) { return false; }
bool PlayClip(Window, int, int, int) { return false; }
bool StopClip(Window) { return false; }
void CloseClip(Window) {}
