#include "tools/rle8_encoder.h"

#include <algorithm>

namespace {

// Bitmap lines count from the bottom; the cursor is where the next code writes.
struct Cursor {
    int x = 0;
    int line = 0;
};

void EmitEndOfLine(std::vector<uint8_t>& out, Cursor& cursor) {
    out.push_back(0);
    out.push_back(0);
    cursor.x = 0;
    ++cursor.line;
}

// Moves right by dx and up by dy lines with delta codes of at most 255 each.
void EmitDelta(std::vector<uint8_t>& out, Cursor& cursor, int dx, int dy) {
    while (dx > 0 || dy > 0) {
        int stepX = std::min(dx, 255);
        int stepY = std::min(dy, 255);
        out.push_back(0);
        out.push_back(2);
        out.push_back(static_cast<uint8_t>(stepX));
        out.push_back(static_cast<uint8_t>(stepY));
        cursor.x += stepX;
        cursor.line += stepY;
        dx -= stepX;
        dy -= stepY;
    }
}

void MoveTo(std::vector<uint8_t>& out, Cursor& cursor, int x, int line) {
    if (line == cursor.line && x >= cursor.x) {
        EmitDelta(out, cursor, x - cursor.x, 0);
        return;
    }
    if (x < cursor.x) {
        EmitEndOfLine(out, cursor);
        EmitDelta(out, cursor, x, line - cursor.line);
        return;
    }
    EmitDelta(out, cursor, x - cursor.x, line - cursor.line);
}

int RunLength(const uint8_t* row, int from, int end) {
    int n = 1;
    while (from + n < end && n < 255 && row[from + n] == row[from])
        ++n;
    return n;
}

// Codes row[from, end): runs of three or more as repeats, the rest as
// literals (absolute mode for three or more, single repeats otherwise).
void EmitPixels(std::vector<uint8_t>& out, const uint8_t* row, int from, int end) {
    int x = from;
    while (x < end) {
        int run = RunLength(row, x, end);
        if (run >= 3) {
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(row[x]);
            x += run;
            continue;
        }
        int literalEnd = x;
        while (literalEnd < end && literalEnd - x < 255 && RunLength(row, literalEnd, end) < 3)
            ++literalEnd;
        int count = literalEnd - x;
        if (count < 3) {
            for (int i = 0; i < count; ++i) {
                out.push_back(1);
                out.push_back(row[x + i]);
            }
        } else {
            out.push_back(0);
            out.push_back(static_cast<uint8_t>(count));
            out.insert(out.end(), row + x, row + literalEnd);
            if (count % 2 != 0)
                out.push_back(0); // absolute runs end on a 16-bit boundary
        }
        x = literalEnd;
    }
}

} // namespace

std::vector<uint8_t> EncodeRle8(const uint8_t* pixels, const uint8_t* previous, int width,
                                int height) {
    std::vector<uint8_t> out;
    Cursor cursor;
    for (int line = 0; line < height; ++line) {
        int top = height - 1 - line;
        const uint8_t* row = pixels + static_cast<long>(top) * width;
        const uint8_t* before = previous ? previous + static_cast<long>(top) * width : nullptr;
        int x = 0;
        while (x < width) {
            if (before && row[x] == before[x]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < width && (!before || row[end] != before[end]))
                ++end;
            MoveTo(out, cursor, x, line);
            EmitPixels(out, row, x, end);
            cursor.x = end;
            x = end;
        }
        // A key frame ends each line explicitly, except the last.
        if (!before && line + 1 < height)
            EmitEndOfLine(out, cursor);
    }
    out.push_back(0);
    out.push_back(1); // end of bitmap
    // The decoder takes a packet of exactly width*height bytes for an
    // uncompressed picture; keep ours a different size.
    if (static_cast<long>(out.size()) == static_cast<long>(width) * height) {
        out.push_back(0);
        out.push_back(0);
    }
    return out;
}
