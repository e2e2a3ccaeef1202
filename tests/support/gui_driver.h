// Driving real widgets from inside a GUI test as a user does: clicks and
// keys through QTest, and scripted steps for the modal dialogs, message
// boxes and popup menus that a command opens and runs in their own event
// loop. Every call works on any window the platform makes; what is proper
// to domivale's main window is in domivale_fixture.h.
//
// A command that opens a modal does not return until it closes, so the
// test says beforehand what to do there:
//
//     ModalScript script;
//     script.Then([](QWidget* dialog) {
//         TypeText(dialog, kCityNameField, "Riverton");
//         ClickButton(dialog, kOkButton);
//     });
//     ChooseMenuItem(kAddCityCommand);   // returns when the dialog closed
//     EXPECT_TRUE(script.Messages().isEmpty());
#pragma once

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <ostream>

#include "platform/platform.h"

class QAbstractItemView;
class QAction;
class QMenuBar;

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Watches, while it lives, for modal widgets and popup menus (not the menus
// of a menu bar, which the test opens itself) and acts on each once:
// - a message box: its text, owner, icon and default button are recorded;
//   it is closed with OK, or with the next answer given (a button's label,
//   '&' ignored, or "<Return>" / "<Escape>" for that key);
// - any other modal or popup: it is recorded and gets the next step, in the
//   order given; when no step is left, it is closed with Escape.
// Steps run from a fresh event, so that what a step opens is watched too.
class ModalScript {
  public:
    using Step = std::function<void(QWidget*)>;

    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& Then(Step step);
    ModalScript& Answer(const QString& button);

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
    void Poll();

    QTimer timer_;
    QList<QPointer<QWidget>> seen_;
    std::deque<Step> steps_;
    std::deque<QString> answers_;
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

// Runs `step` once, with the active modal widget (null: none), as soon as
// the event loop of the next modal (or of the one running) turns. For tests
// of the platform's own dialogs that look at one modal from inside it and
// arrange for any nested one themselves; ModalScript is the usual way.
void OnNextModal(std::function<void(QWidget*)> step);
// The visible modal with this window title once it shows, null when none
// shows within five seconds; and whether it has closed within five seconds.
QWidget* WaitForModal(const QString& title);
bool WaitForModalClosed(const QString& title);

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
// actions themselves. `whileOpen` runs as soon as the item's command is
// under way: inside the modal dialog it opens, for one.
void ChooseMenuBarItem(QWidget* window, const QString& title, const QString& item,
                       const std::function<void()>& whileOpen = {});
void ChooseMenuBarItem(QMenuBar* bar, QAction* title, QAction* item,
                       const std::function<void()>& whileOpen = {});

// Clicks an item of any item view, scrolled into sight first.
void ClickIndex(QAbstractItemView* view, const QModelIndex& index);

// The platform's handle of a widget it made.
Window WindowOf(QWidget* widget);
