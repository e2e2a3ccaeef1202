// Menus: menu bars and popup menus from menu resources, their items found by
// command number, and popups that deliver their choice as a command.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

#include "platform/controls.h"
#include "platform/qt/menu_support.h"
#include "platform/qt/qt_support.h"
#include "platform/qt/top_window.h"

namespace {

const char* const kCommandProperty = "platformCommand";

QWidget* AsMenuWidget(Menu menu) {
    return reinterpret_cast<QWidget*>(menu);
}
Menu AsMenu(QWidget* widget) {
    return reinterpret_cast<Menu>(widget);
}

QAction* MakeItem(QWidget* parent, const MenuEntry& entry) {
    auto* action = new QAction(TextFromBytes(entry.text), parent);
    action->setProperty(kCommandProperty, entry.command);
    action->setEnabled(!entry.grayed);
    return action;
}

// Fills a menu bar or a menu: each Popup entry opens a submenu that takes the
// items and separators after it.
void FillMenu(QWidget* container, const MenuDef& def) {
    QMenu* current = nullptr;
    for (const MenuEntry& entry : def.entries) {
        switch (entry.kind) {
        case MenuEntryKind::Popup:
            current = new QMenu(TextFromBytes(entry.text), container);
            container->addAction(current->menuAction());
            break;
        case MenuEntryKind::Item:
            if (current != nullptr)
                current->addAction(MakeItem(current, entry));
            else
                container->addAction(MakeItem(container, entry));
            break;
        case MenuEntryKind::Separator:
            if (current != nullptr)
                current->addSeparator();
            break;
        }
    }
}

QAction* FindItem(QWidget* menu, int command) {
    if (menu == nullptr)
        return nullptr;
    for (QAction* action : menu->actions()) {
        if (MenuActionCommand(action) == command && command != 0)
            return action;
        if (QAction* found = FindItem(action->menu(), command))
            return found;
    }
    return nullptr;
}

} // namespace

QMenuBar* CreateMenuBar(const MenuDef& def) {
    auto* bar = new QMenuBar;
    FillMenu(bar, def);
    return bar;
}

int MenuActionCommand(const QAction* action) {
    if (action == nullptr)
        return 0;
    QVariant value = action->property(kCommandProperty);
    return value.isValid() ? value.toInt() : 0;
}

Menu LoadMenuResource(Instance instance, ResourceRef id) {
    const MenuDef* def = FindMenuDef(instance, id);
    if (def == nullptr)
        return nullptr;
    // A menu that is never shown itself; its submenus are the popups.
    auto* root = new QMenu;
    FillMenu(root, *def);
    return AsMenu(root);
}

void DestroyMenu(Menu menu) {
    QWidget* widget = AsMenuWidget(menu);
    // A window's own menu bar goes with its window.
    if (widget != nullptr && widget->parentWidget() == nullptr)
        delete widget;
}

Menu GetWindowMenu(Window window) {
    TopFrame* frame = AsTopFrame(AsWidget(window));
    return frame != nullptr ? AsMenu(frame->MenuBar()) : nullptr;
}

Menu GetSubMenu(Menu menu, int position) {
    QWidget* widget = AsMenuWidget(menu);
    if (widget == nullptr || position < 0 || position >= widget->actions().size())
        return nullptr;
    return AsMenu(widget->actions().at(position)->menu());
}

bool SetMenuItemEnabled(Menu menu, int command, bool enabled) {
    QAction* action = FindItem(AsMenuWidget(menu), command);
    if (action == nullptr)
        return false;
    action->setEnabled(enabled);
    return true;
}

bool IsMenuItemGrayed(Menu menu, int command) {
    QAction* action = FindItem(AsMenuWidget(menu), command);
    return action != nullptr && !action->isEnabled();
}

void RedrawMenuBar(Window window) {
    if (TopFrame* frame = AsTopFrame(AsWidget(window))) {
        if (frame->MenuBar() != nullptr)
            frame->MenuBar()->update();
    }
}

int ShowPopupMenu(Menu popup, int screenX, int screenY, Window owner) {
    auto* menu = dynamic_cast<QMenu*>(AsMenuWidget(popup));
    if (menu == nullptr)
        return 0;
    int command = MenuActionCommand(menu->exec(QPoint(screenX, screenY)));
    if (command != 0 && owner != nullptr) {
        Message message{MessageKind::Command};
        message.id = command;
        message.code = kCodeClicked;
        SendToWidget(AsWidget(owner), message);
    }
    return command;
}
