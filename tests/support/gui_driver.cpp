/*
 * Answers modals from a timer that also ticks inside their own event loops, while the test's call
 * is still blocked there. On a tick the newest script finds the showing modal, records it, takes a
 * step from one of two queues (one for message boxes, one for everything else) and posts that step
 * as a separate event. The queues must therefore be filled before the command is sent. The free
 * functions further down turn a control number, label or action into mouse and key events, and
 * serve the steps as well as the test body.
 */
#include "tests/support/gui_driver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

#include "platform/qt/qt_support.h"
#include "tests/support/stray_modals.h"

namespace {

// Separators are left out but '&' stays in: "&Open", a separator and "E&xit" give "&Open|E&xit".
QString ItemTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts.join('|');
}

// NextStep hands this out for message boxes alone, so the cast is not checked. A box without an OK
// button is accepted instead, so that the loop waiting on it still ends.
void CloseMessageBox(QWidget* widget) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        QTest::mouseClick(ok, Qt::LeftButton);
    else
        box->accept();
}

// Works on a copy of the text, so the button keeps its mnemonic. Null, for a box with no default
// button, gives an empty label, which still takes its place in defaults_ and keeps that list in
// step with messages_.
QString ButtonLabel(const QAbstractButton* button) {
    return button != nullptr ? button->text().remove(QLatin1Char('&')) : QString();
}

// Answers a message box with a button's label, "<Return>" or "<Escape>".
void AnswerMessageBox(QWidget* widget, const QString& answer) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    // The keys go to the box itself, which picks its default or escape button as it would for a
    // user.
    if (answer == QLatin1String("<Return>") || answer == QLatin1String("<Escape>")) {
        QTest::keyClick(box, answer == QLatin1String("<Return>") ? Qt::Key_Return : Qt::Key_Escape);
        return;
    }
    for (QAbstractButton* button : box->buttons()) {
        if (ButtonLabel(button) == answer) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button " << answer.toStdString() << " in \"" << box->text().toStdString()
                  << '"';
    // The box is accepted even after the failure, or the command would stay blocked until the
    // deadline.
    box->accept();
}

// Null for a drop-down that cannot be edited, for any other kind of control and for a null
// control.
QLineEdit* EditOf(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(control);
}

// Compares the whole text with its '&', unlike the button searches: "E&xit" finds the item, "Exit"
// does not.
QAction* ActionTexted(const QList<QAction*>& actions, const QString& text) {
    for (QAction* action : actions) {
        if (!action->isSeparator() && action->text() == text)
            return action;
    }
    return nullptr;
}

// Ends a modal whatever its handler says: a dialog as if its loop were
// done, a popup or anything else by closing it.
void ForceClose(QWidget* widget) {
    // The qualified call goes past any override of done() that could ask a question or refuse. In
    // the other branch a close event may be refused, and hiding is what is left.
    if (auto* dialog = qobject_cast<QDialog*>(widget))
        dialog->QDialog::done(QDialog::Rejected);
    else if (!widget->close())
        widget->hide();
}

// The scripts alive, newest last: the newest acts on the modals that show.
std::vector<ModalScript*> liveScripts;

} // namespace

