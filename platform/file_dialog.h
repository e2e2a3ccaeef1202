// Open and Save As file dialogs, and the files the programs read and write.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/window.h"

struct FileFilter {
    const char* description; // "Text Files (*.TXT)"
    const char* pattern;     // "*.TXT"
};

enum : unsigned {
    kFileMustExist = 1u << 0,
    kPathMustExist = 1u << 1,
    kHideReadOnly = 1u << 2,
    kShowHelp = 1u << 3,
};

// Codes of failed file dialogs.
enum : unsigned {
    kDialogCancelled = 0,
    kDialogFailure = 0xFFFF,
    kDialogInvalidName = 0x3002,
    kDialogBufferTooSmall = 0x3003,
};

struct FileDialogRequest {
    Window owner;
    Instance instance;
    const FileFilter* filters;
    int filterCount;
    int filterIndex; // 0: the first filter selected
    char* path;      // in: the initial name; out: the chosen path
    int pathSize;
    char* fileTitle; // out: the chosen name without its folder
    int fileTitleSize;
    const char* initialFolder; // null: the current folder
    const char* title;
    const char* defaultExtension; // added when the typed name has none
    unsigned options;
};

// true when a file was chosen; otherwise LastFileDialogError() tells why
// (kDialogCancelled when the user cancelled).
bool RunOpenFileDialog(FileDialogRequest& request);
bool RunSaveFileDialog(FileDialogRequest& request); // replaces without asking
unsigned LastFileDialogError();

// A file open for reading; closed by the destructor.
class InputFile {
  public:
    InputFile();
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    bool Open(const char* path); // others may read it meanwhile
    bool Size(long long* size);
    long long Read(void* buf, long long size); // bytes read, -1 on failure
  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A file replaced atomically: written beside its name, renamed over it by
// Commit. Without a Commit the earlier file stays whole.
class OutputFile {
  public:
    OutputFile();
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    bool Create(const char* path);
    bool Write(const void* data, long long size);
    bool Commit();
  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
