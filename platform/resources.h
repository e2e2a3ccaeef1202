// A program's resources: texts, menus, dialog layouts, icons and bitmaps,
// given as plain tables and found by number or by name (names match
// regardless of case). Images are SVG files compiled into the program.
#pragma once

#include <span>

// Refers to a resource by number or by name.
struct ResourceRef {
    int number = 0;
    const char* name = nullptr; // when set, the resource is found by name
    constexpr ResourceRef(int n) : number(n) {}
    constexpr ResourceRef(const char* s) : name(s) {}
};

struct TextEntry {
    int number;
    const char* text;
};

enum class MenuEntryKind {
    Popup,     // starts a submenu of the menu bar; its items follow
    Item,      // a command item of the current submenu
    Separator, // a line in the current submenu
};

struct MenuEntry {
    MenuEntryKind kind;
    const char* text; // with '&' before the mnemonic
    int command;
    bool grayed;
};

struct MenuDef {
    ResourceRef id;
    std::span<const MenuEntry> entries;
};

// An icon or a bitmap drawn as SVG; `path` names it in the program's
// compiled-in resources (":/domivale/house.svg").
struct ImageDef {
    ResourceRef id;
    const char* path;
};

enum class ControlKind {
    Static,        // a line of text
    Edit,          // one-line edit field
    ComboBox,      // drop-down list with an editable field
    ListBox,       // list box, one choice at a time
    Button,        // push button
    DefaultButton, // the dialog's default push button
    Animation,     // animation control
};

// Style bits of template controls.
enum : unsigned {
    kAnimationCentre = 1u << 0,      // clip centred, not stretched
    kAnimationTransparent = 1u << 1, // parent's background where the clip has its own
    kControlBorder = 1u << 2,
};

// Places and sizes are in dialog units (see dialog.h).
struct ControlDef {
    ControlKind kind;
    int id; // -1 for a control that is never addressed (labels)
    const char* text;
    int x, y, cx, cy;
    unsigned style;
};

struct DialogDef {
    ResourceRef id;
    const char* caption;
    int x, y; // used only when hasPlace
    int cx, cy;
    bool hasPlace; // false: centred over its owner
    std::span<const ControlDef> controls;
};

// A key that gives a command, in the toolkit's portable key names: "Ctrl+O",
// "Ctrl+Shift+S", "F1", "Alt+Return", "Delete". The keys work in the window
// whatever the state of the matching menu item, which shows them beside its
// text while it is enabled.
struct ShortcutEntry {
    const char* keys;
    int command;
};

struct ProgramResources {
    const char* programName; // the default caption of message boxes
    std::span<const TextEntry> texts;
    std::span<const MenuDef> menus;
    std::span<const ImageDef> images;
    std::span<const DialogDef> dialogs;
    std::span<const ShortcutEntry> shortcuts = {}; // the keys of the top-level windows
    // The desktop entry's name without ".desktop" ("org.domivale.domivale"),
    // by which desktops match the program's windows to its entry and icon.
    const char* desktopId = nullptr;
};

// A program instance: the source of its resources.
struct InstanceRec;
using Instance = const InstanceRec*;

// Loads text `number` into buf of `size` bytes (terminator counted: 16 gives
// at most 15 bytes, never half a UTF-8 character). Returns the length
// copied; 0 (and an empty buf) when there is no such text.
int LoadText(Instance instance, int number, char* buf, int size);

const DialogDef* FindDialogDef(Instance instance, ResourceRef id);
const MenuDef* FindMenuDef(Instance instance, ResourceRef id);
const ImageDef* FindImageDef(Instance instance, ResourceRef id);
// The first shortcut that gives `command`, or null.
const ShortcutEntry* FindShortcut(Instance instance, int command);
const ProgramResources* InstanceResources(Instance instance);
