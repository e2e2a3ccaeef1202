// The recovery copy: the unsaved listing kept in the user's state folder
// ($XDG_STATE_HOME/domivale/, by default ~/.local/state/domivale/), so that
// a crash, a kill, a logout or a lost display loses nothing. Each running
// domivale keeps a copy of its own, ID.recovery, and holds the lock of
// ID.lock while it runs: a copy whose lock no one holds was left by a
// domivale that did not end of itself.
//
// A copy holds, each on a line of its own: "domivale recovery copy", the
// length in bytes of the path of the file the listing belongs to (0 for a
// new listing), that path, the hash of what that file held when it was read
// or last written ("-" when not known); then the text of the listing file.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include <unistd.h>

#include "dialogs/dialogs.h"
#include "dialogs/file_bytes.h"
#include "listing/listing_file.h"
#include "listing/listing_store.h"

namespace {

constexpr int kStatePathSize = 4096;
constexpr int kMaxLeftCopies = 32; // offered at one start; the rest at the next
const char kMagic[] = "domivale recovery copy\n";
const char kCopySuffix[] = ".recovery";
const char kLockSuffix[] = ".lock";

char stateFolder[kStatePathSize];
char ownCopy[kStatePathSize];
char ownLockPath[kStatePathSize];
FileLock ownLock;
bool claimed = false;

// Escape and the close box choose neither: the copy waits for the next start.
enum Answer { kAnswerRecover = 1, kAnswerDiscard, kAnswerLater };

const MessageButton kRecoverButtons[] = {
    {kAnswerRecover, "&Recover"},
    {kAnswerDiscard, "&Discard"},
};

// $XDG_STATE_HOME/domivale, or ~/.local/state/domivale; a relative
// XDG_STATE_HOME is ignored, as the desktop's rules say.
bool FindStateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    int length = -1;
    if (state != nullptr && state[0] == '/')
        length = std::snprintf(stateFolder, sizeof stateFolder, "%s/domivale", state);
    else if (home != nullptr && home[0] == '/')
        length = std::snprintf(stateFolder, sizeof stateFolder, "%s/.local/state/domivale", home);
    return length > 0 && length < kStatePathSize && MakeFolders(stateFolder);
}

// The path of a file of the state folder: `id` followed by `suffix`.
bool StatePath(char (&path)[kStatePathSize], const char* id, size_t idLength, const char* suffix) {
    const int length = std::snprintf(path, sizeof path, "%s/%.*s%s", stateFolder,
                                     static_cast<int>(idLength), id, suffix);
    return length > 0 && length < kStatePathSize;
}

// What a copy holds, read back.
struct RecoveredCopy {
    ListingText text; // the whole copy; the parts below point into it
    const char* path;
    size_t pathLength;
    bool hashKnown;
    uint64_t hash;
    const char* listing;
    size_t listingLength;
};

// The line at `at` up to its line feed; false at the end of the text.
bool TakeLine(const char*& at, const char* end, const char** line, size_t* length) {
    const void* feed = std::memchr(at, '\n', static_cast<size_t>(end - at));
    if (feed == nullptr)
        return false;
    *line = at;
    *length = static_cast<size_t>(static_cast<const char*>(feed) - at);
    at = static_cast<const char*>(feed) + 1;
    return true;
}

bool ReadCopy(const char* path, RecoveredCopy* copy) {
    FileStamp stamp;
    if (ReadFileBytes(path, &copy->text, &stamp) != nullptr)
        return false;
    const char* at = copy->text.data.get();
    const char* end = at + copy->text.length;
    const size_t magicLength = sizeof kMagic - 1;
    if (copy->text.length < magicLength || std::memcmp(at, kMagic, magicLength) != 0)
        return false;
    at += magicLength;
    const char* line = nullptr;
    size_t length = 0;
    if (!TakeLine(at, end, &line, &length))
        return false;
    char* numberEnd = nullptr;
    const unsigned long long pathLength = std::strtoull(line, &numberEnd, 10);
    if (numberEnd != line + length || pathLength >= kFilePathSize ||
        pathLength > static_cast<size_t>(end - at))
        return false;
    copy->path = at;
    copy->pathLength = static_cast<size_t>(pathLength);
    at += pathLength;
    if (at == end || *at != '\n')
        return false;
    ++at;
    if (!TakeLine(at, end, &line, &length))
        return false;
    copy->hashKnown = length > 0 && line[0] != '-';
    copy->hash = copy->hashKnown ? std::strtoull(line, nullptr, 16) : 0;
    copy->listing = at;
    copy->listingLength = static_cast<size_t>(end - at);
    return true;
}

