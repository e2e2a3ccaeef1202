// The main window's handler: creation of the children and their layout,
// notifications, the house list's popup menu; commands go to OnMainCommand.
#include "mainwin/main_window.h"

#include <iterator>
#include <span>

#include "listing/listing_store.h"
#include "mainwin/bars.h"
#include "mainwin/city_tree.h"
#include "mainwin/house_list.h"
#include "mainwin/layout.h"
#include "mainwin/pending.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kTooltipSize = 260;

// Tooltip texts are answered from here, so it outlives the handler.
char tooltipText[kTooltipSize];

// --- The listing's view hooks; a hook whose view does not exist does nothing.

void ShowAddedCity(int index, const char* name) {
    if (appState.cityTree != nullptr)
        TV_InsertItem(name, appState.cityTree, index);
}

void ShowAddedHouse(int index) {
    // Appended at the end whatever city the list shows, also when the house
    // took the row of a removed one; the result is not reported.
    if (appState.houseList == nullptr)
        return;
    LV_DeleteHouseRow(appState.houseList, index);
    LV_AddItem(appState.houseList, ListRowCount(appState.houseList), index);
}

void DropRemovedHouse(int, int tableRow) {
    if (appState.houseList != nullptr)
        LV_DeleteHouseRow(appState.houseList, tableRow);
}

void ClearViews() {
    if (appState.cityTree != nullptr) {
        TV_DeleteAll(appState.cityTree);
        TV_InsertRoot(appState.instance, appState.cityTree);
    }
    if (appState.houseList != nullptr)
        LV_DeleteAll(appState.houseList);
}

void BindViewHooks() {
    BindListingViews({ShowAddedCity, ShowAddedHouse, DropRemovedHouse, ClearViews});
}

void ShowListingError(const char* text) {
    ShowError(nullptr, text);
}

// --- Events.

void HandleNotification(Notification& notification) {
    if (notification.kind == NotifyKind::TooltipText) {
        LoadText(appState.instance, notification.id, tooltipText, kTooltipSize);
        notification.text = tooltipText;
    }
    if (notification.kind == NotifyKind::TreeSelectionChanged &&
        notification.controlId == kCityTreeId) {
        // The root and "no item" both carry -1.
        SetSelectedCity(static_cast<int>(notification.tag));
        if (appState.houseList != nullptr)
            LV_FillForCity(appState.houseList, SelectedCity());
        UpdateStatusBar(SelectedCity());
    }
    LV_Notify(notification);
}

void ShowHousePopup(Window mainWindow, const Message& message) {
    if (appState.houseList == nullptr || message.target != appState.houseList)
        return;
    PendingMenu popup = {LoadMenuResource(appState.instance, "HousePopupMenu")};
    if (popup.handle == nullptr)
        return;
    // The choice arrives here as a command, as from the menu bar.
    ShowPopupMenu(GetSubMenu(popup.handle, 0), message.x, message.y, mainWindow);
}

void ForgetChildControls() {
    appState.statusBar = nullptr;
    appState.toolbar = nullptr;
    appState.houseList = nullptr;
    appState.cityTree = nullptr;
}

} // namespace

long MainWindowProc(Window window, const Message& message) {
    switch (message.kind) {
    case MessageKind::Create:
        TheListing().cityCount = 0;
        TheListing().houseCount = 0;
        SetSelectedCity(-1);
        MarkListingSaved();
        BindListingChangeHook(KeepRecoveryCopy);
        CreateChildControls(window); // the window opens even when a child failed
        ShowCurrentView(window, kCmdReportView);
        // The keys start in the tree, on its root, with no city chosen.
        if (appState.cityTree != nullptr)
            FocusWindow(appState.cityTree);
        return 0;
    case MessageKind::Destroy:
        BindListingChangeHook(nullptr);
        ForgetChildControls();
        RequestQuit(0);
        return 0;
    case MessageKind::Resize:
        if (!ResizeChildControls(window))
            ShowError(nullptr, "Window resizing failed!");
        return 0;
    case MessageKind::Notify:
        if (message.notify != nullptr)
            HandleNotification(*message.notify);
        return 0;
    case MessageKind::ContextMenu:
        ShowHousePopup(window, message);
        return 0;
    case MessageKind::Close:
        // The close box asks about unsaved changes as Exit does.
        if (!AskToSaveChanges(window))
            return 0;
        DropRecoveryCopy();
        return DefaultWindowProc(window, message);
    case MessageKind::Timer:
        if (message.id == kRecoveryTimer)
            OnRecoveryTimer();
        return 0;
    case MessageKind::Command:
        return OnMainCommand(window, message);
    default:
        return DefaultWindowProc(window, message);
    }
}

bool CreateChildControls(Window mainWindow) {
    int w = 0, h = 0;
    GetClientSize(mainWindow, &w, &h);
    ForgetChildControls();
    BindViewHooks();
    BindListingMessageHook(ShowListingError);
    InitStandardControls();

    appState.statusBar = CreateStatusBar(mainWindow, kStatusBarId, "");
    if (appState.statusBar == nullptr) {
        ShowError(nullptr, "Status Bar not created!");
    } else {
        const int rightEdges[] = {w / 2, -1};
        SetStatusParts(appState.statusBar, rightEdges);
        UpdateStatusBar(-1);
    }

    appState.toolbar = CreateMainToolbar(mainWindow);
    if (appState.toolbar == nullptr)
        ShowError(nullptr, "Toolbar Bar not created!");

    // The hooks reach each view from the moment it is stored here.
    appState.houseList = LV_CreateHouseList(mainWindow, appState.instance);
    if (appState.houseList == nullptr) {
        ShowError(nullptr, "Listview not created!");
        return false;
    }

    appState.cityTree = TV_CreateCityTree(mainWindow, appState.instance);
    if (appState.cityTree == nullptr) {
        ShowError(nullptr, "Tree View not created!");
        return false;
    }
    return true;
}

bool ResizeChildControls(Window mainWindow) {
    int w = 0, h = 0;
    GetClientSize(mainWindow, &w, &h);
    const int viewHeight = h - kViewResizeMargin;
    const ChildMove layout[] = {
        {appState.statusBar, 0, 0, w, kBarHeight, true},
        {appState.toolbar, 0, 0, w, kBarHeight, true},
        {appState.cityTree, 0, 0, TreeWidth(w), viewHeight, true},
        {appState.houseList, TreeWidth(w), kViewTop, w - TreeWidth(w), viewHeight, false},
    };
    // Only the children that exist are moved.
    ChildMove moves[std::size(layout)];
    size_t count = 0;
    for (const ChildMove& move : layout) {
        if (move.window != nullptr)
            moves[count++] = move;
    }
    return MoveChildren(std::span(moves, count));
}
