// Open, Save and Save As: the listing file between the disk and the user.
// The current file path changes only when a listing was read from a file or
// written to one, so that Save never writes a listing into another file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "dialogs/dialogs.h"
#include "dialogs/file_bytes.h"
#include "listing/line_changes.h"
#include "listing/listing_file.h"
#include "listing/listing_store.h"

namespace {

char currentFilePath[kFilePathSize];

// What the current file held when it was read or last written here, so that
// Save can tell another program's change.
struct KnownFile {
    bool known;
    FileStamp stamp;
    uint64_t hash; // of its bytes
};
KnownFile knownFile;

const FileFilter kListingFilters[] = {
    {"Text Files (*.TXT)", "*.TXT"},
    {"All Files (*.*)", "*.*"},
};

// What a file dialog fills in before the path becomes the current one, and
// the folder it starts in.
struct ChosenFile {
    char path[kFilePathSize];
    char title[kFilePathSize];
    char folder[kFilePathSize];
};

// The folder part of the current file path, in `folder`; null when there is
// no current file or its path names no folder.
const char* CurrentFileFolder(char (&folder)[kFilePathSize]) {
    const char* slash = std::strrchr(currentFilePath, '/');
    if (slash == nullptr)
        return nullptr;
    const size_t length =
        slash == currentFilePath ? 1 : static_cast<size_t>(slash - currentFilePath);
    std::memcpy(folder, currentFilePath, length);
    folder[length] = '\0';
    return folder;
}

FileDialogRequest MakeFileRequest(Window owner, ChosenFile& chosen, const char* title,
                                  const char* defaultExtension, unsigned options) {
    chosen.path[0] = '\0';
    chosen.title[0] = '\0';
    FileDialogRequest request{};
    request.owner = owner;
    request.instance = GetWindowInstance(owner);
    request.filters = kListingFilters;
    request.filterIndex = 0;
    request.path = chosen.path;
    request.pathSize = kFilePathSize;
    request.fileTitle = chosen.title;
    request.fileTitleSize = kFilePathSize;
    // The folder of the current file; without one, the platform's choice
    // (the folder last chosen).
    request.initialFolder = CurrentFileFolder(chosen.folder);
    request.title = title;
    request.defaultExtension = defaultExtension;
    request.options = options;
    return request;
}

// A dialog that ended without a file: a path longer than the system takes
// is named as such, other failures as the dialog's code says.
void ShowDialogFailure(unsigned code, Window owner) {
    if (code == kDialogBufferTooSmall)
        ShowMessageBox(owner, "The file name is too long.", MessageIcon::Warning);
    else
        ProcessCDError(code, owner);
}

void MakeCurrent(const ChosenFile& chosen) {
    std::snprintf(currentFilePath, sizeof currentFilePath, "%s", chosen.path);
}

// As ReadFileBytes; false after the failure has been shown.
bool ReadWholeFile(const char* path, Window owner, ListingText* text, FileStamp* stamp) {
    const char* failure = ReadFileBytes(path, text, stamp);
    if (failure == kTooLargeForAListing)
        ShowNotAListingFile(path);
    else if (failure != nullptr)
        ShowMessageBox(owner, failure, MessageIcon::Warning);
    return failure == nullptr;
}

void RememberFile(const FileStamp& stamp, const char* data, size_t length) {
    knownFile = {true, stamp, HashBytes(data, length)};
}

// Writes the listing to `path`, replacing the file there only once the whole
// text is written. 1 on success, 0 after the failure has been shown.
int WriteListingTo(const char* path, Window owner) {
    const ListingText text = GetDataBufferAndSize();
    if (text.length == 0) {
        ShowMessageBox(owner, "GetDataBufferAndSize failed!", MessageIcon::Warning);
        return 0;
    }
    OutputFile file;
    // An empty path names no file (Save before any Open or Save As).
    if (path[0] == '\0' || !file.Create(path)) {
        char message[kFilePathSize + 96];
        // The file is replaced whole by a new one made beside it.
        if (path[0] != '\0' && FolderRefusesNewFiles(path))
            std::snprintf(message, sizeof message,
                          "Cannot save %s: its folder does not allow new files. Use Save As to "
                          "save it elsewhere.",
                          path);
        else
            std::snprintf(message, sizeof message, "Could not create file %s", path);
        ShowMessageBox(owner, message, MessageIcon::Warning);
        return 0;
    }
    if (!file.Write(text.data.get(), static_cast<long long>(text.length)) || !file.Commit()) {
        ShowMessageBox(owner, "Error writing file.", MessageIcon::Warning);
        return 0;
    }
    RememberFile(StampOfFile(path), text.data.get(), text.length);
    MarkListingSaved();
    return 1;
}

// After reading: when the listing would write the file otherwise than it
// stands (line ends aside), says so once, with the first differences. The
// file stays as it is until the user saves.
void WarnOfChangedLines(Window owner, const char* path, const char* read, size_t readLength) {
    constexpr int kShown = 5;
    const ListingText composed = GetDataBufferAndSize();
    LineChange changes[kShown];
    const int count =
        FindChangedLines(read, readLength, composed.data.get(), composed.length, changes, kShown);
    if (count == 0)
        return;
    char message[kFilePathSize + 128 + kShown * 160];
    int length =
        std::snprintf(message, sizeof message,
                      "Some of %s cannot be kept as it stands: saving it will change it.\n", path);
    for (int i = 0; i < count && i < kShown; ++i) {
        const LineChange& change = changes[i];
        const int room = static_cast<int>(sizeof message) - length;
        if (room <= 1)
            break;
        if (change.kept == nullptr)
            length += std::snprintf(message + length, room, "\nLine %d: dropped", change.line);
        else
            length += std::snprintf(message + length, room, "\nLine %d: %.*s", change.line,
                                    static_cast<int>(change.keptLength), change.kept);
    }
    if (count > kShown && length < static_cast<int>(sizeof message))
        std::snprintf(message + length, sizeof message - static_cast<size_t>(length),
                      "\n… and %d more lines.", count - kShown);
    ShowMessageBox(owner, message, MessageIcon::Warning);
}

// Reads the chosen file into the listing: what Open does once it has a
// path, whether from its dialog or from the command line. 1 when the listing
// was read; the chosen file is then the current one.
int ReadChosenListing(Window owner, const ChosenFile& chosen) {
    ListingText text;
    FileStamp stamp;
    if (!ReadWholeFile(chosen.path, owner, &text, &stamp))
        return 0;
    const uint64_t hash = HashBytes(text.data.get(), text.length);
    // Kept beside the listing, which takes the text over, to show afterwards
    // what the listing cannot keep of it.
    std::unique_ptr<char[]> read(new (std::nothrow) char[text.length]);
    if (read != nullptr)
        std::memcpy(read.get(), text.data.get(), text.length);
    const size_t readLength = text.length;
    // A refused file leaves the listing, and so the current path, as it was.
    if (!ParseListing(std::move(text.data), text.length, chosen.path))
        return 0;
    MakeCurrent(chosen);
    knownFile = {true, stamp, hash};
    if (read != nullptr)
        WarnOfChangedLines(owner, chosen.path, read.get(), readLength);
    return 1;
}

} // namespace

