// The toolbar along the top of the main window and the status bar along its
// bottom.
#pragma once

#include <span>

#include "platform/platform.h"

// The toolbar's entries, left to right: each button's image is counted
// within its set of standard images.
struct MainToolbarEntry {
    StandardImages images;
    ToolButton button;
};
std::span<const MainToolbarEntry> MainToolbarEntries();

Window CreateMainToolbar(Window mainWindow);
// Shows the city and its tally; -1 (or no such city) shows "None" and 0.
void UpdateStatusBar(int cityIndex);
