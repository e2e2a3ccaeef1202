// The files the programs read and write.
#pragma once

#include <memory>

// What a file is on disk: which file it is, its size and its last change.
// Two stamps of one path that differ mean the file was replaced or written.
struct FileStamp {
    bool exists = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long changedNs = 0; // modification time, in nanoseconds
};
bool SameFileStamp(const FileStamp& a, const FileStamp& b);
// The stamp of the file at `path` now; exists is false when there is none.
FileStamp StampOfFile(const char* path);

// A file open for reading; closed by the destructor.
class InputFile {
  public:
    InputFile();
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    // Regular files only, others may read it meanwhile; never waits (a named
    // pipe, a device or a folder is refused at once).
    bool Open(const char* path);
    bool Size(long long* size);
    long long Read(void* buf, long long size); // bytes read, -1 on failure
    // The stamp of the file that was opened, whatever its name now names.
    FileStamp Stamp();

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

// Whether the file at `path` is there and may be written while its folder
// does not let a new file be made (so the file cannot be replaced whole).
bool FolderRefusesNewFiles(const char* path);

// Makes the folder and those above it that are missing, open to the user
// alone; true when the folder is there afterwards.
bool MakeFolders(const char* path);
// true when the file is gone afterwards (also when there was none).
bool RemoveFile(const char* path);

// The names of the files in `folder` that end in `suffix`, at most `max`,
// each into a buffer of kFileNameSize bytes; their count.
constexpr int kFileNameSize = 256;
int ListFolderFiles(const char* folder, const char* suffix, char (*names)[kFileNameSize], int max);

// An advisory lock on a file (made when missing), held while the object
// lives; the system releases it however the process ends.
class FileLock {
  public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Never waits: false when another holder has it or the file cannot be made.
    bool Acquire(const char* path);
    void Release();

  private:
    int fd_ = -1;
};

// The absolute form of `path`, taken against the current folder, written
// into buf the way the file dialogs give their paths; false (and an empty
// buf) when it does not fit in `size` bytes.
bool MakeAbsolutePath(const char* path, char* buf, int size);
