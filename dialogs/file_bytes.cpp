#include "dialogs/file_bytes.h"

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

const char kTooLargeForAListing[] = "not a listing file";

// Reads the whole file into `text`, with the stamp of what was read. The
// failure's message when it cannot, else null. The file is closed when this
// returns. Anything but a regular file is refused at once ("File open
// failed."), never a wait on a named pipe.
const char* ReadFileBytes(const char* path, ListingText* text, FileStamp* stamp) {
    InputFile file;
    if (!file.Open(path))
        return "File open failed.";
    long long size = 0;
    if (!file.Size(&size) || size < 0)
        return "GetFileSize failed!";
    // No listing comes near this size: a larger file is refused unread,
    // whatever it starts with.
    if (size > kMaxListingFileSize)
        return kTooLargeForAListing;
    std::unique_ptr<char[]> data(new (std::nothrow) char[static_cast<size_t>(size)]);
    if (data == nullptr)
        return "GlobalAlloc failed!";
    const long long read = size > 0 ? file.Read(data.get(), size) : 0;
    if (read <= 0)
        return "Zero bytes read.";
    text->data = std::move(data);
    text->length = static_cast<size_t>(read);
    *stamp = file.Stamp();
    return nullptr;
}

// 64-bit FNV-1a: enough to tell another program's text from ours.
uint64_t HashBytes(const char* data, size_t length) {
    uint64_t hash = 14695981039346656037ULL;
    for (size_t i = 0; i < length; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 1099511628211ULL;
    }
    return hash;
}