// Makes the copy's listing the unsaved listing of its file.
bool TakeOverCopy(const RecoveredCopy& copy) {
    std::unique_ptr<char[]> text(new char[copy.listingLength > 0 ? copy.listingLength : 1]);
    std::memcpy(text.get(), copy.listing, copy.listingLength);
    char path[kFilePathSize];
    std::memcpy(path, copy.path, copy.pathLength);
    path[copy.pathLength] = '\0';
    if (!ParseListing(std::move(text), copy.listingLength, path))
        return false;
    SetCurrentFilePath(path);
    if (copy.hashKnown)
        RememberCurrentFileHash(copy.hash);
    MarkListingChanged();
    return true;
}

// Asks about one copy left behind; true when it was recovered. A copy that
// was recovered or discarded goes; one that cannot be read stays.
bool OfferCopy(Window owner, const char* name) {
    const size_t idLength = std::strlen(name) - (sizeof kCopySuffix - 1);
    char copyPath[kStatePathSize];
    char lockPath[kStatePathSize];
    if (!StatePath(copyPath, name, idLength, kCopySuffix) ||
        !StatePath(lockPath, name, idLength, kLockSuffix) || std::strcmp(copyPath, ownCopy) == 0)
        return false;
    // Held while asking, so that a domivale starting meanwhile does not ask too.
    FileLock lock;
    if (!lock.Acquire(lockPath))
        return false; // its domivale still runs
    RecoveredCopy copy;
    if (!ReadCopy(copyPath, &copy))
        return false;
    char question[kFilePathSize + 96];
    if (copy.pathLength == 0)
        std::snprintf(question, sizeof question,
                      "domivale was closed with unsaved changes to a new listing. Recover them?");
    else
        std::snprintf(question, sizeof question,
                      "domivale was closed with unsaved changes to %.*s. Recover them?",
                      static_cast<int>(copy.pathLength), copy.path);
    const int answer = AskMessageBox(owner, question, MessageIcon::Question, kRecoverButtons,
                                     kAnswerRecover, kAnswerLater);
    if (answer != kAnswerRecover && answer != kAnswerDiscard)
        return false;
    const bool recovered = answer == kAnswerRecover && TakeOverCopy(copy);
    if (answer == kAnswerRecover && !recovered)
        return false; // refused as a listing: kept for a later look
    RemoveFile(copyPath);
    RemoveFile(lockPath);
    return recovered;
}

} // namespace

bool ClaimRecoveryCopy() {
    if (claimed)
        return true;
    if (!FindStateFolder())
        return false;
    char id[32];
    for (int n = 0; n < 100; ++n) {
        const int length = n == 0 ? std::snprintf(id, sizeof id, "%d", getpid())
                                  : std::snprintf(id, sizeof id, "%d-%d", getpid(), n);
        if (!StatePath(ownCopy, id, static_cast<size_t>(length), kCopySuffix) ||
            !StatePath(ownLockPath, id, static_cast<size_t>(length), kLockSuffix))
            return false;
        // A copy of that name is an earlier domivale's, still to be offered.
        if (!StampOfFile(ownCopy).exists && ownLock.Acquire(ownLockPath)) {
            claimed = true;
            return true;
        }
    }
    return false;
}

void WriteRecoveryCopy() {
    if (!claimed)
        return;
    const ListingText text = GetDataBufferAndSize();
    if (text.length == 0)
        return;
    const char* path = CurrentFilePath();
    uint64_t hash = 0;
    char hashText[24] = "-";
    if (CurrentFileHash(&hash))
        std::snprintf(hashText, sizeof hashText, "%016" PRIx64, hash);
    char head[kFilePathSize + 96];
    const int headLength = std::snprintf(head, sizeof head, "%s%zu\n%s\n%s\n", kMagic,
                                         std::strlen(path), path, hashText);
    if (headLength <= 0 || headLength >= static_cast<int>(sizeof head))
        return;
    // Replaced in one step: a kill part way leaves the copy before it whole.
    OutputFile file;
    if (file.Create(ownCopy) && file.Write(head, headLength) &&
        file.Write(text.data.get(), static_cast<long long>(text.length)))
        file.Commit();
}

void RemoveRecoveryCopy() {
    if (claimed)
        RemoveFile(ownCopy);
}

void ReleaseRecoveryCopy(bool keepCopy) {
    if (!claimed)
        return;
    if (!keepCopy)
        RemoveFile(ownCopy);
    RemoveFile(ownLockPath);
    ownLock.Release();
    claimed = false;
}

const char* RecoveryCopyPath() {
    return claimed ? ownCopy : nullptr;
}

int RecoverListing(Window owner) {
    if (!claimed)
        return 0;
    char names[kMaxLeftCopies][kFileNameSize];
    const int count = ListFolderFiles(stateFolder, kCopySuffix, names, kMaxLeftCopies);
    for (int i = 0; i < count; ++i) {
        if (OfferCopy(owner, names[i]))
            return 1;
    }
    return 0;
}
