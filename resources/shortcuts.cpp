// domivale's keys: each gives a command of the menus or the toolbar,
// whatever the state of its menu item. F2 is the house list's own key for
// editing an address in place.
#include "resources/resource_ids.h"
#include "resources/resource_tables.h"

namespace {

const ShortcutEntry kShortcuts[] = {
    {"Ctrl+N", kCmdNew},
    {"Ctrl+O", kCmdOpen},
    {"Ctrl+S", kCmdSave},
    {"Ctrl+Shift+S", kCmdSaveAs},
    {"Ctrl+Q", kCmdExit},
    {"Delete", kCmdRemoveHouse}, // only over a selected row of the house list
    {"Alt+Enter", kCmdHouseProperties}, // the keypad's Enter; the menus show this one
    {"Alt+Return", kCmdHouseProperties},
    {"Ctrl+1", kCmdLargeIcons},
    {"Ctrl+2", kCmdSmallIcons},
    {"Ctrl+3", kCmdListView},
    {"Ctrl+4", kCmdReportView},
    {"F1", kCmdAbout},
};

} // namespace

const std::span<const ShortcutEntry> kDomivaleShortcuts = kShortcuts;
