// domivale's start-up and main window.
#pragma once

#include "mainwin/app_state.h"

// The program's entry: registers the class, creates the window and runs the
// message loop; the loop's quit code is the result (0 when start-up failed).
int AppMain(Instance instance, ShowState show);
bool RegisterMainClass(Instance instance);
bool CreateMainWindow(Instance instance, ShowState show);

long MainWindowProc(Window window, const Message& message);
// Builds status bar, toolbar, house list and city tree, in that order;
// true only when both views exist.
bool CreateChildControls(Window mainWindow);
bool ResizeChildControls(Window mainWindow);

// Carries out a command of the menu bar, the toolbar or the popup menu;
// commands it does not know get default processing.
long OnMainCommand(Window mainWindow, const Message& message);
// Marks the view `command` (120 to 123) as current: a radio mark in the View
// menu, the pressed button on the toolbar.
void ShowCurrentView(Window mainWindow, int command);

// Opens the listing file given on the command line, as File > Open opens
// the file chosen in its dialog.
void OpenStartFile(Window mainWindow, const char* path);

// How the title names the current file: after an Open, as
// MakeTitleFromOpenedPath makes it; after a Save As, the whole path.
enum class TitleNaming { Opened, Saved };
void SetTitleNaming(TitleNaming naming);
// The main window's title while there is no current file.
constexpr char kPlainTitle[] = "Domivale Sample";
// The title for the current file (kPlainTitle while there is none),
// followed by "*" while the listing has unsaved changes.
void UpdateWindowTitle(Window mainWindow);
// Before a command that drops the listing: with unsaved changes, asks
// whether to save them. true when the command may go on (nothing unsaved,
// saved, or discarded); false for Cancel or a save that failed.
bool AskToSaveChanges(Window mainWindow);
// Save: to the current file, or through Save As when there is none. 1 when
// the listing was written.
int SaveListing(Window mainWindow);
// Save As; a file chosen and written enables Save. 1 when written.
int SaveListingUnderNewName(Window mainWindow);

// The window title after an Open: the path without its last four characters
// when it contains ".txt", else the whole path.
void MakeTitleFromOpenedPath(const char* path, char* title, int size);

// The recovery copy of the unsaved listing (recovery.cpp). The listing's
// change hook: the title follows the listing, and the copy is written soon
// after the change (removed when nothing is unsaved).
void KeepRecoveryCopy();
constexpr int kRecoveryTimer = 1;
void OnRecoveryTimer();
// The user discarded the listing: its copy goes.
void DropRecoveryCopy();
// At start: takes this program's copy, has it written when the program is
// made to end from outside, and offers what an earlier run left. true when
// a listing was recovered. EndRecovery gives the copy up at the end.
bool StartRecovery(Window mainWindow);
void EndRecovery();
// Offers the listings earlier runs left; one recovered is shown as an opened
// listing with unsaved changes. true when one was recovered.
bool OfferRecoveredListing(Window mainWindow);
