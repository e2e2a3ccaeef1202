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

// The absolute form of `path`, taken against the current folder, written
// into buf the way the file dialogs give their paths; false (and an empty
// buf) when it does not fit in `size` bytes.
bool MakeAbsolutePath(const char* path, char* buf, int size);
