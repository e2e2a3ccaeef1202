// Driving real widgets from inside a GUI test as a user does: clicks and
// keys through QTest, and scripted steps for the modal dialogs, message
// boxes and popup menus that a command opens and runs in their own event
// loop. Every call works on any window the platform makes; what is proper
// to domivale's main window is in domivale_fixture.h.
//
// A command that opens a modal does not return until it closes, so the
// test says beforehand what to do there (ChooseMenuItem is domivale's, in
// domivale_fixture.h; the numbers are in resources/resource_ids.h):
//
//     ModalScript script;
//     script.Then([](QWidget* dialog) {
//         TypeText(dialog, kCityField, "Riverton");
//         ClickButton(dialog, kOkButton);
//     });
//     ChooseMenuItem(kCmdAddCity);   // returns when the dialog closed
//     EXPECT_TRUE(script.Messages().isEmpty());
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

#include "platform/platform.h"
#include "tests/support/qt_printing.h"

class QAbstractItemView;
class QAction;
class QMenuBar;

// Watches, while it lives, for modal widgets and popup menus (not the menus
// of a menu bar, which the test opens itself) and acts on each once:
// - a message box: its text, owner, icon and default button are recorded;
//   it is closed with OK, or with the next answer given (a button's label,
//   '&' ignored, or "<Return>" / "<Escape>" for that key), or gets the next
//   step given for message boxes;
// - any other modal or popup: it is recorded and gets the next step, in the
//   order given; when no step is left, it is closed with Escape.
// Steps run from a fresh event, so that what a step opens is watched too.
// A modal still open kDeadlineMs after its step has returned (or after its
// Escape) fails the test, which names it, and is closed, so that the
// command that opened it returns. While scripts are nested, the newest one
// acts on the modals that show.
class ModalScript {
  public:
    using Step = std::function<void(QWidget*)>;
    static constexpr int kDeadlineMs = 15000;

    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& Then(Step step);
    // A step for a modal of this window title: another one in its turn
    // fails the test and is closed.
    ModalScript& Then(const QString& title, Step step);
    ModalScript& Answer(const QString& button);
    // The next message box gets `step` in place of an answer; the step closes it.
    ModalScript& OnMessage(Step step);

    const QStringList& Messages() const { return messages_; }        // message box texts
    const QList<QWidget*>& MessageOwners() const { return owners_; } // null: none
    const QStringList& Popups() const { return popups_; }            // item texts joined by '|'
    const QStringList& Modals() const { return modals_; }            // window titles
    int StepsLeft() const { return static_cast<int>(steps_.size()); }
    // Each message box's icon (a QMessageBox::Icon) and default button's label.
    const QList<int>& MessageIcons() const { return icons_; }
    const QStringList& DefaultButtons() const { return defaults_; }
    // Message box texts and modal titles, in the order they showed.
    const QStringList& SeenInTurn() const { return seenInTurn_; }

  private:
    struct Expected {
        QString title; // empty: any
        Step step;
    };
    struct Watched {
        QPointer<QWidget> widget;
        QString name;
        bool stepDone = false;
        bool closedByScript = false;
        QElapsedTimer sinceStep;
    };

    void Poll();
    void CloseOverdue();
    Step NextStep(QWidget* widget);

    QTimer timer_;
    std::deque<Watched> seen_;
    std::deque<Expected> steps_;
    std::deque<Step> answers_;
    QList<int> icons_;
    QStringList defaults_;
    QStringList seenInTurn_;
    QStringList messages_;
    QList<QWidget*> owners_;
    QStringList popups_;
    QStringList modals_;
};

// Ready-made steps.
void CloseWithEscape(QWidget* widget);
void ChooseFirstPopupItem(QWidget* popup);

// Inside a dialog or a property sheet (any depth); `id` is the control's
// number in its template. A missing control is a test failure.
QWidget* DialogControl(QWidget* dialog, int id);
// Replaces the text of an edit field, or of a drop-down's field, by
// selecting all of it and typing.
void TypeText(QWidget* dialog, int id, const QString& text);
QString FieldText(QWidget* dialog, int id);
void ClickButton(QWidget* dialog, int id);
// A visible button found by its label ("OK", "Apply"), '&' ignored.
void ClickButtonLabelled(QWidget* dialog, const QString& label);
// Clicks row `row` of a list control.
void ChooseListEntry(QWidget* dialog, int id, int row);
// Clicks the tab of page `index` of a property sheet.
void ChooseTab(QWidget* sheet, int index);
// Types a path into a file dialog's name field and presses Enter.
void ChooseFile(QWidget* fileDialog, const QString& path);

// Chooses an item of a menu bar with the mouse: the menu's title, then the
// item, once its menu shows (a grayed item chooses nothing, and the menu is
// closed after it). By their texts ("&File", "E&xit"), or by the
// actions themselves. A modal that the item's command opens is met by a
// ModalScript.
void ChooseMenuBarItem(QWidget* window, const QString& title, const QString& item);
void ChooseMenuBarItem(QMenuBar* bar, QAction* title, QAction* item);

// Clicks an item of any item view, scrolled into sight first.
void ClickIndex(QAbstractItemView* view, const QModelIndex& index);

// The platform's handle of a widget it made.
Window WindowOf(QWidget* widget);