ModalScript::ModalScript() {
    liveScripts.push_back(this);
    // Tells the stray-modal watch to stand back; the destructor must take the same count off
    // again.
    CountModalScript(+1);
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

ModalScript::~ModalScript() {
    timer_.stop();
    // Erased by value, not popped, so the list stays right even if scripts end in another order
    // than they began.
    std::erase(liveScripts, this);
    CountModalScript(-1);
}

ModalScript& ModalScript::Answer(const QString& button) {
    // The label is captured by value because the step runs long after this call has returned.
    answers_.push_back([button](QWidget* box) { AnswerMessageBox(box, button); });
    return *this;
}

ModalScript& ModalScript::OnMessage(Step step) {
    // Shares the queue of Answer, so both are used up in call order: after
    // Answer("No").OnMessage(f) the first box gets No and the second gets f.
    answers_.push_back(std::move(step));
    return *this;
}

ModalScript& ModalScript::Then(Step step) {
    steps_.push_back({QString(), std::move(step)});
    return *this;
}

ModalScript& ModalScript::Then(const QString& title, Step step) {
    steps_.push_back({title, std::move(step)});
    return *this;
}

void ModalScript::CloseOverdue() {
    for (Watched& watched : seen_) {
        // The clock counts only once the step has returned, so a step that waits on a further
        // modal is not overdue. A deleted or hidden widget counts as closed, and closedByScript
        // keeps a stubborn one from being reported at every tick.
        if (!watched.stepDone || watched.closedByScript || watched.widget == nullptr ||
            !watched.widget->isVisible() || watched.sinceStep.elapsed() < kDeadlineMs)
            continue;
        watched.closedByScript = true;
        ADD_FAILURE() << "\"" << watched.name.toStdString() << "\" is still open "
                      << kDeadlineMs / 1000 << " s after its step; the script closes it";
        ForceClose(watched.widget);
    }
}

ModalScript::Step ModalScript::NextStep(QWidget* widget) {
    if (auto* box = qobject_cast<QMessageBox*>(widget)) {
        // One entry goes into each list for every box, answered or not, so the same index
        // describes the same box in all of them.
        messages_ << box->text();
        seenInTurn_ << box->text();
        owners_ << box->parentWidget();
        icons_ << static_cast<int>(box->icon());
        defaults_ << ButtonLabel(box->defaultButton());
        // A box without an answer is closed with OK and leaves steps_ untouched, so it cannot use
        // up a step meant for a dialog.
        if (answers_.empty())
            return CloseMessageBox;
        Step step = std::move(answers_.front());
        answers_.pop_front();
        return step;
    }
    // Popups are recorded in popups_ alone and do not appear in SeenInTurn, though they draw on
    // the same steps as dialogs.
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        popups_ << ItemTexts(menu);
    } else {
        modals_ << widget->windowTitle();
        seenInTurn_ << widget->windowTitle();
    }
    if (steps_.empty())
        return CloseWithEscape;
    Expected expected = std::move(steps_.front());
    if (!expected.title.isEmpty() && expected.title != widget->windowTitle()) {
        ADD_FAILURE() << "\"" << widget->windowTitle().toStdString()
                      << "\" showed where the script "
                      << "expected \"" << expected.title.toStdString()
                      << "\"; the script closes it";
        return ForceClose;
    }
    steps_.pop_front();
    return std::move(expected.step);
}

void ModalScript::Poll() {
    // Comes before the check for the newest script, so that an outer script still enforces the
    // deadline on modals it has already handled.
    CloseOverdue();
    if (liveScripts.empty() || liveScripts.back() != this)
        return;
    QWidget* widget = ShowingModal();
    if (widget == nullptr)
        return;
    // A modal stays open over many ticks but must get one step. The pointer clears itself when its
    // widget is deleted, so a new modal at the same address counts as new.
    for (const Watched& watched : seen_) {
        if (watched.widget == widget)
            return;
    }
    QPointer<QWidget> guarded(widget);
    Watched watched;
    watched.widget = guarded;
    if (auto* box = qobject_cast<QMessageBox*>(widget))
        watched.name = box->text();
    else if (auto* menu = qobject_cast<QMenu*>(widget))
        watched.name = ItemTexts(menu);
    else
        watched.name = widget->windowTitle();
    // Entered before the step is posted, so that the next tick does not take the same modal again.
    // Entries are never removed, so the index still names this one after a step has opened others.
    seen_.push_back(watched);
    const size_t index = seen_.size() - 1;
    Step step = NextStep(widget);
    // From the script's own timer, so that nothing runs once the script is gone.
    QTimer::singleShot(0, &timer_, [this, index, guarded, step] {
        // The modal may be gone before this event runs; its step is then skipped but still marked
        // as done.
        if (guarded != nullptr)
            step(guarded);
        seen_[index].stepDone = true;
        seen_[index].sinceStep.start();
    });
}

void CloseWithEscape(QWidget* widget) {
    QTest::keyClick(widget, Qt::Key_Escape);
}

