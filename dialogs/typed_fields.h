// Fields of the edit dialogs and the property sheet read as the listing can
// keep them: trimmed, checked, and refused where they are typed.
#pragma once

#include <cstdint>

#include "listing/typed_text.h"
#include "platform/platform.h"

// Shows the message over the dialog (warning icon), then puts the focus on
// the field with its text selected.
void RefuseField(Window dialog, int id, const char* message);

// Reads a text field into buf (`size` bytes, terminator counted), trimmed
// and checked. A field that still gives back `stored` (null: none) is taken
// as it stands, unchecked. false after the field was refused.
bool ReadTypedText(Window dialog, int id, TypedText kind, char* buf, int size,
                   const char* stored = nullptr);
// Reads a whole-number field; an empty field is 0. false after the field was
// refused (*value is then left alone).
bool ReadTypedNumber(Window dialog, int id, TypedNumber kind, int32_t* value);

// Number fields take at most this many bytes ("-2147483648").
constexpr int kNumberTextLimit = 11;
