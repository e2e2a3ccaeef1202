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

// A modal message box with the text and one OK button; owner may be null.
void ShowError(Window owner, const char* text);
