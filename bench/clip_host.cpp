/*
 * Puts the control on a shown window and waits for its frames by running Qt's event loop, so it
 * needs a QApplication first.
 */
#include "bench/clip_host.h"

#include "bench/frame_number.h"

#include "platform/qt/clip_widget.h"
#include "platform/qt/qt_support.h"

#include <QApplication>

#include <cstdlib>
#include <string>

ClipHost::ClipHost(unsigned style, int width, int height) : host_(std::make_unique<QWidget>()) {
    host_->resize(width + 2 * kClipMargin, height + 2 * kClipMargin);
    control_ = CreateAnimationWidget(host_.get(), style);
    control_->setGeometry(0, 0, width + 2 * kClipMargin, height + 2 * kClipMargin);
    host_->show();
    QApplication::processEvents();
}

Window ClipHost::Control() const {
    return AsWindow(control_);
}

// A control of another type counts as not waiting, so Settle returns at once for it.
bool ClipHost::Waiting() const {
    auto* clip = dynamic_cast<ClipWidget*>(control_);
    return clip != nullptr && clip->Waiting();
}

void ClipHost::Settle() const {
    // Sleeps until an event comes instead of spinning, which would add CPU time to the
    // measurements.
    while (Waiting())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::string ClipPath(const char* name) {
    const char* dir = std::getenv("BENCH_CLIP_DIR");
    return std::string(dir != nullptr && dir[0] != '\0' ? dir : ".") + "/" + name;
}
