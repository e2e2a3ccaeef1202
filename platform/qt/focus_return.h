// Private to the platform layer: a modal window gives the focus back to the
// control that had it (or to its owner window, when no control had it) when
// it closes. A window manager would do it when it activates the owner
// again; without one nothing would.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

class FocusReturn {
  public:
    // `owner`: the window to look in when no widget has the focus (no window
    // was active).
    explicit FocusReturn(QWidget* owner) : control_(QApplication::focusWidget()) {
        if (control_ == nullptr && owner != nullptr)
            control_ = owner->window()->focusWidget();
        if (control_ != nullptr)
            window_ = control_->window();
        else if (owner != nullptr)
            window_ = owner->window();
    }
    ~FocusReturn() {
        if (window_ == nullptr || !window_->isVisible())
            return;
        window_->activateWindow();
        if (control_ != nullptr && control_->isVisible())
            control_->setFocus(Qt::ActiveWindowFocusReason);
    }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

  private:
    QPointer<QWidget> control_;
    QPointer<QWidget> window_;
};
