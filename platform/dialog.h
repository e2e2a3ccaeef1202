// Modal dialogs made from templates, their fields, and property sheets.
//
// Dialog units follow the dialog font: one horizontal unit is a quarter of
// its average character width (the width of "A..Za..z" / 52), one vertical
// unit an eighth of its height.
#pragma once

#include <span>

#include "platform/window.h"

// The numbers of every dialog's OK and Cancel buttons.
constexpr int kOkButton = 1;
constexpr int kCancelButton = 2;

// Runs a modal dialog from template `id` with `owner`, handled by `proc`:
// InitDialog first, then Command messages (id = control number). Escape and
// the close box send command kCancelButton and close nothing. Returns the result given
// to EndDialog, or -1 when the template cannot be found.
long RunDialog(Instance instance, ResourceRef id, Window owner, MessageProc proc);
void EndDialog(Window dialog, long result);

Window GetDialogItem(Window dialog, int id);
// Pixel rectangle of dialog units in a dialog (for tests and layouts).
void DialogUnitsToPixels(Window dialog, int* x, int* y, int* cx, int* cy);

// Texts: `size` counts the terminator. Longer text is cut, never splitting a
// UTF-8 character; a field the user did not change gives back exactly the
// bytes that were put into it.
int GetItemText(Window dialog, int id, char* buf, int size);
void SetItemText(Window dialog, int id, const char* text);
// Edit fields and drop-down fields hold one line: a line break pasted into
// one becomes a blank. Typing and pasting into one stop at `bytes` bytes of
// UTF-8, never splitting a character, as a field with a text limit does.
// Text put in by SetItemText is shown whole.
void SetItemTextLimit(Window dialog, int id, int bytes);
// Puts the focus on a field and selects all of its text.
void SelectItemText(Window dialog, int id);
// A field reads as a number only when it holds an optional sign and digits
// (blanks around them allowed) within range; anything else reads 0.
int GetItemInt(Window dialog, int id, bool isSigned);
void SetItemInt(Window dialog, int id, long long value, bool isSigned);

// Drop-down lists (ComboBox) and list boxes alike, filled in order.
int AddListEntry(Window dialog, int id, const char* text); // index, -1 on failure
int ListEntryCount(Window dialog, int id);
// First entry from `start` on, wrapping round, whose text begins with
// prefix, case-insensitively; -1 for none.
int FindListEntryPrefix(Window dialog, int id, int start, const char* prefix);
int FindListEntryExact(Window dialog, int id, const char* text); // -1 for none
bool SelectListEntry(Window dialog, int id, int index); // combo: shows its text in the field
int GetListSelection(Window dialog, int id);            // -1 for none

// --- Property sheets --------------------------------------------------------

struct SheetPage {
    ResourceRef dialog; // the page's template
    int titleText;      // string-table number of the tab title
    MessageProc proc;
};

// A modal sheet with OK, Cancel and Apply (enabled once a field of a page is
// edited). Pages hear InitDialog (first shown), PageActivate,
// PageDeactivate and PageApply (either may refuse with 0: the page stays
// current and open), PageCancel. Returns 1 when any
// apply was accepted while it was open, else 0; -1 when a page template is
// missing.
long RunPropertySheet(Instance instance, Window owner, const char* caption,
                      std::span<const SheetPage> pages);
