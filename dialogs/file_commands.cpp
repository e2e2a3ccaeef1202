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
#include "listing/listing_file.h"
#include "listing/listing_store.h"

namespace {

char currentFilePath[kFilePathSize];
char currentFileTitle[kFilePathSize];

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

void MakeCurrent(const ChosenFile& chosen) {
    std::snprintf(currentFilePath, sizeof currentFilePath, "%s", chosen.path);
    std::snprintf(currentFileTitle, sizeof currentFileTitle, "%s", chosen.title);
}

// Reads the whole file; false after the failure has been shown. The file is
// closed when this returns. Anything but a regular file is refused at once:
// "File open failed.", never a wait on a named pipe.
bool ReadWholeFile(const char* path, Window owner, ListingText* text) {
    InputFile file;
    if (!file.Open(path)) {
        ShowMessageBox(owner, "File open failed.", MessageIcon::Warning);
        return false;
    }
    long long size = 0;
    if (!file.Size(&size) || size < 0) {
        ShowMessageBox(owner, "GetFileSize failed!", MessageIcon::Warning);
        return false;
    }
    // No listing comes near this size: a larger file is refused unread,
    // whatever it starts with.
    if (size > kMaxListingFileSize) {
        ShowNotAListingFile(path);
        return false;
    }
    std::unique_ptr<char[]> data(new (std::nothrow) char[static_cast<size_t>(size)]);
    if (data == nullptr) {
        ShowMessageBox(owner, "GlobalAlloc failed!", MessageIcon::Warning);
        return false;
    }
    const long long read = size > 0 ? file.Read(data.get(), size) : 0;
    if (read <= 0) {
        ShowMessageBox(owner, "Zero bytes read.", MessageIcon::Warning);
        return false;
    }
    text->data = std::move(data);
    text->length = static_cast<size_t>(read);
    return true;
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
        char message[kFilePathSize + 32];
        std::snprintf(message, sizeof message, "Could not create file %s", path);
        ShowMessageBox(owner, message, MessageIcon::Warning);
        return 0;
    }
    if (!file.Write(text.data.get(), static_cast<long long>(text.length)) || !file.Commit()) {
        ShowMessageBox(owner, "Error writing file.", MessageIcon::Warning);
        return 0;
    }
    MarkListingSaved();
    return 1;
}

// Reads the chosen file into the listing: what Open does once it has a
// path, whether from its dialog or from the command line. 1 when the listing
// was read; the chosen file is then the current one.
int ReadChosenListing(Window owner, const ChosenFile& chosen) {
    ListingText text;
    if (!ReadWholeFile(chosen.path, owner, &text))
        return 0;
    // A refused file leaves the listing, and so the current path, as it was.
    if (!ParseListing(std::move(text.data), text.length, chosen.path))
        return 0;
    MakeCurrent(chosen);
    return 1;
}

} // namespace

int OpenListingFile(Window owner) {
    ChosenFile chosen;
    FileDialogRequest request =
        MakeFileRequest(owner, chosen, "Open a File", "*.txt",
                        kFileMustExist | kPathMustExist | kHideReadOnly | kShowHelp);
    if (!RunOpenFileDialog(request)) {
        ProcessCDError(LastFileDialogError(), owner);
        return 0;
    }
    return ReadChosenListing(owner, chosen);
}

int OpenListingFileAt(Window owner, const char* path) {
    ChosenFile chosen;
    chosen.title[0] = '\0';
    // A path too long for the buffer is refused as the dialog refuses one.
    if (!MakeAbsolutePath(path, chosen.path, kFilePathSize)) {
        ProcessCDError(kDialogBufferTooSmall, owner);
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
        ProcessCDError(LastFileDialogError(), owner);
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
    currentFileTitle[0] = '\0';
}
