// domivale's modal dialogs, its house property sheet and its file commands.
// Each takes the program's instance from its owner window.
#pragma once

#include <climits>

#include "platform/platform.h"
#include "resources/resource_ids.h"

long AddCityDlgProc(Window dialog, const Message& message);
long AddHouseDlgProc(Window dialog, const Message& message);
long RemoveHouseDlgProc(Window dialog, const Message& message);
long AboutDlgProc(Window dialog, const Message& message);

// Runs the house property sheet over the selected row of the owner's house
// list (its child kHouseListId); 1 when changes were applied.
int ShowHouseProperties(Window owner);
long HouseInfoPageProc(Window page, const Message& message);
long AgentInfoPageProc(Window page, const Message& message);

// File commands: 1 on success, 0 otherwise (the failure already shown).
int OpenListingFile(Window owner);
// Opens the listing at `path` (made absolute first) as Open does with the
// path its dialog gives: the same checks and messages (anything but a
// regular file is refused at once, a file that is no listing is named).
int OpenListingFileAt(Window owner, const char* path);
int WriteListingFile(Window owner);
int SaveListingAs(Window owner);
// Shows the message of a file dialog's extended error code (0, a
// cancelled dialog, shows nothing). "CD" is the file dialog.
void ProcessCDError(unsigned code, Window owner);

// The current file path, shared by the file commands: as long as the
// system takes one (PATH_MAX, its terminator counted).
constexpr int kFilePathSize = PATH_MAX;
const char* CurrentFilePath();
// Makes `path` the current file path, as a successful Open would; New
// empties it, so that the listing belongs to no file.
void SetCurrentFilePath(const char* path);
// Whether the current file is no longer what it was when it was read or
// last written here (another program changed or replaced it). A file that
// is gone, or one the listing was never read from or written to, is not.
bool CurrentFileChangedOnDisk();

// The recovery copy of the unsaved listing, in the user's state folder
// ($XDG_STATE_HOME/domivale/, by default ~/.local/state/domivale/). Nothing
// is written or offered before ClaimRecoveryCopy, which takes this
// program's own copy; false when there is no state folder to keep it in.
bool ClaimRecoveryCopy();
// Writes the listing as it stands, with the path of its file, over this
// program's copy, in one step.
void WriteRecoveryCopy();
void RemoveRecoveryCopy();
// At the program's end: the copy is removed unless `keepCopy`, and given up.
void ReleaseRecoveryCopy(bool keepCopy);
// This program's copy; null before ClaimRecoveryCopy.
const char* RecoveryCopyPath();
// Offers, one by one, the copies left by a domivale that did not end of
// itself: "&Recover" makes the copy the unsaved listing of its file,
// "&Discard" removes it. 1 when a listing was recovered (then no more are
// offered).
int RecoverListing(Window owner);
