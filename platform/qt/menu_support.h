// Private to the platform layer: menus built from menu resources.
#pragma once

#include "platform/resources.h"

class QAction;
class QMenuBar;

// A menu bar with the resource's submenus and items ('&' marks mnemonics).
QMenuBar* CreateMenuBar(const MenuDef& def);
// The command number an item carries; 0 for anything else.
int MenuActionCommand(const QAction* action);
