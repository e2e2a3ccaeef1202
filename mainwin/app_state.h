// The record through which every part of domivale reaches the instance and
// the main window's child controls.
#pragma once

#include "platform/platform.h"
#include "resources/resource_ids.h"

struct AppState {
    Instance instance;
    Window mainWindow;
    Window statusBar;
    Window toolbar;
    Window houseList;
    Window cityTree;
};

extern AppState appState;

// A modal message box with the text, the warning icon and one OK button,
// over `owner` or, when that is null, over the main window.
void ShowError(Window owner, const char* text);
