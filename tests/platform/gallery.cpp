// A window that uses every service of the platform's core, to look at under
// a real X server: platform_gallery [icon|small|list|report] [menu|popup|tip].
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>

#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/platform.h"
#include "platform/qt/qt_support.h"

namespace {

// The table is flat: the entries after a Popup belong to it until the next Popup. Ids 120 to 123
// must stay consecutive and in the order of ListMode, because GalleryProc subtracts 120 to get the
// mode. Id 104 quits; the other ids reach the Command case without effect.
const MenuEntry kMenu[] = {
    {MenuEntryKind::Popup, "&File", 0, false},
    {MenuEntryKind::Item, "&New...", 100, true},
    {MenuEntryKind::Item, "&Open...", 101, false},
    {MenuEntryKind::Item, "&Save...", 102, true},
    {MenuEntryKind::Separator, nullptr, 0, false},
    {MenuEntryKind::Item, "E&xit", 104, false},
    {MenuEntryKind::Popup, "&View", 0, false},
    {MenuEntryKind::Item, "&Large Icon!", 120, false},
    {MenuEntryKind::Item, "&Small Icon!", 121, false},
    {MenuEntryKind::Item, "List &View!", 122, false},
    {MenuEntryKind::Item, "&Report View!", 123, false},
    {MenuEntryKind::Popup, "&Help", 0, false},
    {MenuEntryKind::Item, "&About...", 130, false},
};
// The single Popup entry is only a holder: the ContextMenu case shows its first submenu, not the
// menu itself.
const MenuEntry kPopup[] = {
    {MenuEntryKind::Popup, "&Options", 0, false},
    {MenuEntryKind::Item, "&House Properties...", 113, false},
};
const MenuDef kMenus[] = {{"GalleryMenu", kMenu}, {"GalleryPopup", kPopup}};
// Image 400 is the window class's icon, 401 the picture of the list's rows, and 404 to 406 the
// tree's pictures in the order they are added.
const ImageDef kImages[] = {{400, ":/platform/images/view_new_folder.svg"},
                            {401, ":/platform/images/file_new.svg"},
                            {404, ":/platform/images/view_parent_folder.svg"},
                            {405, ":/platform/images/view_sort_date.svg"},
                            {406, ":/platform/images/view_sort_type.svg"}};
const TextEntry kTexts[] = {{1, "For Sale"}};
const ProgramResources kResources = {
    .programName = "gallery", .texts = kTexts, .menus = kMenus, .images = kImages, .dialogs = {}};

// Indexed by row tag together with kPrices, so both need an entry for each tag from 0 to 5. The
// escaped bytes are the UTF-8 form of an accented letter, which puts non-ASCII text on show.
const char* const kAddresses[] = {"12 Elm Street",      "4 Birch Road",   "77 Cedar Court",
                                  "1 Caf\xc3\xa9 Lane", "9 Harbour View", "300 Long Avenue"};
const char* const kCities[] = {"Riverton", "Lakeside", "Hilltop"};
const int kPrices[] = {250000, 189000, 420000, 99000, 310000, 275000};

// Read once, when the Create case makes the list, so main sets it before RunProgram.
ListMode mode = ListMode::Report;
Window statusBar, toolbar, list, tree;
// Holds the price and room texts after GalleryProc has returned, since the notification only gets
// a pointer to it. Each such answer overwrites the one before.
char cell[64];

long GalleryProc(Window window, const Message& message) {
    switch (message.kind) {
    case MessageKind::Create: {
        InitStandardControls();
        int w = 0, h = 0;
        GetClientSize(window, &w, &h);
        statusBar = CreateStatusBar(window, 1000, "");
        // The first part ends at half the client width: 240 for a client 480 wide.
        const int edges[] = {w / 2, -1};
        SetStatusParts(statusBar, edges);
        SetStatusText(statusBar, 0, "Currently selected:  Lakeside");
        SetStatusText(statusBar, 1, "Number of houses:  6");
        toolbar = CreateToolbar(window, 1001, true);
        AddStandardImages(toolbar, StandardImages::SmallFile);
        // These literal image numbers count from the start of the first set added. The buttons
        // carry the ids of the File menu's items, so both lead to the same command.
        const ToolButton file[] = {{6, 100, true, false},
                                   {7, 101, true, false},
                                   {8, 102, true, false},
                                   {0, 0, true, true}};
        AddToolButtons(toolbar, file);
        // The second set comes after the first in the toolbar's images, so its buttons count from
        // the returned base instead of from 0.
        int base = AddStandardImages(toolbar, StandardImages::SmallView);
        const ToolButton view[] = {{base, 120, true, false},
                                   {base + 1, 121, true, false},
                                   {base + 2, 122, true, false},
                                   {base + 3, 123, true, false}};
        AddToolButtons(toolbar, view);
        // Subtracting the rounded quarter leaves no gap beside the tree: for w = 490 the tree gets
        // 122 and the list 368, together 490.
        int listWidth = w - w / 4;
        list = CreateListView(window, 1002, w / 4, 27, listWidth, h - 42, mode,
                              kListBorder | kListEditLabels);
        ImageList small = CreateImageList(16, 16, true, 1, 0);
        ImageList large = CreateImageList(32, 32, false, 1, 0);
        AddIconImage(small, GetWindowInstance(window), 401);
        AddIconImage(large, GetWindowInstance(window), 401);
        SetListImageLists(list, small, large);
        const char* titles[] = {"Address", "City", "Price", "Bedrooms", "Bathrooms"};
        // The extra pixel makes five columns slightly wider than the list despite the rounding:
        // for 368 each is 74, in all 370.
        for (int c = 0; c < 5; ++c)
            InsertListColumn(list, c, titles[c], listWidth / 5 + 1);
        // A row's tag equals its first position and stays with it through sorting, so it can index
        // the address and price tables.
        for (int r = 0; r < 6; ++r)
            InsertListRow(list, r, r, 0);
        SelectListRow(list, 2);
        tree = CreateTreeView(window, 1003, 0, 27, w / 4, h - 45,
                              kTreeBorder | kTreeHasButtons | kTreeHasLines | kTreeLinesAtRoot);
        // The added pictures get the numbers 0, 1 and 2: the root uses 0 and the cities use 1 and
        // 2.
        ImageList images = CreateImageList(16, 16, false, 2, 10);
        AddBitmapImage(images, GetWindowInstance(window), 404);
        AddBitmapImage(images, GetWindowInstance(window), 405);
        AddBitmapImage(images, GetWindowInstance(window), 406);
        SetTreeImageList(tree, images);
        TreeItem root = InsertTreeItem(tree, {nullptr, TreePlace::First, 0, 0}, "For Sale", 8, -1);
        // Each city is put first under the root, so they end up reversed: Hilltop, Lakeside,
        // Riverton. The timer in Entry relies on this when it picks child 1, Lakeside, which the
        // status text names.
        for (int c = 0; c < 3; ++c)
            InsertTreeItem(tree, {root, TreePlace::First, 1, 2}, kCities[c],
                           static_cast<int>(std::strlen(kCities[c])), c);
        return 0;
    }
    case MessageKind::Resize: {
        int w = message.width, h = message.height;
        // The tree and list are split by the same w / 4 as in Create, so they keep meeting at one
        // edge.
        ChildMove moves[] = {{statusBar, 0, 0, w, 20, true},
                             {toolbar, 0, 0, w, 20, true},
                             {tree, 0, 0, w / 4, h - 46, true},
                             {list, w / 4, 27, w - w / 4, h - 46, false}};
        if (!MoveChildren(moves))
            ShowMessageBox(nullptr, "Window resizing failed!");
        return 0;
    }
    case MessageKind::Notify: {
        Notification& n = *message.notify;
        if (n.kind == NotifyKind::ListCellText) {
            // The tag, not the row's present position, chooses the texts, so they stay right after
            // a sort.
            int r = static_cast<int>(n.tag);
            switch (n.column) {
            case 0:
                n.text = kAddresses[r];
                break;
            case 1:
                n.text = kCities[r % 3];
                break;
            case 2:
                std::snprintf(cell, sizeof cell, "$%u", kPrices[r]);
                n.text = cell;
                break;
            default:
                std::snprintf(cell, sizeof cell, "%u", r % 4 + 1);
                n.text = cell;
                break;
            }
        } else if (n.kind == NotifyKind::TooltipText) {
            n.text = n.id == 102 ? "Saves the current listings" : "A button";
        } else if (n.kind == NotifyKind::ListColumnClick) {
            // Sorts by price whichever column was clicked; the column is handed on, but the
            // comparator ignores it. Its a and b are row tags.
            SortListRows(
                list, [](long a, long b, long) { return kPrices[a] - kPrices[b] < 0 ? -1 : 1; },
                n.column);
        }
        return 0;
    }
    case MessageKind::Command:
        if (message.id == 104)
            RequestQuit(0);
        if (message.id >= 120 && message.id <= 123)
            SetListMode(list, static_cast<ListMode>(message.id - 120));
        return 0;
    case MessageKind::ContextMenu:
        // Only the list has a context menu; a message for the tree or the window itself shows
        // nothing.
        if (message.target == list) {
            // The table spells this name GalleryPopup, so the menu is found only if the lookup
            // ignores case.
            Menu menu = LoadMenuResource(GetWindowInstance(window), "gallerypopup");
            ShowPopupMenu(GetSubMenu(menu, 0), message.x, message.y, window);
            // Destroyed last, because the popup just shown is a part of this menu.
            DestroyMenu(menu);
        }
        return 0;
    // Ends the RunMessageLoop call in Entry when the window goes.
    case MessageKind::Destroy:
        RequestQuit(0);
        return 0;
    default:
        return DefaultWindowProc(window, message);
    }
}

const char* extra = "";

int Entry(Instance instance, ShowState show) {
    WindowClass windowClass{"GalleryClass", GalleryProc,  0, instance, 400, CursorKind::Arrow,
                            0xFFFFFF,       "GalleryMenu"};
    if (!RegisterWindowClass(windowClass))
        return 0;
    Window window =
        CreateTopWindow("GalleryClass", "Domivale Sample", 50, 50, 500, 400, nullptr, instance);
    if (window == nullptr)
        return 0;
    ShowWindow(window, show);
    PaintWindowNow(window);
    // Runs from the message loop, once the window has been shown and painted, so the popups and
    // tips have a visible window to stand on.
    QTimer::singleShot(300, [window] {
        auto* treeWidget = qobject_cast<QTreeWidget*>(AsWidget(tree));
        treeWidget->expandAll();
        treeWidget->setCurrentItem(treeWidget->topLevelItem(0)->child(1));
        if (std::strcmp(extra, "menu") == 0) {
            auto* bar = AsWidget(window)->findChild<QMenuBar*>();
            bar->setActiveAction(bar->actions()[0]);
        } else if (std::strcmp(extra, "tip") == 0) {
            auto* bar = qobject_cast<QToolBar*>(AsWidget(toolbar));
            // Action 2 is the third button added, Save with id 102, the one with a tooltip text of
            // its own.
            QWidget* save = bar->widgetForAction(bar->actions()[2]);
            QHelpEvent help(QEvent::ToolTip, QPoint(8, 8), save->mapToGlobal(QPoint(8, 8)));
            QCoreApplication::sendEvent(save, &help);
        } else if (std::strcmp(extra, "popup") == 0) {
            // Calls the handler directly with a made-up message. It needs the list as target and a
            // screen position, just as a real right click gives.
            Message m{MessageKind::ContextMenu};
            m.target = list;
            QPoint p = AsWidget(list)->mapToGlobal(QPoint(120, 80));
            m.x = p.x();
            m.y = p.y();
            GalleryProc(window, m);
        }
    });
    return RunMessageLoop();
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        // The order matches ListMode, as the index is cast to it. An unknown word leaves report
        // mode.
        const char* names[] = {"icon", "small", "list", "report"};
        for (int i = 0; i < 4; ++i)
            if (std::strcmp(argv[1], names[i]) == 0)
                mode = static_cast<ListMode>(i);
    }
    if (argc > 2)
        extra = argv[2];
    // RunProgram is told of the program name alone. Otherwise words such as "report popup" would
    // count as two files and be refused.
    int one = 1;
    return RunProgram(one, argv, &kResources, Entry);
}
