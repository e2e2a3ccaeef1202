// The house that the main window's house list has selected.
#pragma once

#include "platform/platform.h"

// The house of the selected row of mainWindow's house list, known by the
// row's tag; -1 when no row is selected or the tag names no row in use.
int FindSelectedHouse(Window mainWindow);
