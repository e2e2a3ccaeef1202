// Image lists: the program's SVG images, kept by file until drawn.
#include "platform/qt/image_list.h"

#include "platform/qt/qt_support.h"

#include <QFile>

namespace {

// Returns the image's place in the list, or -1 with the list unchanged. New files go at the end,
// so earlier indexes stay good; the same file added twice gets two indexes.
int AddImage(ImageList list, Instance instance, ResourceRef image) {
    if (list == nullptr)
        return -1;
    const ImageDef* def = FindImageDef(instance, image);
    if (def == nullptr)
        return -1;
    const QString file = QString::fromUtf8(def->path);
    // Only the file's presence is checked here; its contents are not read.
    if (!QFile::exists(file))
        return -1;
    list->files.push_back(file);
    return static_cast<int>(list->files.size()) - 1;
}

} // namespace

ImageList CreateImageList(int width, int height, bool mask, int initial, int grow) {
    (void)grow; // the list grows as far as it is asked to
    if (width <= 0 || height <= 0 || initial < 0)
        return nullptr;
    auto* list = new ImageListRec{width, height, mask, {}};
    // Makes room without adding entries: after an `initial` of 4, ImageCount is still 0 and the
    // first image gets index 0.
    list->files.reserve(static_cast<size_t>(initial));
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
    return list != nullptr ? static_cast<int>(list->files.size()) : 0;
}

QString ImageFileAt(const ImageListRec* list, int index) {
    // The negative test must come before the cast below, which would turn -1 into a huge position.
    if (list == nullptr || index < 0 || index >= static_cast<int>(list->files.size()))
        return QString();
    return list->files[static_cast<size_t>(index)];
}
