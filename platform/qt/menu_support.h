// Private to the platform layer: menus built from menu resources.
#pragma once

#include "platform/resources.h"

class QAction;
class QMenuBar;

// A menu bar with the resource's submenus and items ('&' marks mnemonics).
// Items show the keys the instance's shortcut table gives their commands.
QMenuBar* CreateMenuBar(const MenuDef& def, Instance instance);
// The command number an item carries; 0 for anything else.
int MenuActionCommand(const QAction* action);
