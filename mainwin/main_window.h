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

// The window title after an Open: the path without its last four characters
// when it contains ".txt", else the whole path.
void MakeTitleFromOpenedPath(const char* path, char* title, int size);
