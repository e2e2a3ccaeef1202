// Open and Save As file dialogs.
#pragma once

#include <span>

#include "platform/window.h"

struct FileFilter {
    const char* description; // "Text Files (*.TXT)"
    const char* pattern;     // "*.TXT"
};

enum : unsigned {
    kFileMustExist = 1u << 0,
    kPathMustExist = 1u << 1,
    kHideReadOnly = 1u << 2,
    kShowHelp = 1u << 3,
    kConfirmReplace = 1u << 4, // Save: ask before an existing file is replaced
};

// Codes of failed file dialogs.
enum : unsigned {
    kDialogCancelled = 0,
    kDialogFailure = 0xFFFF,
    kDialogBufferTooSmall = 0x3003,
};

struct FileDialogRequest {
    Window owner;
    Instance instance;
    std::span<const FileFilter> filters;
    int filterIndex; // 0: the first filter selected
    char* path;      // in: the initial name; out: the chosen path
    int pathSize;
    char* fileTitle; // out: the chosen name without its folder
    int fileTitleSize;
    const char* initialFolder; // null: the folder last chosen in one, else the current folder
    const char* title;
    const char* defaultExtension; // added when the typed name has none
    unsigned options;
};

// true when a file was chosen; otherwise LastFileDialogError() tells why
// (kDialogCancelled when the user cancelled).
bool RunOpenFileDialog(FileDialogRequest& request);
// Without kConfirmReplace an existing file is chosen without a question.
bool RunSaveFileDialog(FileDialogRequest& request);
unsigned LastFileDialogError();
