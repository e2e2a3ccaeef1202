// domivale's menus: the menu bar of the main window and the house list's popup.
#include "resources/resource_ids.h"
#include "resources/resource_tables.h"

namespace {

using K = MenuEntryKind;

// New and House Properties stay grayed in the menu bar for the whole run;
// they are reached through the toolbar and the house list's popup.
const MenuEntry kMainMenu[] = {
    {K::Popup, "&File", 0, false},
    {K::Item, "&New...", kCmdNew, true},
    {K::Item, "&Open...", kCmdOpen, false},
    {K::Item, "&Save...", kCmdSave, true},
    {K::Item, "Save &as...", kCmdSaveAs, false},
    {K::Separator, nullptr, 0, false},
    {K::Item, "E&xit", kCmdExit, false},
    {K::Popup, "&Options", 0, false},
    {K::Item, "&Add House...", kCmdAddHouse, false},
    {K::Item, "&Remove House...", kCmdRemoveHouse, true},
    {K::Item, "A&dd City..", kCmdAddCity, false},
    {K::Separator, nullptr, 0, false},
    {K::Item, "&House Properties...", kCmdHouseProperties, true},
    {K::Popup, "&View", 0, false},
    {K::Item, "&Large Icon!", kCmdLargeIcons, false},
    {K::Item, "&Small Icon!", kCmdSmallIcons, false},
    {K::Item, "List &View!", kCmdListView, false},
    {K::Item, "&Report View!", kCmdReportView, false},
    {K::Popup, "&Help", 0, false},
    {K::Item, "&About...", kCmdAbout, false},
};

const MenuEntry kHousePopup[] = {
    {K::Popup, "&Options", 0, false},
    {K::Item, "&House Properties...", kCmdHouseProperties, false},
};

// The menu bar's resource is named in upper case; the window class asks for
// "DomivaleMenu", and resource names match regardless of case.
const MenuDef kMenus[] = {
    {"DOMIVALEMENU", kMainMenu},
    {"HousePopupMenu", kHousePopup},
};

} // namespace

const std::span<const MenuDef> kDomivaleMenus = kMenus;
