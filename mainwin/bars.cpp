// Toolbar and status bar of the main window.
#include "mainwin/bars.h"

#include <cstdio>
#include <iterator>

#include "listing/listing_store.h"
#include "mainwin/app_state.h"
#include "resources/resource_ids.h"

namespace {

// Standard small file images.
constexpr int kFileImageNew = 6;
constexpr int kFileImageOpen = 7;
constexpr int kFileImageSave = 8;
// Standard small view images, raised by the base they land at.
constexpr int kViewImageLargeIcons = 0;
constexpr int kViewImageSmallIcons = 1;
constexpr int kViewImageList = 2;
constexpr int kViewImageDetails = 3;

// New, Open, Save and the separator, on the standard file images.
const ToolButton kFileButtons[] = {
    {kFileImageNew, kCmdNew, true, false},
    {kFileImageOpen, kCmdOpen, true, false},
    {kFileImageSave, kCmdSave, true, false},
    {0, 0, true, true},
};

// The four views, on the standard view images.
const ToolButton kViewButtons[] = {
    {kViewImageLargeIcons, kCmdLargeIcons, true, false},
    {kViewImageSmallIcons, kCmdSmallIcons, true, false},
    {kViewImageList, kCmdListView, true, false},
    {kViewImageDetails, kCmdReportView, true, false},
};

constexpr int kLabelSize = 32;
char selectedLabel[kLabelSize];
char countLabel[kLabelSize];

} // namespace

Window CreateMainToolbar(Window mainWindow) {
    Window toolbar = CreateToolbar(mainWindow, kToolbarId, true);
    if (toolbar == nullptr)
        return nullptr;

    AddStandardImages(toolbar, StandardImages::SmallFile);
    AddToolButtons(toolbar, kFileButtons);
    // A copy of the view buttons, raised by the base their images land at in
    // this toolbar.
    const int base = AddStandardImages(toolbar, StandardImages::SmallView);
    ToolButton viewButtons[std::size(kViewButtons)];
    for (size_t i = 0; i < std::size(kViewButtons); ++i) {
        viewButtons[i] = kViewButtons[i];
        viewButtons[i].image += base;
    }
    AddToolButtons(toolbar, viewButtons);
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
