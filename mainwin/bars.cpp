// Toolbar and status bar of the main window.
#include "mainwin/bars.h"

#include <cstdio>

#include "listing/listing_store.h"
#include "mainwin/app_state.h"
#include "resources/resource_ids.h"

namespace {

// Standard small file images.
constexpr int kFileImageNew = 6;
constexpr int kFileImageOpen = 7;
constexpr int kFileImageSave = 8;
// Standard small view images.
constexpr int kViewImageLargeIcons = 0;
constexpr int kViewImageSmallIcons = 1;
constexpr int kViewImageList = 2;
constexpr int kViewImageDetails = 3;

constexpr StandardImages kFile = StandardImages::SmallFile;
constexpr StandardImages kView = StandardImages::SmallView;

const MainToolbarEntry kMainToolbar[] = {
    {kFile, {kFileImageNew, kCmdNew, true, false}},
    {kFile, {kFileImageOpen, kCmdOpen, true, false}},
    {kFile, {kFileImageSave, kCmdSave, true, false}},
    {kFile, {0, 0, true, true}},
    {kView, {kViewImageLargeIcons, kCmdLargeIcons, true, false}},
    {kView, {kViewImageSmallIcons, kCmdSmallIcons, true, false}},
    {kView, {kViewImageList, kCmdListView, true, false}},
    {kView, {kViewImageDetails, kCmdReportView, true, false}},
};

constexpr int kLabelSize = 32;
char selectedLabel[kLabelSize];
char countLabel[kLabelSize];

} // namespace

std::span<const MainToolbarEntry> MainToolbarEntries() {
    return kMainToolbar;
}

Window CreateMainToolbar(Window mainWindow) {
    Window toolbar = CreateToolbar(mainWindow, kToolbarId, true);
    if (toolbar == nullptr)
        return nullptr;

    // Each set of images is appended when its first button comes, and every
    // button's image is raised by the index at which its set landed.
    int base[] = {-1, -1}; // by StandardImages
    for (const MainToolbarEntry& entry : kMainToolbar) {
        ToolButton button = entry.button;
        if (!button.separator) {
            int& setBase = base[static_cast<int>(entry.images)];
            if (setBase < 0)
                setBase = AddStandardImages(toolbar, entry.images);
            button.image += setBase;
        }
        AddToolButtons(toolbar, {&button, 1});
    }
    return toolbar;
}

void UpdateStatusBar(int cityIndex) {
    if (selectedLabel[0] == '\0')
        LoadText(appState.instance, kTextSelectedLabel, selectedLabel, kLabelSize);
    if (countLabel[0] == '\0')
        LoadText(appState.instance, kTextCountLabel, countLabel, kLabelSize);

    const char* name = "None";
    int count = 0;
    if (cityIndex >= 0 && cityIndex < CityCount()) {
        name = CityAt(cityIndex).name;
        count = CityAt(cityIndex).houseCount;
    }
    if (appState.statusBar == nullptr)
        return;

    // The label's own blank and the format's make two before the value.
    char text[kLabelSize + kCityNameSize + 16];
    std::snprintf(text, sizeof text, "%s %s", selectedLabel, name);
    SetStatusText(appState.statusBar, 0, text);
    std::snprintf(text, sizeof text, "%s %d", countLabel, count);
    SetStatusText(appState.statusBar, 1, text);
}
