// Holders for what a function makes and must take down again on an early
// return (a control not yet complete, a menu loaded for one use): the
// destructor takes it down; Release hands it on.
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
// A menu loaded for one use.
using PendingMenu = Pending<Menu, DestroyMenu>;
