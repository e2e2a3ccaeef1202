// Commands of the menu bar, the toolbar and the popup menu, and the menu
// items and title that follow them.
#include <cstring>

#include "dialogs/dialogs.h"
#include "listing/listing_store.h"
#include "mainwin/bars.h"
#include "mainwin/house_list.h"
#include "mainwin/main_window.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kMessageSize = 260;

void EnableMenuItem(Window mainWindow, int command) {
    SetMenuItemEnabled(GetWindowMenu(mainWindow), command, true);
}

// The status bar shows the selected city and its tally as they stand after
// every change of the listing.
void RefreshStatusBar() {
    UpdateStatusBar(SelectedCity());
}

void ShowTextError(Window owner, int textNumber) {
    char text[kMessageSize];
    LoadText(appState.instance, textNumber, text, kMessageSize);
    ShowError(owner, text);
}

void FocusCityTree() {
    if (appState.cityTree != nullptr)
        FocusWindow(appState.cityTree);
}

// After an Open, from the menu or the command line: a listing that was read
// makes Save and Remove House available and names its file in the title.
void ShowOpenedListing(Window mainWindow, int opened) {
    if (opened == 1) {
        EnableMenuItem(mainWindow, kCmdSave);
        EnableMenuItem(mainWindow, kCmdRemoveHouse);
        RedrawMenuBar(mainWindow);
        SetTitleNaming(TitleNaming::Opened);
        UpdateWindowTitle(mainWindow);
        RepaintWindow(mainWindow);
        FocusCityTree();
    }
    RefreshStatusBar();
}

void OpenListing(Window mainWindow) {
    // Asked before the dialog opens: Cancel leaves everything as it was.
    if (AskToSaveChanges(mainWindow))
        ShowOpenedListing(mainWindow, OpenListingFile(mainWindow));
}

void AddHouseByDialog(Window mainWindow) {
    if (!HasRoomForHouse())
        ShowTextError(mainWindow, kTextHousesFull);
    else
        RunDialog(appState.instance, kAddHouseDialog, mainWindow, AddHouseDlgProc);
    // Whichever way the dialog ended, Remove House becomes available.
    Menu menu = GetWindowMenu(mainWindow);
    if (IsMenuItemGrayed(menu, kCmdRemoveHouse)) {
        SetMenuItemEnabled(menu, kCmdRemoveHouse, true);
        RedrawMenuBar(mainWindow);
    }
    RefreshStatusBar();
}

void AddCityByDialog(Window mainWindow) {
    if (CityCount() >= kMaxCities)
        ShowTextError(mainWindow, kTextCitiesFull);
    else
        RunDialog(appState.instance, kAddCityDialog, mainWindow, AddCityDlgProc);
    RefreshStatusBar();
}

// The new listing belongs to no file: a later Save asks for one.
void StartNewListing(Window mainWindow) {
    if (!AskToSaveChanges(mainWindow))
        return;
    ResetListing();
    SetCurrentFilePath("");
    SetMenuItemEnabled(GetWindowMenu(mainWindow), kCmdRemoveHouse, false);
    RedrawMenuBar(mainWindow);
    RefreshStatusBar();
    FocusCityTree();
}

// Keys that act on the house list's selected row do nothing without one:
// true when the command came by such a key and no row is selected.
bool IsShortcutWithoutSelectedRow(const Message& message) {
    if (message.code != kCodeShortcut)
        return false;
    return appState.houseList == nullptr || GetSelectedListRow(appState.houseList) < 0;
}

} // namespace

void ShowCurrentView(Window mainWindow, int command) {
    CheckMenuRadioItem(GetWindowMenu(mainWindow), kCmdLargeIcons, kCmdReportView, command);
    if (appState.toolbar == nullptr)
        return;
    for (int view = kCmdLargeIcons; view <= kCmdReportView; ++view)
        CheckToolButton(appState.toolbar, view, view == command);
}

void OpenStartFile(Window mainWindow, const char* path) {
    ShowOpenedListing(mainWindow, OpenListingFileAt(mainWindow, path));
}

bool OfferRecoveredListing(Window mainWindow) {
    if (RecoverListing(mainWindow) != 1)
        return false;
    ShowOpenedListing(mainWindow, 1);
    return true;
}

void MakeTitleFromOpenedPath(const char* path, char* title, int size) {
    if (size <= 0)
        return;
    size_t length = std::strlen(path);
    if (std::strstr(path, ".txt") != nullptr)
        length -= 4; // ".txt" is in the path, so it holds at least four characters
    if (length > static_cast<size_t>(size - 1))
        length = static_cast<size_t>(size - 1);
    std::memcpy(title, path, length);
    title[length] = '\0';
}

long OnMainCommand(Window mainWindow, const Message& message) {
    const int command = message.id & 0xFFFF;
    switch (command) {
    case kCmdNew:
        StartNewListing(mainWindow);
        break;
    case kCmdOpen:
        OpenListing(mainWindow);
        break;
    case kCmdSave:
        SaveListing(mainWindow);
        break;
    case kCmdSaveAs:
        SaveListingUnderNewName(mainWindow);
        break;
    case kCmdExit:
        if (AskToSaveChanges(mainWindow)) {
            DropRecoveryCopy();
            RequestQuit(0); // the window stays open until the loop has ended
        }
        break;
    case kCmdAddHouse:
        AddHouseByDialog(mainWindow);
        break;
    case kCmdRemoveHouse:
        if (IsShortcutWithoutSelectedRow(message))
            break;
        RunDialog(appState.instance, kRemoveHouseDialog, mainWindow, RemoveHouseDlgProc);
        RefreshStatusBar();
        break;
    case kCmdAddCity:
        AddCityByDialog(mainWindow);
        break;
    case kCmdHouseProperties:
        if (IsShortcutWithoutSelectedRow(message))
            break;
        // Whatever the sheet's result, the rows and the tally show the records as they are.
        ShowHouseProperties(mainWindow);
        if (appState.houseList != nullptr)
            RepaintWindow(appState.houseList);
        RefreshStatusBar();
        break;
    case kCmdLargeIcons:
    case kCmdSmallIcons:
    case kCmdListView:
    case kCmdReportView:
        if (appState.houseList != nullptr)
            LV_SetView(appState.houseList, command);
        ShowCurrentView(mainWindow, command);
        break;
    case kCmdAbout:
        RunDialog(appState.instance, kAboutDialog, mainWindow, AboutDlgProc);
        break;
    default:
        return DefaultWindowProc(mainWindow, message);
    }
    // Every command may have changed the listing or saved it.
    UpdateWindowTitle(mainWindow);
    return 0;
}
