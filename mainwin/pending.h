// Holders for what a create function makes before it knows the whole
// control is complete: on an early return the destructor takes it down
// again; Release hands it on.
#pragma once

#include "platform/platform.h"

template <typename Handle, void (*Destroy)(Handle)> struct Pending {
    Handle handle;
    ~Pending() {
        if (handle != nullptr)
            Destroy(handle);
    }
    Handle Release() {
        Handle given = handle;
        handle = nullptr;
        return given;
    }
};

using PendingControl = Pending<Window, DestroyWindow>;
// An image list until a view takes it over.
using PendingImageList = Pending<ImageList, DestroyImageList>;
