/*
 * Polls for a modal that no script will answer, and once the same one has stood for the whole
 * deadline, fails the test and closes it. ShowingModal decides what counts as such a modal, both
 * here and for ModalScript. The deadline and the script count are plain globals without a lock, so
 * all of this belongs on the user-interface thread.
 */
#include "tests/support/stray_modals.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

int gDeadlineMs = 15000;
int gLiveScripts = 0;

QString Described(QWidget* widget) {
    if (auto* box = qobject_cast<QMessageBox*>(widget))
        return QStringLiteral("the message \"%1\"").arg(box->text());
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        QStringList items;
        for (QAction* action : menu->actions())
            items << action->text();
        return QStringLiteral("the popup menu \"%1\"").arg(items.join(QLatin1Char('|')));
    }
    return QStringLiteral("\"%1\"").arg(widget->windowTitle());
}

class StrayModalWatch : public QObject {
  public:
    explicit StrayModalWatch(QObject* owner) : QObject(owner) {
        timer_.setInterval(50);
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }

  private:
    void Poll() {
        // A living script makes it look as if nothing shows, so a modal left over gets the full
        // deadline from when the last script ends.
        QWidget* widget = gLiveScripts == 0 ? ShowingModal() : nullptr;
        // Any change restarts the clock. The first modal always differs from the null pointer, so
        // since_ is started before it is read.
        if (widget != watched_) {
            watched_ = widget;
            since_.start();
            return;
        }
        if (widget == nullptr || since_.elapsed() < gDeadlineMs)
            return;
        ADD_FAILURE() << Described(widget).toStdString() << " showed with no ModalScript to "
                      << "answer it and is still open after " << gDeadlineMs << " ms; closed";
        // Forgotten before closing, so a modal that survives is timed afresh.
        watched_ = nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(widget))
            dialog->QDialog::done(QDialog::Rejected);
        else if (!widget->close())
            widget->hide();
    }

    QTimer timer_;
    QPointer<QWidget> watched_;
    QElapsedTimer since_;
};

bool IsMenuBarMenu(QMenu* menu) {
    for (QObject* user : menu->menuAction()->associatedObjects()) {
        if (qobject_cast<QMenuBar*>(user) != nullptr)
            return true;
    }
    return false;
}

} // namespace

QWidget* ShowingModal() {
    // A menu of a menu bar also falls through to the active modal, so a dialog beneath it is still
    // found.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Other popups (a completer's or a drop-down's list) belong to a modal.
    QWidget* widget =
        menu != nullptr && !IsMenuBarMenu(menu) ? menu : QApplication::activeModalWidget();
    return widget != nullptr && widget->isVisible() ? widget : nullptr;
}

void WatchStrayModals(QObject* owner) {
    // The owner deletes the watch as its QObject child.
    new StrayModalWatch(owner);
}

void SetStrayModalDeadline(int milliseconds) {
    gDeadlineMs = milliseconds;
}

void CountModalScript(int change) {
    gLiveScripts += change;
}
