// Whole numbers read from the text of a listing file or a dialog field.
#pragma once

#include <cstddef>

// atoi-style conversion of [text, text+length): blanks skipped, optional
// sign, digits up to the first other character, saturating at the 32-bit
// limits; no digits give 0.
int ConvertNumber(const char* text, size_t length);
// The same, and *stop is where the conversion stopped: the first byte that
// is no digit after the digits (or where the blanks and sign end).
int ConvertNumber(const char* text, size_t length, const char** stop);
