// Files the programs read and replace.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/files.h"
#include "platform/qt/open_folder.h"

namespace {

FileStamp StampOf(const struct stat& info) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<unsigned long long>(info.st_dev);
    stamp.inode = static_cast<unsigned long long>(info.st_ino);
    stamp.size = static_cast<long long>(info.st_size);
    stamp.changedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL +
                      static_cast<long long>(info.st_mtim.tv_nsec);
    return stamp;
}

} // namespace

bool SameFileStamp(const FileStamp& a, const FileStamp& b) {
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.changedNs == b.changedNs;
}

FileStamp StampOfFile(const char* path) {
    struct stat info;
    if (path == nullptr || ::stat(path, &info) != 0)
        return FileStamp{};
    return StampOf(info);
}

struct InputFile::Impl {
    QFile file;
};

InputFile::InputFile() : impl_(std::make_unique<Impl>()) {}
InputFile::~InputFile() = default; // QFile closes itself

// Only a regular file is opened: a named pipe, a device or a folder is
// refused at once. The open itself does not wait either (a pipe put in the
// file's place meanwhile), and what it opened is checked again.
bool InputFile::Open(const char* path) {
    if (path == nullptr || impl_->file.isOpen())
        return false;
    struct stat info;
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    impl_->file.setFileName(QFile::decodeName(path));
    if (!impl_->file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool InputFile::Size(long long* size) {
    if (!impl_->file.isOpen() || size == nullptr)
        return false;
    *size = impl_->file.size();
    return true;
}

long long InputFile::Read(void* buf, long long size) {
    if (!impl_->file.isOpen() || buf == nullptr || size < 0)
        return -1;
    return impl_->file.read(static_cast<char*>(buf), size);
}

FileStamp InputFile::Stamp() {
    struct stat info;
    if (!impl_->file.isOpen() || ::fstat(impl_->file.handle(), &info) != 0)
        return FileStamp{};
    return StampOf(info);
}

// The new text goes into a temporary file beside the target, which Commit
// renames over it; until then, and whenever writing fails, the earlier file
// stays whole under its name.
struct OutputFile::Impl {
    QSaveFile file;
    bool failed = false;
    // A path that is no valid UTF-8 has no name in Qt: such a file is
    // written with the system's calls, in the same way.
    int fd = -1;
    QByteArray target;
    QByteArray temporary;

    ~Impl() { Abandon(); }
    bool CreateBeside(const char* path);
    bool IsOpen() const { return fd >= 0 || file.isOpen(); }
    void Abandon() {
        if (fd < 0)
            return;
        ::close(fd);
        ::unlink(temporary.constData());
        fd = -1;
    }
};

namespace {

// Whether the toolkit's name for the path gives back the same bytes.
bool HasToolkitName(const char* path) {
    return QFile::encodeName(QFile::decodeName(path)) == QByteArray(path);
}

} // namespace

OutputFile::OutputFile() : impl_(std::make_unique<Impl>()) {}
OutputFile::~OutputFile() = default; // an uncommitted QSaveFile removes its temporary file

// As QSaveFile does: a file beside the target, with the target's
// permissions (or those a new file gets), renamed over it by Commit.
bool OutputFile::Impl::CreateBeside(const char* path) {
    target = path;
    temporary = target + ".XXXXXX";
    fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    mode_t mode = 0;
    if (::stat(path, &info) == 0) {
        mode = info.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    return true;
}

bool OutputFile::Create(const char* path) {
    if (path == nullptr || *path == '\0' || impl_->IsOpen())
        return false;
    impl_->failed = false;
    if (!HasToolkitName(path))
        return impl_->CreateBeside(path);
    impl_->file.setFileName(QFile::decodeName(path));
    impl_->file.setDirectWriteFallback(false);
    impl_->failed = false;
    // Unbuffered, so that a failing write is seen by the Write that made it.
    return impl_->file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool OutputFile::Write(const void* data, long long size) {
    if (!impl_->IsOpen() || impl_->failed || (data == nullptr && size > 0) || size < 0)
        return false;
    if (impl_->fd >= 0) {
        const char* at = static_cast<const char*>(data);
        for (long long left = size; left > 0;) {
            const ssize_t written = ::write(impl_->fd, at, static_cast<size_t>(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                impl_->failed = true;
                impl_->Abandon();
                return false;
            }
            at += written;
            left -= written;
        }
        return true;
    }
    if (impl_->file.write(static_cast<const char*>(data), size) != size) {
        impl_->failed = true;
        impl_->file.cancelWriting();
        return false;
    }
    return true;
}

bool OutputFile::Commit() {
    if (!impl_->IsOpen() || impl_->failed)
        return false;
    if (impl_->fd >= 0) {
        const bool done = ::fsync(impl_->fd) == 0 && ::close(impl_->fd) == 0;
        impl_->fd = -1;
        if (done && ::rename(impl_->temporary.constData(), impl_->target.constData()) == 0)
            return true;
        ::unlink(impl_->temporary.constData());
        return false;
    }
    return impl_->file.commit();
}

namespace {

// The absolute path of bytes that are no valid UTF-8, as they stand.
bool JoinWithCurrentFolder(const char* path, char* buf, int size) {
    char folder[4096] = "";
    if (path[0] != '/' && ::getcwd(folder, sizeof folder) == nullptr)
        return false;
    const int length = path[0] == '/'
                           ? std::snprintf(buf, static_cast<size_t>(size), "%s", path)
                           : std::snprintf(buf, static_cast<size_t>(size), "%s/%s",
                                           std::strcmp(folder, "/") == 0 ? "" : folder, path);
    if (length < 0 || length >= size) {
        buf[0] = '\0';
        return false;
    }
    return true;
}

} // namespace

bool MakeAbsolutePath(const char* path, char* buf, int size) {
    if (buf == nullptr || size <= 0)
        return false;
    buf[0] = '\0';
    if (path == nullptr)
        return false;
    if (path[0] != '\0' && !HasToolkitName(path))
        return JoinWithCurrentFolder(path, buf, size);
    const QString name = QFile::decodeName(path);
    const QByteArray absolute =
        name.isEmpty()
            ? QByteArray()
            : QFile::encodeName(QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath()));
    if (absolute.size() + 1 > size)
        return false;
    std::memcpy(buf, absolute.constData(), static_cast<size_t>(absolute.size()));
    buf[absolute.size()] = '\0';
    return true;
}

bool FolderRefusesNewFiles(const char* path) {
    if (path == nullptr || ::access(path, W_OK) != 0)
        return false;
    char folder[4096];
    const char* slash = std::strrchr(path, '/');
    const size_t length = slash == nullptr ? 0
                          : slash == path  ? 1
                                           : static_cast<size_t>(slash - path);
    if (length >= sizeof folder)
        return false;
    if (length == 0)
        std::memcpy(folder, ".", 2);
    else {
        std::memcpy(folder, path, length);
        folder[length] = '\0';
    }
    return ::access(folder, W_OK | X_OK) != 0;
}

bool MakeFolders(const char* path) {
    if (path == nullptr || path[0] == '\0')
        return false;
    char partial[4096];
    if (std::snprintf(partial, sizeof partial, "%s", path) >= static_cast<int>(sizeof partial))
        return false;
    // Each folder on the way, then the folder itself.
    for (char* p = partial + 1;; ++p) {
        const bool end = *p == '\0';
        if (*p == '/' || end) {
            *p = '\0';
            if (::mkdir(partial, 0700) != 0 && errno != EEXIST)
                return false;
            if (end)
                break;
            *p = '/';
        }
    }
    struct stat info;
    return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool RemoveFile(const char* path) {
    return path != nullptr && (::unlink(path) == 0 || errno == ENOENT);
}

int ListFolderFiles(const char* folder, const char* suffix, char (*names)[kFileNameSize], int max) {
    OpenFolder dir(folder != nullptr ? ::opendir(folder) : nullptr);
    if (dir == nullptr)
        return 0;
    const size_t suffixLength = std::strlen(suffix);
    int count = 0;
    while (count < max) {
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr)
            break;
        const size_t length = std::strlen(entry->d_name);
        if (length <= suffixLength || length >= kFileNameSize ||
            std::strcmp(entry->d_name + length - suffixLength, suffix) != 0)
            continue;
        std::memcpy(names[count++], entry->d_name, length + 1);
    }
    return count;
}

FileLock::~FileLock() {
    Release();
}

bool FileLock::Acquire(const char* path) {
    Release();
    if (path == nullptr)
        return false;
    fd_ = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0)
        return true;
    Release();
    return false;
}

void FileLock::Release() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}
