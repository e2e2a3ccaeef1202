// Message boxes: modal, the program's name as caption, with one OK button or
// with buttons of the program's own.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

#include "platform/qt/focus_return.h"
#include "platform/qt/qt_support.h"
#include "platform/window.h"

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The box over the owner's window, captioned with the program's name.
std::unique_ptr<QMessageBox> MakeBox(Window owner, const char* text, MessageIcon icon) {
    QWidget* parent = AsWidget(owner);
    if (parent != nullptr)
        parent = parent->window();
    QString caption = QApplication::applicationName();
    if (const ProgramResources* resources = InstanceResources(WidgetInstance(parent))) {
        if (resources->programName != nullptr)
            caption = QString::fromUtf8(resources->programName);
    }
    auto box = std::make_unique<QMessageBox>(BoxIcon(icon), caption,
                                             TextFromBytes(text != nullptr ? text : ""),
                                             QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    // A question to answer: nothing to minimise or maximise.
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
    // With an owner only the owner waits; without one the whole program does.
    box->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    return box;
}

} // namespace

void ShowMessageBox(Window owner, const char* text, MessageIcon icon) {
    std::unique_ptr<QMessageBox> box = MakeBox(owner, text, icon);
    box->setStandardButtons(QMessageBox::Ok);
    FocusReturn focusReturn(box->parentWidget());
    box->exec();
}

int AskMessageBox(Window owner, const char* text, MessageIcon icon,
                  std::span<const MessageButton> buttons, int defaultId, int escapeId) {
    std::unique_ptr<QMessageBox> box = MakeBox(owner, text, icon);
    QPushButton* escape = nullptr;
    for (const MessageButton& def : buttons) {
        // Roles order the buttons as the desktop places such buttons.
        const QMessageBox::ButtonRole role = def.id == defaultId  ? QMessageBox::AcceptRole
                                             : def.id == escapeId ? QMessageBox::RejectRole
                                                                  : QMessageBox::DestructiveRole;
        QPushButton* button =
            box->addButton(TextFromBytes(def.text != nullptr ? def.text : ""), role);
        button->setProperty("messageButtonId", def.id);
        if (def.id == defaultId)
            box->setDefaultButton(button);
        if (def.id == escapeId)
            escape = button;
    }
    box->setEscapeButton(escape);
    FocusReturn focusReturn(box->parentWidget());
    box->exec();
    QAbstractButton* chosen = box->clickedButton();
    if (chosen == nullptr)
        return escapeId;
    return chosen->property("messageButtonId").toInt();
}
