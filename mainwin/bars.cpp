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
// Standard small view images, raised by the base they land at.
constexpr int kViewImageLargeIcons = 0;
constexpr int kViewImageSmallIcons = 1;
constexpr int kViewImageList = 2;
constexpr int kViewImageDetails = 3;

constexpr int kFileButtonCount = 4; // New, Open, Save and the separator
constexpr int kViewButtonCount = 4;

const ToolButton kToolButtons[kFileButtonCount + kViewButtonCount] = {
    {kFileImageNew, kCmdNew, true, false},
    {kFileImageOpen, kCmdOpen, true, false},
    {kFileImageSave, kCmdSave, true, false},
    {0, 0, true, true},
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

    // A copy of the table, so that raising the view images by their base
    // happens afresh for every toolbar.
    ToolButton buttons[kFileButtonCount + kViewButtonCount];
    for (int i = 0; i < kFileButtonCount + kViewButtonCount; ++i)
        buttons[i] = kToolButtons[i];

    AddStandardImages(toolbar, StandardImages::SmallFile);
    AddToolButtons(toolbar, buttons, kFileButtonCount);
    const int base = AddStandardImages(toolbar, StandardImages::SmallView);
    for (int i = kFileButtonCount; i < kFileButtonCount + kViewButtonCount; ++i)
        buttons[i].image += base;
    AddToolButtons(toolbar, buttons + kFileButtonCount, kViewButtonCount);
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
