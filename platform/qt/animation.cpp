// The animation control's services on its widget.
#include "platform/animation.h"

#include "platform/qt/clip_widget.h"
#include "platform/qt/qt_support.h"

namespace {

ClipWidget* AsClipWidget(Window animation) {
    // A null window, or one whose widget is not a ClipWidget, gives null. The services below then
    // answer false or do nothing, so callers may pass a window of another kind.
    return animation != nullptr ? dynamic_cast<ClipWidget*>(AsWidget(animation)) : nullptr;
}

} // namespace

bool OpenClip(Window animation, const char* path) {
    ClipWidget* widget = AsClipWidget(animation);
    return widget != nullptr && widget->Open(path);
}

bool PlayClip(Window animation, int from, int to, int repeat) {
    ClipWidget* widget = AsClipWidget(animation);
    return widget != nullptr && widget->Play(from, to, repeat);
}

bool StopClip(Window animation) {
    ClipWidget* widget = AsClipWidget(animation);
    return widget != nullptr && widget->Stop();
}

void CloseClip(Window animation) {
    if (ClipWidget* widget = AsClipWidget(animation))
        widget->Close();
}
