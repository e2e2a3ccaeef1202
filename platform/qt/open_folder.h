// Private to the platform layer: a folder open for reading its entries,
// closed when it goes.
#pragma once

#include <memory>

#include <dirent.h>

struct FolderCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

using OpenFolder = std::unique_ptr<DIR, FolderCloser>;
