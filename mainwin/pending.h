// Holders for what a create function makes before it knows the whole
// control is complete: on an early return the destructor takes it down
// again; Release hands it on.
#pragma once

#include "platform/platform.h"

struct PendingControl {
    Window window;
    ~PendingControl() {
        if (window != nullptr)
            DestroyWindow(window);
    }
    Window Release() {
        Window given = window;
        window = nullptr;
        return given;
    }
};

// An image list until a view takes it over.
struct PendingImageList {
    ImageList list;
    ~PendingImageList() {
        if (list != nullptr)
            DestroyImageList(list);
    }
    ImageList Release() {
        ImageList given = list;
        list = nullptr;
        return given;
    }
};
