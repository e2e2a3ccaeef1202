// What reading a file did not keep as it stands: the file's lines set
// against the text the listing composes after reading it.
#pragma once

#include <cstddef>

// A line of the file (numbered from 1) that the listing keeps otherwise:
// what it keeps there, or nothing when the line is dropped.
struct LineChange {
    int line;
    const char* kept; // in the composed text; null when the line is dropped
    size_t keptLength;
};

// Compares line by line; line ends do not count (a carriage return before
// the line feed, a last line without one, empty lines at the end). Writes
// the first `max` differences into `changes` and returns how many lines
// differ in all.
int FindChangedLines(const char* file, size_t fileLength, const char* composed,
                     size_t composedLength, LineChange* changes, int max);
