// Private to the platform layer: an image list is a row of images of one
// size, each an SVG file of the program's resources, parsed and drawn at the
// screen's scale only when first shown.
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "platform/controls.h"

struct ImageListRec {
    int width;
    int height;
    bool mask;
    std::vector<QString> files;
};

struct ImageListDeleter {
    void operator()(ImageListRec* list) const { DestroyImageList(list); }
};
// What a view holds of the lists given to it.
using OwnedImageList = std::unique_ptr<ImageListRec, ImageListDeleter>;

// The SVG file of the image at `index`, empty when there is none.
QString ImageFileAt(const ImageListRec* list, int index);
