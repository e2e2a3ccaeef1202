// Private to the platform layer: an image list is a row of pixmaps of one
// size, drawn from SVG at the screen's scale.
#pragma once

#include <QIcon>
#include <QPixmap>

#include <memory>
#include <vector>

#include "platform/controls.h"

struct ImageListRec {
    int width;
    int height;
    bool mask;
    std::vector<QPixmap> images;
};

struct ImageListDeleter {
    void operator()(ImageListRec* list) const { DestroyImageList(list); }
};
// What a view holds of the lists given to it.
using OwnedImageList = std::unique_ptr<ImageListRec, ImageListDeleter>;

// The image at `index`, null when there is none.
QPixmap ImageAt(const ImageListRec* list, int index);
