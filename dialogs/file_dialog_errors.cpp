// Turns the extended error code of a failed file dialog into a message.
#include "dialogs/dialogs.h"

namespace {

struct DialogErrorText {
    unsigned code;
    int text; // number in the string table
};

// General failures, then those of the printer, font and file dialogs.
const DialogErrorText kDialogErrorTexts[] = {
    {0xFFFF, 20}, {1, 21},      {2, 22},      {3, 23},      {4, 24},      {5, 25},
    {6, 26},      {7, 27},      {8, 28},      {9, 29},      {10, 30},     {11, 31},
    {0x1001, 32}, {0x1002, 33}, {0x1003, 34}, {0x1004, 35}, {0x1005, 36}, {0x1006, 37},
    {0x1007, 38}, {0x1008, 39}, {0x1009, 40}, {0x100A, 41}, {0x100B, 42}, {0x2001, 43},
    {0x3001, 44}, {0x3002, 45}, {0x3003, 46},
};
constexpr int kUnknownErrorText = 48;
constexpr int kErrorTextSize = 260;

int FindErrorText(unsigned code) {
    for (const DialogErrorText& entry : kDialogErrorTexts)
        if (entry.code == code)
            return entry.text;
    return kUnknownErrorText;
}

} // namespace

void ProcessCDError(unsigned code, Window owner) {
    if (code == kDialogCancelled)
        return;
    char text[kErrorTextSize];
    LoadText(GetWindowInstance(owner), FindErrorText(code), text, kErrorTextSize);
    ShowMessageBox(owner, text, MessageIcon::Warning);
}
