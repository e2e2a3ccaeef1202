/*
 * Builds the program's main window for each test and drives it as a user would. SetUp registers
 * the window class, empties the listing and creates the window; TearDown destroys it. In between,
 * the helpers reach the Qt widgets through the handles in appState, looking them up afresh on each
 * call, so they need a live window. Actions go in as clicks, keys or a direct command, and the
 * readers return what the tree, list, title and status bar show. Many actions end by processing
 * events, so that their effects are in place when the test looks.
 */
#include "tests/support/domivale_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTest>

#include <memory>
#include <span>

#include "dialogs/dialogs.h"
#include "listing/listing_file.h"
#include "listing/listing_store.h"
#include "mainwin/bars.h"
#include "mainwin/main_window.h"
#include "platform/qt/qt_support.h"
#include "resources/resource_tables.h"

namespace {

Instance DomivaleInstance() {
    static Instance instance = MakeInstance(&kDomivaleResources);
    return instance;
}

// The menu table's text for a command.
QString MenuText(int command) {
    // Without the menu the loop does not run, and without the command it finds nothing; both give
    // an empty string.
    const MenuDef* menu = FindMenuDef(DomivaleInstance(), "DomivaleMenu");
    for (size_t i = 0; menu != nullptr && i < menu->entries.size(); ++i) {
        if (menu->entries[i].kind == MenuEntryKind::Item && menu->entries[i].command == command)
            return QString::fromUtf8(menu->entries[i].text);
    }
    return QString();
}

QMenuBar* MenuBar() {
    return Frame()->findChild<QMenuBar*>();
}

// The menu bar's title action holding the item for a command.
QAction* MenuTitleOf(QAction* item) {
    // Only items directly in a title's menu are found; submenus are not searched.
    for (QAction* title : MenuBar()->actions()) {
        if (title->menu() != nullptr && title->menu()->actions().contains(item))
            return title;
    }
    return nullptr;
}

// An empty tree gives an invalid index, which Qt models take as the top level. CityLabels then
// lists the top level of an empty model and so returns an empty list.
QModelIndex RootIndex() {
    QAbstractItemModel* model = CityTreeView()->model();
    return model->rowCount() > 0 ? model->index(0, 0) : QModelIndex();
}

QStringList ChildLabels(const QModelIndex& parent) {
    QAbstractItemModel* model = CityTreeView()->model();
    QStringList labels;
    for (int row = 0; row < model->rowCount(parent); ++row)
        labels << model->index(row, 0, parent).data().toString();
    return labels;
}

} // namespace

void DomivaleTest::SetUp() {
    appState.instance = DomivaleInstance();
    // A static, so the class is registered once per process however many tests run; the other
    // steps are repeated for each test.
    static const bool registered = RegisterMainClass(DomivaleInstance());
    ASSERT_TRUE(registered);
    // The listing and the path live outside the window, so they are cleared before it is created;
    // otherwise a test could start with the previous one's data.
    ResetListing();
    SetCurrentFilePath("");
    ASSERT_TRUE(CreateMainWindow(DomivaleInstance(), ShowState::Normal));
    QApplication::processEvents();
}

void DomivaleTest::TearDown() {
    // The handle is already null when the window is gone, and then there is nothing to destroy.
    if (appState.mainWindow != nullptr)
        DestroyWindow(appState.mainWindow);
    appState.mainWindow = nullptr;
    QApplication::processEvents();
}

QWidget* Frame() {
    return AsWidget(appState.mainWindow);
}

QTreeView* CityTreeView() {
    QWidget* tree = AsWidget(appState.cityTree);
    // The handle may stand for the tree view itself or for a widget that contains it; both are
    // accepted.
    if (auto* view = qobject_cast<QTreeView*>(tree))
        return view;
    return tree->findChild<QTreeView*>();
}

QTreeView* ReportView() {
    return AsWidget(appState.houseList)->findChild<QTreeView*>();
}

QAbstractItemView* ShownListView() {
    // The list's views sit in a stack, and the current page is the one the user sees. The result
    // is null without a stack or when that page is no item view.
    auto* stack = AsWidget(appState.houseList)->findChild<QStackedWidget*>();
    return stack != nullptr ? qobject_cast<QAbstractItemView*>(stack->currentWidget()) : nullptr;
}

QToolBar* Toolbar() {
    return Frame()->findChild<QToolBar*>();
}

QAction* MenuItem(int command) {
    // Actions are matched by the text the menu table gives the command, so of two items with the
    // same text the first is returned.
    const QString text = MenuText(command);
    for (QAction* title : MenuBar()->actions()) {
        if (title->menu() == nullptr)
            continue;
        for (QAction* item : title->menu()->actions()) {
            if (!item->isSeparator() && item->text() == text)
                return item;
        }
    }
    return nullptr;
}

