// The toolbar along the top of the main window and the status bar along its
// bottom.
#pragma once

#include "platform/platform.h"

Window CreateMainToolbar(Window mainWindow);
// Shows the city and its tally; -1 (or no such city) shows "None" and 0.
void UpdateStatusBar(int cityIndex);
