// Fixed-width text fields of the listing's records.
#pragma once

#include <cstddef>

// Copies text into a field of `size` bytes (terminator included), cut to
// fit without splitting a UTF-8 character where the text is valid UTF-8.
void CopyField(char* field, int size, const char* text, size_t length);
void CopyField(char* field, int size, const char* text);
