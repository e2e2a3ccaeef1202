/*
 * Drives modal dialogs from a test whose own call is blocked while they run. The timer of
 * ModalWatcher keeps firing inside the dialog's event loop, finds the active modal widget and
 * either closes it as a message box or passes it to the next queued step. Steps are queued before
 * the call that opens the dialog, since that call returns only after it closes. Inside a step the
 * other helpers find controls by number or text and send them Qt key and mouse events.
 */
#include "tests/dialogs/dialog_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/qt/qt_support.h"

ModalWatcher::ModalWatcher() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

ModalWatcher::~ModalWatcher() {
    timer_.stop();
}

ModalWatcher& ModalWatcher::Then(std::function<void(QWidget*)> step) {
    steps_.push_back(std::move(step));
    return *this;
}

void ModalWatcher::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible())
        return;
    // The timer finds the same dialog again on each tick while it is open, so one already handled
    // is skipped. A QPointer turns null when its widget is destroyed, so a later dialog at the
    // same address still counts as new.
    for (const QPointer<QWidget>& seen : seen_)
        if (seen == modal)
            return;
    QPointer<QWidget> widget(modal);
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen_.append(widget);
        messages_.append(box->text());
        owners_.append(box->parentWidget());
        // Acted on from a fresh event, so that what the action opens in turn
        // is still watched.
        QTimer::singleShot(0, box, [box] {
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            if (ok != nullptr)
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                box->accept();
        });
        return;
    }
    // Without a step the dialog is not marked as seen, so a step added while it is open still
    // reaches it.
    if (steps_.empty())
        return;
    seen_.append(widget);
    // The step leaves the queue before it runs, so a dialog that it opens itself gets the
    // following step.
    std::function<void(QWidget*)> step = std::move(steps_.front());
    steps_.pop_front();
    QTimer::singleShot(0, modal, [widget, step] {
        if (widget != nullptr)
            step(widget);
    });
}

QWidget* DialogControl(QWidget* dialog, int id) {
    const QList<QWidget*> widgets = dialog->findChildren<QWidget*>();
    for (QWidget* widget : widgets)
        if (WidgetControlId(widget) == id)
            return widget;
    ADD_FAILURE() << "no control " << id;
    return nullptr;
}

namespace {

// Gives null for a drop-down that is not editable as well as for a control that is no edit field;
// the callers test for it.
QLineEdit* EditOf(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(control);
}

} // namespace

void TypeText(QWidget* dialog, int id, const QString& text) {
    QLineEdit* edit = EditOf(DialogControl(dialog, id));
    if (edit == nullptr) {
        ADD_FAILURE() << "control " << id << " takes no text";
        return;
    }
    edit->setFocus(Qt::OtherFocusReason);
    // The old text is selected and deleted by key events, so the field handles the change as a
    // user's typing.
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

void ClickButtonNamed(QWidget* dialog, const QString& text) {
    const QList<QAbstractButton*> buttons = dialog->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        // The ampersand is removed from a copy of the text, so "&OK" matches "OK" and the button
        // keeps its mnemonic.
        if (button->isVisible() && button->text().remove(QLatin1Char('&')) == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

void ChooseListEntry(QWidget* dialog, int id, int row) {
    auto* list = qobject_cast<QListWidget*>(DialogControl(dialog, id));
    if (list == nullptr || list->item(row) == nullptr) {
        ADD_FAILURE() << "no entry " << row << " in list " << id;
        return;
    }
    QListWidgetItem* item = list->item(row);
    // The click goes to a point in the viewport, so the entry has to be scrolled into view before
    // its rectangle is taken.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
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
    // Qt's own file dialog gives its name field this object name; a native dialog has no such
    // child.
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

Window WindowOf(QWidget* widget) {
    return AsWindow(widget);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}
