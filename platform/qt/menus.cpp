// Menus: menu bars and popup menus from menu resources, their items found by
// command number, and popups that deliver their choice as a command.
#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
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

// An item shows the key of its command beside its text while it is enabled.
// The key itself belongs to the top-level window, which gives the command
// whatever the item's state. The item holds its copy of the key only while
// its menu is open, when the menu has the keys: held while the menu is
// closed, it would clash with the window's key whenever the menu bar has the
// focus (after Escape from a menu), and Qt gives a key that two hold to
// neither.
void ShowShortcut(QAction* action, Instance instance, int command) {
    const ShortcutEntry* shortcut = FindShortcut(instance, command);
    if (shortcut == nullptr || command == 0)
        return;
    QKeySequence keys = ShortcutKeys(*shortcut);
    action->setShortcutContext(Qt::WidgetShortcut);
    auto* menu = qobject_cast<QMenu*>(action->parent());
    auto follow = [action, keys](bool open) {
        action->setShortcut(open && action->isEnabled() ? keys : QKeySequence());
    };
    if (menu == nullptr) {
        follow(true);
        QObject::connect(action, &QAction::enabledChanged, action, [follow] { follow(true); });
        return;
    }
    QObject::connect(menu, &QMenu::aboutToShow, action, [follow] { follow(true); });
    QObject::connect(menu, &QMenu::aboutToHide, action, [follow] { follow(false); });
    QObject::connect(action, &QAction::enabledChanged, action,
                     [follow, menu] { follow(menu->isVisible()); });
}

QAction* MakeItem(QWidget* parent, const MenuEntry& entry, Instance instance) {
    auto* action = new QAction(TextFromBytes(entry.text), parent);
    action->setProperty(kCommandProperty, entry.command);
    action->setEnabled(!entry.grayed);
    ShowShortcut(action, instance, entry.command);
    return action;
}

// Fills a menu bar or a menu: each Popup entry opens a submenu that takes the
// items and separators after it.
void FillMenu(QWidget* container, const MenuDef& def, Instance instance) {
    QMenu* current = nullptr;
    for (const MenuEntry& entry : def.entries) {
        switch (entry.kind) {
        case MenuEntryKind::Popup:
            current = new QMenu(TextFromBytes(entry.text), container);
            container->addAction(current->menuAction());
            break;
        case MenuEntryKind::Item:
            if (current != nullptr)
                current->addAction(MakeItem(current, entry, instance));
            else
                container->addAction(MakeItem(container, entry, instance));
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

QMenuBar* CreateMenuBar(const MenuDef& def, Instance instance) {
    auto* bar = new QMenuBar;
    FillMenu(bar, def, instance);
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
    FillMenu(root, *def, instance);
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

bool CheckMenuRadioItem(Menu menu, int first, int last, int check) {
    QWidget* widget = AsMenuWidget(menu);
    QAction* checked = FindItem(widget, check);
    if (checked == nullptr || check < first || check > last)
        return false;
    // The items of the range form one group, in which one item is checked.
    QActionGroup* group = checked->actionGroup();
    if (group == nullptr)
        group = new QActionGroup(checked->parent());
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (int command = first; command <= last; ++command) {
        if (QAction* action = FindItem(widget, command)) {
            action->setCheckable(true);
            group->addAction(action);
        }
    }
    checked->setChecked(true);
    return true;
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
