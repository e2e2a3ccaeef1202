// clipdemo's menu, dialog layouts and icon.
#include "clipdemo/clipdemo.h"

namespace {

// A flat list: each Popup entry heads the items after it, up to the next Popup. An item's number
// arrives in MainWndProc as the id of a Command message, so a new item needs a case there.
const MenuEntry kOptionsMenu[] = {
    {MenuEntryKind::Popup, "&Options", 0, false},
    {MenuEntryKind::Item, "&Run Demo!", kCmdRunDemo, false},
    {MenuEntryKind::Separator, nullptr, 0, false},
    {MenuEntryKind::Item, "E&xit", kCmdExit, false},
    {MenuEntryKind::Popup, "&Help", 0, false},
    {MenuEntryKind::Item, "&About...", kCmdAbout, false},
};

// ClipDemoMain's window class asks for this menu by the same name, so change both together.
const MenuDef kMenus[] = {
    {"OPTIONSMENU", kOptionsMenu},
};

// The keys of the main window.
const ShortcutEntry kShortcuts[] = {
    {"Ctrl+R", kCmdRunDemo},
    {"Ctrl+Q", kCmdExit},
    {"F1", kCmdAbout},
};

// The buttons' underlined letters: Alt+P Play, Alt+S Stop, Alt+E Seek, Alt+Q Quit.
const ControlDef kDemoControls[] = {
    {ControlKind::Animation, kDemoAnimation, "", 22, 17, 251, 88,
     kAnimationCentre | kAnimationTransparent | kControlBorder},
    {ControlKind::Button, kDemoPlay, "&Play", 22, 122, 49, 14, 0},
    {ControlKind::Button, kDemoStop, "&Stop", 89, 122, 49, 14, 0},
    {ControlKind::Button, kDemoSeek, "S&eek", 156, 122, 49, 14, 0},
    {ControlKind::DefaultButton, kDemoQuit, "&Quit", 223, 122, 50, 14, 0},
};

// The labels take -1 because no code looks them up. Each row is centred by hand near x = 74 (28 +
// 92/2, 54 + 40/2), so a longer text needs a new x as well as a new width.
const ControlDef kAboutControls[] = {
    {ControlKind::Static, -1, "Kindral Demo version 1.0", 28, 17, 92, 8, 0},
    {ControlKind::Static, -1, "By the Kindral team", 36, 27, 76, 8, 0},
    {ControlKind::Static, -1, "Built on Qt and FFmpeg", 25, 37, 99, 8, 0},
    {ControlKind::DefaultButton, kOkButton, "OK", 54, 51, 40, 14, 0},
};

// RunDialog is given the same key as here: a number for the demo dialog, a name for the About box.
const DialogDef kDialogs[] = {
    {kDemoDialog, "Animation Demo", 0, 0, 304, 146, false, kDemoControls},
    {kAboutDialog, "About the Kindral Control Sample", 160, 78, 144, 77, true, kAboutControls},
};

// The ":/" path is a Qt resource built into the program, not a file on disk.
const ImageDef kImages[] = {
    {kClipDemoIcon, ":/clipdemo/images/film_strip.svg"},
};

} // namespace

// Stays outside the unnamed namespace: the extern declaration in clipdemo.h lets main.cpp link to
// it.
const ProgramResources kClipDemoResources = {
    .programName = "clipdemo",
    .texts = {},
    .menus = kMenus,
    .images = kImages,
    .dialogs = kDialogs,
    .shortcuts = kShortcuts,
    .desktopId = "org.domivale.clipdemo",
};
