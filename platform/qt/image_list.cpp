// Image lists: pixmaps drawn from the program's SVG images at the list's size.
#include "platform/qt/image_list.h"

#include "platform/qt/qt_support.h"

namespace {

int AddImage(ImageList list, Instance instance, ResourceRef image) {
    if (list == nullptr)
        return -1;
    QPixmap pixmap = LoadImagePixmap(instance, image, list->width, list->height);
    if (pixmap.isNull())
        return -1;
    list->images.push_back(pixmap);
    return static_cast<int>(list->images.size()) - 1;
}

} // namespace

ImageList CreateImageList(int width, int height, bool mask, int initial, int grow) {
    (void)grow; // the list grows as far as it is asked to
    if (width <= 0 || height <= 0 || initial < 0)
        return nullptr;
    auto* list = new ImageListRec{width, height, mask, {}};
    list->images.reserve(static_cast<size_t>(initial));
    return list;
}

void DestroyImageList(ImageList list) {
    delete list;
}

int AddBitmapImage(ImageList list, Instance instance, ResourceRef bitmap) {
    return AddImage(list, instance, bitmap);
}

int AddIconImage(ImageList list, Instance instance, ResourceRef icon) {
    return AddImage(list, instance, icon);
}

int ImageCount(ImageList list) {
    return list != nullptr ? static_cast<int>(list->images.size()) : 0;
}

QPixmap ImageAt(const ImageListRec* list, int index) {
    if (list == nullptr || index < 0 || index >= static_cast<int>(list->images.size()))
        return QPixmap();
    return list->images[static_cast<size_t>(index)];
}
