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

// What blocks a command: a modal widget, or a popup menu that is not a menu
// bar's (those the test opens itself and returns from).
QWidget* BlockingWidget() {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        bool ofMenuBar = false;
        for (QObject* user : menu->menuAction()->associatedObjects())
            ofMenuBar = ofMenuBar || qobject_cast<QMenuBar*>(user) != nullptr;
        if (!ofMenuBar)
            return menu;
    }
    QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal->isVisible() ? modal : nullptr;
}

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
        QWidget* widget = gLiveScripts == 0 ? BlockingWidget() : nullptr;
        if (widget != watched_) {
            watched_ = widget;
            since_.start();
            return;
        }
        if (widget == nullptr || since_.elapsed() < gDeadlineMs)
            return;
        ADD_FAILURE() << Described(widget).toStdString() << " showed with no ModalScript to "
                      << "answer it and is still open after " << gDeadlineMs << " ms; closed";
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

} // namespace

void WatchStrayModals(QObject* owner) {
    new StrayModalWatch(owner);
}

void SetStrayModalDeadline(int milliseconds) {
    gDeadlineMs = milliseconds;
}

void CountModalScript(int change) {
    gLiveScripts += change;
}
