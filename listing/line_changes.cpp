/*
 * Compares a file's text with the composed listing line by line and records where they differ. Two
 * LineReaders advance in step, one line each per round, and are not realigned: a line inserted
 * near the top shifts the rest, so later lines count as changed unless they happen to match.
 */
#include "listing/line_changes.h"

#include <cstring>

namespace {

// One line of a text at a time, without its line end.
struct LineReader {
    const char* at;
    const char* end;

    bool Next(const char** line, size_t* length) {
        if (at >= end)
            return false;
        const void* feed = std::memchr(at, '\n', static_cast<size_t>(end - at));
        const char* stop = feed != nullptr ? static_cast<const char*>(feed) : end;
        *line = at;
        *length = static_cast<size_t>(stop - at);
        // The carriage return of a CR LF line end is dropped, so "a\r\n" and "a\n" give the same
        // line.
        if (*length > 0 && at[*length - 1] == '\r')
            --*length;
        at = feed != nullptr ? stop + 1 : end;
        return true;
    }
    // Whether only empty lines are left.
    bool OnlyEmptyLinesLeft() const {
        for (const char* p = at; p < end; ++p)
            if (*p != '\n' && *p != '\r')
                return false;
        return true;
    }
};

} // namespace

int FindChangedLines(const char* file, size_t fileLength, const char* composed,
                     size_t composedLength, LineChange* changes, int max) {
    LineReader fileLines{file, file + fileLength};
    LineReader composedLines{composed, composed + composedLength};
    int count = 0;
    auto note = [&](int line, const char* kept, size_t keptLength) {
        // Counting goes on past max, so the result can exceed the entries filled: 5 differences
        // with max 3 fill 3 and return 5.
        if (count < max)
            changes[count] = {line, kept, keptLength};
        ++count;
    };
    for (int line = 1;; ++line) {
        const char* ours = nullptr;
        const char* theirs = nullptr;
        size_t oursLength = 0, theirsLength = 0;
        const bool hasOurs = composedLines.Next(&ours, &oursLength);
        if (!hasOurs && fileLines.OnlyEmptyLinesLeft())
            break;
        const bool hasTheirs = fileLines.Next(&theirs, &theirsLength);
        if (!hasOurs)
            note(line, nullptr, 0); // beyond what the listing holds
        else if (!hasTheirs || theirsLength != oursLength ||
                 std::memcmp(theirs, ours, oursLength) != 0)
            note(line, ours, oursLength);
    }
    return count;
}