void ChooseFirstPopupItem(QWidget* popup) {
    auto* menu = qobject_cast<QMenu*>(popup);
    // The assertion leaves this function, not the test, and the popup then stays open until the
    // deadline.
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(menu->actions().first()).center());
}

QWidget* DialogControl(QWidget* dialog, int id) {
    // The search goes through all depths and includes hidden pages of a property sheet; the first
    // control with the number wins.
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (WidgetControlId(widget) == id)
            return widget;
    }
    ADD_FAILURE() << "no control " << id;
    return nullptr;
}

void TypeText(QWidget* dialog, int id, const QString& text) {
    QLineEdit* edit = EditOf(DialogControl(dialog, id));
    if (edit == nullptr) {
        ADD_FAILURE() << "control " << id << " takes no text";
        return;
    }
    // Clearing and typing go through key events, so the field's validator, length limit and edit
    // signals act as they do for a user. An empty text just empties the field.
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

QString FieldText(QWidget* dialog, int id) {
    QLineEdit* edit = EditOf(DialogControl(dialog, id));
    return edit != nullptr ? edit->text() : QString();
}

void ClickButton(QWidget* dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(DialogControl(dialog, id));
    if (button == nullptr) {
        ADD_FAILURE() << "control " << id << " is no button";
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

void ClickButtonLabelled(QWidget* dialog, const QString& label) {
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        // Hidden buttons are passed over, since a page that is not showing may carry the same
        // label.
        if (button->isVisible() && button->text().remove(QLatin1Char('&')) == label) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button " << label.toStdString();
}

void ChooseListEntry(QWidget* dialog, int id, int row) {
    auto* view = qobject_cast<QAbstractItemView*>(DialogControl(dialog, id));
    // A control that is no item view and a row out of range both end as an invalid index, and so
    // in the one failure below.
    const QModelIndex index = view != nullptr ? view->model()->index(row, 0) : QModelIndex();
    if (!index.isValid()) {
        ADD_FAILURE() << "no entry " << row << " in list " << id;
        return;
    }
    ClickIndex(view, index);
}

void ChooseTab(QWidget* sheet, int index) {
    auto* tabs = sheet->findChild<QTabWidget*>();
    if (tabs == nullptr) {
        ADD_FAILURE() << "no tabs";
        return;
    }
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void ChooseFile(QWidget* fileDialog, const QString& path) {
    // This is the object name inside Qt's own file dialog; a native dialog of the platform has no
    // such child.
    auto* name = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr) {
        ADD_FAILURE() << "no file-name field";
        return;
    }
    name->setFocus(Qt::OtherFocusReason);
    name->clear();
    QTest::keyClicks(name, path);
    QTest::keyClick(name, Qt::Key_Return);
}

void ChooseMenuBarItem(QWidget* window, const QString& title, const QString& item) {
    ASSERT_NE(window, nullptr);
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr) << "no menu bar";
    QAction* titleAction = ActionTexted(bar->actions(), title);
    ASSERT_TRUE(titleAction != nullptr && titleAction->menu() != nullptr)
        << "no menu " << title.toStdString();
    QAction* itemAction = ActionTexted(titleAction->menu()->actions(), item);
    ASSERT_NE(itemAction, nullptr) << "no item " << item.toStdString();
    ChooseMenuBarItem(bar, titleAction, itemAction);
}

void ChooseMenuBarItem(QMenuBar* bar, QAction* title, QAction* item) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    QMenu* menu = title->menu();
    // The item's position can be relied on only once the menu is laid out and showing. Waiting
    // keeps events running until then, or fails after the time limit.
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    if (menu->isVisible())
        menu->close(); // a grayed item leaves it open
    QApplication::processEvents();
}

void ClickIndex(QAbstractItemView* view, const QModelIndex& index) {
    // Scrolling comes first because it moves the item's rectangle, which is in viewport
    // coordinates; hence the click on the viewport and not on the view.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

Window WindowOf(QWidget* widget) {
    return AsWindow(widget);
}
