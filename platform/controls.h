// Child controls of a window: menus, status bar, toolbar, image lists, tree
// view and list view, with the notifications they send to their parent's
// handler.
#pragma once

#include <span>

#include "platform/window.h"

// --- Notifications ----------------------------------------------------------

enum class NotifyKind {
    TooltipText,          // id = the tool's number (a toolbar button's command)
    TreeSelectionChanged, // tag = the new item's tag, -1 when no item is selected
    ListCellText,         // tag = row tag, column; answer text
    ListColumnClick,      // column
    ListLabelEdited,      // tag = row tag, text = the edited text (may be null: cancelled);
                          // sent once the editor has closed; answer refused = true to
                          // open the editor again on the text, selected
};

struct Notification {
    int controlId; // the sender's control number (the toolbar's for tooltips)
    NotifyKind kind;
    int id = 0;
    long tag = 0;
    int column = 0;
    // The answer for TooltipText and ListCellText: the handler points it at a
    // buffer that outlives the handler. Null shows nothing.
    const char* text = nullptr;
    bool refused = false; // the answer for ListLabelEdited
};

// --- Menus ------------------------------------------------------------------

struct MenuRec;
using Menu = MenuRec*;

Menu LoadMenuResource(Instance instance, ResourceRef id);
void DestroyMenu(Menu menu);
Menu GetWindowMenu(Window window);
Menu GetSubMenu(Menu menu, int position);
// Finds the item by command number anywhere in the menu.
bool SetMenuItemEnabled(Menu menu, int command, bool enabled);
bool IsMenuItemGrayed(Menu menu, int command);
// Checks `check` with a radio mark and clears the marks of the other items
// from `first` to `last`.
bool CheckMenuRadioItem(Menu menu, int first, int last, int check);
void RedrawMenuBar(Window window);
// Shows a popup menu with its top-left corner at a screen position and waits
// for the choice, which it delivers to owner's handler as a command (code
// kCodeClicked). Returns the command, 0 when nothing was chosen.
int ShowPopupMenu(Menu popup, int screenX, int screenY, Window owner);

// --- Status bar -------------------------------------------------------------

// A status bar keeps itself in the bottom band of its parent's client area.
Window CreateStatusBar(Window parent, int id, const char* text);
// One right edge per part; -1: to the border.
bool SetStatusParts(Window statusBar, std::span<const int> rightEdges);
bool SetStatusText(Window statusBar, int part, const char* text);
int GetStatusText(Window statusBar, int part, char* buf, int size);

// --- Toolbar ----------------------------------------------------------------

enum class StandardImages {
    SmallFile, // 11 images: cut 0, copy 1, paste 2, undo 3, redo 4, delete 5,
               // new 6, open 7, save 8, print preview 9, properties 10
    SmallView, // 12 images: large icons 0, small icons 1, list 2, details 3, ...
};

struct ToolButton {
    int image;
    int command; // 0 for a separator
    bool enabled;
    bool separator;
};

// A toolbar keeps itself at the top of its parent's client area, in a band
// of at most this height; what the parent shows below starts under it.
constexpr int kToolbarBandHeight = 27;

// A toolbar keeps itself at the top of its parent's client area. Tooltips
// ask the parent's handler for their text (NotifyKind::TooltipText).
Window CreateToolbar(Window parent, int id, bool tooltips);
// Appends a set of standard images; returns the index of its first image, -1 on failure.
int AddStandardImages(Window toolbar, StandardImages images);
bool AddToolButtons(Window toolbar, std::span<const ToolButton> buttons);
int ToolButtonCount(Window toolbar);
// Shows a button pressed (checked) or raised.
bool CheckToolButton(Window toolbar, int command, bool checked);
bool IsToolButtonChecked(Window toolbar, int command);

// --- Any control ------------------------------------------------------------

// The name a screen reader gives the control.
void SetControlName(Window control, const char* name);

// --- Image lists ------------------------------------------------------------

struct ImageListRec;
using ImageList = ImageListRec*;

// Null on failure. A view the list is given to owns it; otherwise destroy it.
ImageList CreateImageList(int width, int height, bool mask, int initial, int grow);
void DestroyImageList(ImageList list);
// Return the new image's index, -1 on failure.
int AddBitmapImage(ImageList list, Instance instance, ResourceRef bitmap);
int AddIconImage(ImageList list, Instance instance, ResourceRef icon);
int ImageCount(ImageList list);

// --- Tree view --------------------------------------------------------------

enum TreeStyle : unsigned {
    kTreePlain = 0,
    kTreeBorder = 1u << 0,
    kTreeHasButtons = 1u << 1,
    kTreeHasLines = 1u << 2,
    kTreeLinesAtRoot = 1u << 3,
};
constexpr TreeStyle operator|(TreeStyle a, TreeStyle b) {
    return static_cast<TreeStyle>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

struct TreeItemRec;
using TreeItem = TreeItemRec*;

enum class TreePlace { First, Last };

struct TreeInsert {
    TreeItem parent; // null: top level
    TreePlace place;
    int image;
    int selectedImage;
};

Window CreateTreeView(Window parent, int id, int x, int y, int width, int height, TreeStyle style);
void SetTreeImageList(Window tree, ImageList images);
// Null when the tree refuses.
TreeItem InsertTreeItem(Window tree, const TreeInsert& where, const char* label, int labelLength,
                        long tag);
bool DeleteAllTreeItems(Window tree);
int TreeItemCount(Window tree); // all items, root included

// --- List view --------------------------------------------------------------

enum class ListMode { Icon, SmallIcon, List, Report };

enum ListStyle : unsigned {
    kListPlain = 0,
    kListBorder = 1u << 0,
    kListEditLabels = 1u << 1, // in-place editing of the first column
};
constexpr ListStyle operator|(ListStyle a, ListStyle b) {
    return static_cast<ListStyle>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

Window CreateListView(Window parent, int id, int x, int y, int width, int height, ListMode mode,
                      ListStyle style);
void SetListImageLists(Window list, ImageList small, ImageList large);
bool InsertListColumn(Window list, int column, const char* title, int width);
// Inserts a row at `position` (past the end appends); its cells ask the
// parent for their text. Returns the row's position, -1 on failure.
int InsertListRow(Window list, int position, long tag, int image);
bool DeleteListRow(Window list, int position);
bool DeleteListRowByTag(Window list, long tag);
bool DeleteAllListRows(Window list);
int ListRowCount(Window list);
long ListRowTag(Window list, int position);
int GetSelectedListRow(Window list); // -1 for none
bool SelectListRow(Window list, int position);
// Asks the parent for a cell's text, as drawing would.
int GetListCellText(Window list, int position, int column, char* buf, int size);
// Sorts the rows ascending by the comparator (negative: a before b); keeps
// the selected row selected and in view; shows the sort indicator on column.
using ListCompare = int (*)(long tagA, long tagB, long column);
bool SortListRows(Window list, ListCompare compare, long column);
// In-place edits of the first column hold at most `bytes` bytes of UTF-8
// (never half a character), as a field with a text limit does.
void SetListEditLimit(Window list, int bytes);
// Ends an in-place edit that is open as Enter would: the owner hears
// ListLabelEdited before this returns. false when the owner refused the
// text; true when it took it, or when no edit was open.
bool CommitListEdit(Window list);
ListMode GetListMode(Window list);
void SetListMode(Window list, ListMode mode);