void ChooseMenuItem(int command) {
    QAction* item = MenuItem(command);
    ASSERT_NE(item, nullptr) << command;
    QAction* title = MenuTitleOf(item);
    ASSERT_NE(title, nullptr);
    ChooseMenuBarItem(MenuBar(), title, item);
}

void ClickToolButton(int command) {
    const QList<QAction*> actions = Toolbar()->actions();
    const std::span<const MainToolbarEntry> entries = MainToolbarEntries();
    // Table entries and toolbar actions are paired by position, so a separator must take a place
    // in both. With a separator at index 2, the next button is index 3 on either side.
    for (int i = 0; i < static_cast<int>(entries.size()) && i < actions.size(); ++i) {
        if (!entries[i].button.separator && entries[i].button.command == command) {
            QWidget* button = Toolbar()->widgetForAction(actions[i]);
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
            return;
        }
    }
    ADD_FAILURE() << "no toolbar button " << command;
}

// Calls the command handler directly, with no menu or toolbar in between, so the handler has run
// by the time this returns.
void SendCommand(int command) {
    Message message{};
    message.kind = MessageKind::Command;
    message.id = command;
    message.code = kCodeClicked;
    OnMainCommand(appState.mainWindow, message);
}

void LoadListing(std::string_view text) {
    // The buffer has no terminating null; the length goes along separately, and ownership passes
    // to ParseListing.
    std::unique_ptr<char[]> data(new char[text.size()]);
    std::copy(text.begin(), text.end(), data.get());
    ASSERT_TRUE(ParseListing(std::move(data), text.size()));
    QApplication::processEvents();
}

QByteArray ComposedListing() {
    const ListingText text = GetDataBufferAndSize();
    // Giving the length keeps any null bytes, and the copy outlives the text's own buffer.
    return QByteArray(text.data.get(), static_cast<qsizetype>(text.length));
}

void ClickTreeRoot() {
    ClickIndex(CityTreeView(), RootIndex());
    QApplication::processEvents();
}

void OpenTreeRoot() {
    ClickTreeRoot();
    // The Right key expands the current item, which the click before it has just made the root.
    QTest::keyClick(CityTreeView(), Qt::Key_Right);
    QApplication::processEvents();
}

void ClickCity(const char* name) {
    QTreeView* view = CityTreeView();
    QAbstractItemModel* model = view->model();
    // The search covers the whole tree but stops at the first hit, so the count below is 0 or 1,
    // and of two equal names the first is clicked.
    const QModelIndexList found =
        model->match(model->index(0, 0), Qt::DisplayRole, QString::fromUtf8(name), 1,
                     Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << "no city item " << name;
    // An item under a collapsed parent has no place on screen to click, so all its ancestors are
    // opened first.
    for (QModelIndex parent = found.first().parent(); parent.isValid(); parent = parent.parent())
        view->expand(parent);
    ClickIndex(view, found.first());
    QApplication::processEvents();
}

QStringList TopLevelLabels() {
    return ChildLabels(QModelIndex());
}

QStringList CityLabels() {
    return ChildLabels(RootIndex());
}

QStringList ColumnTexts(int column) {
    QAbstractItemModel* model = ReportView()->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

void ClickHouseRowAt(int position) {
    QAbstractItemView* view = ShownListView();
    ASSERT_NE(view, nullptr);
    ClickIndex(view, view->model()->index(position, 0));
}

// True only if the house is listed and the click really selected its row, so a test can tell a
// missing house or a lost click from success.
bool ClickHouseRow(int house) {
    const int position = ListPositionOf(house);
    if (position < 0 || ShownListView() == nullptr)
        return false;
    ClickHouseRowAt(position);
    return GetSelectedListRow(appState.houseList) == position;
}

void ClearHouseSelection() {
    if (QAbstractItemView* view = ShownListView())
        view->clearSelection();
}

// A house number is the row's tag, not its position. With tags 2, 0, 1 from the top, house 0 is at
// position 1. A house not listed gives -1, which ClickHouseRow checks for.
int ListPositionOf(int house) {
    for (int position = 0; position < ListRowCount(appState.houseList); ++position) {
        if (ListRowTag(appState.houseList, position) == house)
            return position;
    }
    return -1;
}

void ClickHeader(int column) {
    QHeaderView* header = ReportView()->header();
    // Aims at the middle of the section, away from the edges where a click would grab the resize
    // handle. A section at 100 that is 60 wide is clicked at 130; the viewport position allows for
    // scrolling.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QApplication::processEvents();
}

std::string StatusText(int part) {
    char text[128] = "";
    GetStatusText(appState.statusBar, part, text, sizeof text);
    return text;
}

std::string TitleText() {
    // Room for the longest path plus 32 bytes for the rest of the title and the terminator.
    char title[PATH_MAX + 32] = "";
    GetWindowTitle(appState.mainWindow, title, sizeof title);
    return title;
}
