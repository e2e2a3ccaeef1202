// Private to the platform layer: controls made from a dialog template, the
// dialog units they are placed in, and the commands they send.
#pragma once

#include <QCloseEvent>
#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>

#include "platform/resources.h"

// Pixels of one average character (x) and of one line (y) in a font; a
// horizontal dialog unit is baseX / 4 pixels, a vertical one baseY / 8.
struct DialogBaseUnits {
    int baseX;
    int baseY;
};
DialogBaseUnits BaseUnitsOfFont(const QFont& font);
QRect DialogUnitsToRect(const DialogBaseUnits& base, int x, int y, int cx, int cy);

// Makes the template's controls inside `host` at their template places, in
// template order (which is also the tab order), each with its number.
// `host` takes its fixed client size from the template.
void BuildDialogControls(QWidget* host, const DialogDef& def);

// Puts the focus on the first control of `host` that takes focus.
void FocusFirstControl(QWidget* host);

// Sends Command(control's number, code) to the handler over `control`.
void DeliverControlCommand(QWidget* control, int code);

// Calls `onEdit` whenever the user changes a field inside `host` (text typed,
// a list choice made); changes made through the platform's calls do not count.
void WatchUserEdits(QWidget* host, QObject* context, std::function<void()> onEdit);

// The control with number `id` inside `host` (any depth), or null.
QWidget* FindDialogControl(QWidget* host, int id);

// Deletes a widget when it goes out of scope, unless its Qt parent has
// already deleted it (an owner destroyed while a modal dialog runs).
class ScopedWidget {
  public:
    explicit ScopedWidget(QWidget* widget) : widget_(widget) {}
    ~ScopedWidget() { delete widget_.data(); }
    ScopedWidget(const ScopedWidget&) = delete;
    ScopedWidget& operator=(const ScopedWidget&) = delete;

  private:
    QPointer<QWidget> widget_;
};

// A dialog that closes only when its own code says so: the close box goes
// through reject(), which each kind of dialog turns into what its handlers
// expect, and CloseNow is the one way out.
class HandlerClosedDialog : public QDialog {
  public:
    using QDialog::QDialog;

  protected:
    void CloseNow() {
        ending_ = true;
        done(0);
        ending_ = false;
    }
    void closeEvent(QCloseEvent* event) override {
        if (ending_) {
            event->accept();
            return;
        }
        event->ignore();
        reject();
    }

  private:
    bool ending_ = false;
};
