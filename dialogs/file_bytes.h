// Whole files read into memory, and the hash that tells one text from
// another: what the file commands and the recovery copy share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "listing/listing_file.h"
#include "platform/files.h"

// Reads the whole file into `text`, with the stamp of what was read. The
// failure's message when it cannot, else null.
const char* ReadFileBytes(const char* path, ListingText* text, FileStamp* stamp);
// ReadFileBytes' failure for a file larger than any listing can be
// (kMaxListingFileSize), refused before it is read: its message names the
// file ("... is not a listing file.").
extern const char kTooLargeForAListing[];
uint64_t HashBytes(const char* data, size_t length);

// The hash of what the current file held when it was read or last written
// here; false when that is not known. The recovery copy keeps it for the
// file it belongs to and gives it back when it is recovered.
bool CurrentFileHash(uint64_t* hash);
void RememberCurrentFileHash(uint64_t hash);
