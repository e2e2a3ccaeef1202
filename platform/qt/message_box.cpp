// The message box: modal, the program's name as caption, one OK button.
#include <QApplication>
#include <QMessageBox>

#include "platform/qt/focus_return.h"
#include "platform/qt/qt_support.h"
#include "platform/window.h"

void ShowMessageBox(Window owner, const char* text) {
    QWidget* parent = AsWidget(owner);
    if (parent != nullptr)
        parent = parent->window();
    QString caption = QApplication::applicationName();
    if (const ProgramResources* resources = InstanceResources(WidgetInstance(parent))) {
        if (resources->programName != nullptr)
            caption = QString::fromUtf8(resources->programName);
    }
    FocusReturn focusReturn(parent);
    QMessageBox box(QMessageBox::NoIcon, caption, TextFromBytes(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // Announced as an alert that says its text.
    box.setAccessibleDescription(box.text());
    // With an owner only the owner waits; without one the whole program does.
    box.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}
