// The listing file: cities, then houses with seven comma-separated fields.
#pragma once

#include <cstddef>
#include <memory>

// The whole text of a listing file, owned.
struct ListingText {
    std::unique_ptr<char[]> data;
    size_t length = 0;
};

// Composes the text of the current listing; length 0 after "GlobalAlloc
// failed!" when its memory cannot be obtained.
ListingText GetDataBufferAndSize();

// Replaces the listing with the content of `text` (`length` bytes, not
// terminated), which it takes over and releases on every path. false after
// reporting a refused count; the listing is then as it was. A count line
// without a number is reported as "`name` is not a listing file." (without
// a name, with the message of that count's bounds). A listing read has no
// unsaved changes.
bool ParseListing(std::unique_ptr<char[]> text, size_t length, const char* name = nullptr);

// The largest file that may hold a listing. The longest listing there is
// (16 cities, 256 houses, every field at its full width) is about 40 KB; a
// file beyond this bound is refused before it is read.
constexpr long long kMaxListingFileSize = 16LL << 20;

// Shows "`name` is not a listing file.".
void ShowNotAListingFile(const char* name);