int OpenListingFile(Window owner) {
    ChosenFile chosen;
    FileDialogRequest request =
        MakeFileRequest(owner, chosen, "Open a File", "*.txt",
                        kFileMustExist | kPathMustExist | kHideReadOnly | kShowHelp);
    if (!RunOpenFileDialog(request)) {
        ShowDialogFailure(LastFileDialogError(), owner);
        return 0;
    }
    return ReadChosenListing(owner, chosen);
}

int OpenListingFileAt(Window owner, const char* path) {
    ChosenFile chosen;
    chosen.title[0] = '\0';
    // A path too long for the buffer is refused as the dialog refuses one.
    if (!MakeAbsolutePath(path, chosen.path, kFilePathSize)) {
        ShowDialogFailure(kDialogBufferTooSmall, owner);
        return 0;
    }
    const char* slash = std::strrchr(chosen.path, '/');
    std::snprintf(chosen.title, sizeof chosen.title, "%s",
                  slash != nullptr ? slash + 1 : chosen.path);
    return ReadChosenListing(owner, chosen);
}

int WriteListingFile(Window owner) {
    return WriteListingTo(currentFilePath, owner);
}

int SaveListingAs(Window owner) {
    ChosenFile chosen;
    FileDialogRequest request =
        MakeFileRequest(owner, chosen, "Save File As", "txt", kConfirmReplace | kShowHelp);
    if (!RunSaveFileDialog(request)) {
        ShowDialogFailure(LastFileDialogError(), owner);
        return 0;
    }
    if (WriteListingTo(chosen.path, owner) == 0)
        return 0;
    MakeCurrent(chosen);
    return 1;
}

const char* CurrentFilePath() {
    return currentFilePath;
}

void SetCurrentFilePath(const char* path) {
    std::snprintf(currentFilePath, sizeof currentFilePath, "%s", path != nullptr ? path : "");
    knownFile.known = false;
}

bool CurrentFileHash(uint64_t* hash) {
    if (!knownFile.known || currentFilePath[0] == '\0')
        return false;
    *hash = knownFile.hash;
    return true;
}

void RememberCurrentFileHash(uint64_t hash) {
    // No stamp: the next Save compares the bytes.
    knownFile = {true, FileStamp{}, hash};
}

bool CurrentFileChangedOnDisk() {
    if (!knownFile.known || currentFilePath[0] == '\0')
        return false;
    const FileStamp now = StampOfFile(currentFilePath);
    // A file deleted meanwhile holds nothing that Save could lose.
    if (!now.exists || SameFileStamp(now, knownFile.stamp))
        return false;
    // Touched, or written again with the same bytes: no one else's change.
    ListingText text;
    FileStamp stamp;
    if (ReadFileBytes(currentFilePath, &text, &stamp) != nullptr)
        return true;
    return HashBytes(text.data.get(), text.length) != knownFile.hash;
}
