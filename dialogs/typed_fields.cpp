/*
 * Reads one dialog field, has the listing's rules check it, and reports a refusal at the field
 * itself, so callers only need to stop on false.
 */
#include "dialogs/typed_fields.h"

#include <cstring>

void RefuseField(Window dialog, int id, const char* message) {
    ShowMessageBox(dialog, message, MessageIcon::Warning);
    SelectItemText(dialog, id);
}

bool ReadTypedText(Window dialog, int id, TypedText kind, char* buf, int size, const char* stored) {
    GetItemText(dialog, id, buf, size);
    // Must come before the check: an untouched text that breaks the rules would otherwise keep the
    // user from leaving the page.
    if (stored != nullptr && std::strcmp(buf, stored) == 0)
        return true;
    const char* message = CheckTypedText(kind, buf);
    if (message != nullptr) {
        RefuseField(dialog, id, message);
        return false;
    }
    return true;
}

bool ReadTypedNumber(Window dialog, int id, TypedNumber kind, int32_t* value) {
    char text[kNumberTextLimit + 1] = "";
    GetItemText(dialog, id, text, sizeof text);
    const char* message = CheckTypedNumber(kind, text, value);
    if (message != nullptr) {
        RefuseField(dialog, id, message);
        return false;
    }
    return true;
}
