// Driving domivale's real dialogs, sheets, file dialogs and message boxes
// from inside the test while they run modally.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <ostream>

#include "platform/platform.h"

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Watches for modal widgets while it lives. Every message box is caught:
// its text is recorded and it is closed with OK. Any other modal widget
// gets the next step, in the order the steps were given.
class ModalWatcher {
  public:
    ModalWatcher();
    ~ModalWatcher();
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

    ModalWatcher& Then(std::function<void(QWidget*)> step);
    const QStringList& Messages() const { return messages_; }
    // The owner of each message box caught (null: none).
    const QList<QWidget*>& MessageOwners() const { return owners_; }
    int StepsLeft() const { return static_cast<int>(steps_.size()); }

  private:
    void Poll();

    QTimer timer_;
    QList<QPointer<QWidget>> seen_;
    std::deque<std::function<void(QWidget*)>> steps_;
    QStringList messages_;
    QList<QWidget*> owners_;
};

// The control with number `id` inside a dialog or a sheet (any depth).
// The bytes of a file ("<unreadable>" when it cannot be read), and a file
// written with bytes (a test failure when it cannot be).
QByteArray ReadFile(const QString& path);
void WriteFile(const QString& path, const QByteArray& bytes);

QWidget* DialogControl(QWidget* dialog, int id);
// Replaces the text of an edit field or a drop-down's field by typing it.
void TypeText(QWidget* dialog, int id, const QString& text);
QString FieldText(QWidget* dialog, int id);
void ClickButton(QWidget* dialog, int id);
// A push button found by its text ("OK", "Apply"), mnemonics ignored.
void ClickButtonNamed(QWidget* dialog, const QString& text);
void ChooseListEntry(QWidget* dialog, int id, int row);
void ChooseTab(QWidget* sheet, int index);
// Types a path into a file dialog's name field and presses Enter.
void ChooseFile(QWidget* fileDialog, const QString& path);

// Window handles for Qt widgets made by the tests.
Window WindowOf(QWidget* widget);
