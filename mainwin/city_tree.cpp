// The city tree. Every city goes in as the first child of the root, so the
// newest city stands at the top; the tag, not the place, links an item to
// its city. The program never expands or selects items itself.
#include "mainwin/city_tree.h"

#include <cstring>

#include "mainwin/app_state.h"
#include "mainwin/layout.h"
#include "mainwin/pending.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kRootTag = -1;
constexpr int kTreeImageCount = 3;

int rootImage = -1;
int cityImage = -1;
int citySelectedImage = -1;
TreeItem rootItem = nullptr;
// Where the next item goes; city insertions use it as TV_InsertRoot left it.
TreeInsert insertTemplate = {nullptr, TreePlace::First, 0, 0};

} // namespace

Window TV_CreateCityTree(Window mainWindow, Instance instance) {
    int w = 0, h = 0;
    GetClientSize(mainWindow, &w, &h);
    PendingControl tree = {
        CreateTreeView(mainWindow, kCityTreeId, 0, kViewTop, TreeWidth(w), h - kTreeCreateMargin,
                       kTreeBorder | kTreeHasButtons | kTreeHasLines | kTreeLinesAtRoot)};
    if (tree.handle == nullptr) {
        ShowError(nullptr, "CreateWindow of TreeView failed");
        return nullptr;
    }

    PendingImageList images = {CreateImageList(16, 16, false, 2, 10)};
    if (images.handle == nullptr) {
        ShowError(nullptr, "ImageList_Create failed");
    } else {
        rootImage = AddBitmapImage(images.handle, instance, kBitmapForSale);
        cityImage = AddBitmapImage(images.handle, instance, kBitmapCity);
        citySelectedImage = AddBitmapImage(images.handle, instance, kBitmapCityGrey);
    }
    if (images.handle == nullptr || ImageCount(images.handle) != kTreeImageCount) {
        ShowError(nullptr, "TreeView imagelists not loaded");
        return nullptr;
    }

    SetControlName(tree.handle, "Cities");
    SetTreeImageList(tree.handle, images.Release());
    TV_InsertRoot(instance, tree.handle);
    return tree.Release();
}

void TV_InsertRoot(Instance instance, Window tree) {
    char label[64];
    LoadText(instance, kTextRootLabel, label, sizeof label);
    insertTemplate = {nullptr, TreePlace::Last, rootImage, rootImage};
    rootItem = TV_InsertItem(label, tree, kRootTag);
    insertTemplate = {rootItem, TreePlace::First, cityImage, citySelectedImage};
}

TreeItem TV_InsertItem(const char* label, Window tree, long tag) {
    TreeItem item =
        InsertTreeItem(tree, insertTemplate, label, static_cast<int>(std::strlen(label)), tag);
    if (item == nullptr)
        ShowError(nullptr, "TVM_INSERTITEM failed");
    return item;
}

void TV_DeleteAll(Window tree) {
    DeleteAllTreeItems(tree);
}
