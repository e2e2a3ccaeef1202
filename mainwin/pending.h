// Holders for what a function makes and must take down again on an early
// return (a control not yet complete, a menu loaded for one use): the
// destructor takes it down; Release hands it on.
#pragma once

#include "platform/platform.h"

template <typename Handle, void (*Destroy)(Handle)> struct Pending {
    Handle handle;

    Pending(Handle made) : handle(made) {}
    ~Pending() {
        if (handle != nullptr)
            Destroy(handle);
    }
    // One holder takes a handle down: a holder moves, it is never copied.
    Pending(Pending&& other) noexcept : handle(other.Release()) {}
    Pending& operator=(Pending&& other) noexcept {
        if (this != &other) {
            Pending gone(handle);
            handle = other.Release();
        }
        return *this;
    }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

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
