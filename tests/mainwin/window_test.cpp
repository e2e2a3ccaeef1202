// The main window as it starts, its layout, the city tree, the house list
// and its popup menu.
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <vector>

#include "listing/listing_store.h"
#include "platform/qt/qt_support.h"
#include "platform/qt/standard_images.h"
#include "tests/support/domivale_fixture.h"
#include "tests/support/new_house.h"

namespace {

// Cities Riverton, Lakeside, Hilltop; Lakeside's houses are rows 1, 2 and 4.
const char kListing[] = "3\nRiverton\nLakeside\nHilltop\n"
                        "6\n"
                        "Elm Street 12,Riverton,950,3,2,Ann,555-01\n"
                        "Oak Avenue 4,Lakeside,875,2,1,Bob,555-02\n"
                        "birch Lane 9,Lakeside,-5,10,3,Cy,555-03\n"
                        "Pine Road 22,Hilltop,300,1,1,Di,555-04\n"
                        "Aspen Court 1,Lakeside,250,3,2,Ed,555-05\n"
                        "Cedar Way 7,Riverton,400,5,4,Flo,555-06\n";

// One expected menu entry. A null text stands for a separator, and then enabled is not compared,
// so its value there is arbitrary.
struct MenuItemState {
    const char* text;
    bool enabled;
};

using WindowTest = DomivaleTest;

TEST_F(WindowTest, FreshStartShowsTitleFrameStatusAndMenuStates) {
    EXPECT_EQ(TitleText(), "Domivale Sample");
    // frameGeometry counts the window's border and title bar, so 500 by 400 is the outer size and
    // the client area is smaller.
    EXPECT_EQ(Frame()->frameGeometry(), QRect(50, 50, 500, 400));
    EXPECT_EQ(StatusText(0), "Currently selected:  None");
    EXPECT_EQ(StatusText(1), "Number of houses:  0");

    // Menus and entries stand in the order in which they appear, because the loops below pair them
    // with the actual actions by position. The texts keep their "&" marks, which QAction::text
    // returns too.
    const struct {
        const char* title;
        QList<MenuItemState> items; // null text: a separator
    } expected[] = {
        {"&File",
         {{"&New...", false},
          {"&Open...", true},
          {"&Save...", false},
          {"Save &as...", true},
          {nullptr, true},
          {"E&xit", true}}},
        {"&Options",
         {{"&Add House...", true},
          {"&Remove House...", false},
          {"A&dd City..", true},
          {nullptr, true},
          {"&House Properties...", false}}},
        {"&View",
         {{"&Large Icon!", true},
          {"&Small Icon!", true},
          {"List &View!", true},
          {"&Report View!", true}}},
        {"&Help", {{"&About...", true}}},
    };
    const QList<QAction*> titles = Frame()->findChild<QMenuBar*>()->actions();
    // Has to be an ASSERT: the loop below runs to a fixed 4 and indexes both lists with it.
    ASSERT_EQ(titles.size(), 4);
    for (int m = 0; m < 4; ++m) {
        SCOPED_TRACE(expected[m].title);
        EXPECT_EQ(titles[m]->text(), expected[m].title);
        const QList<QAction*> items = titles[m]->menu()->actions();
        ASSERT_EQ(items.size(), expected[m].items.size());
        for (int i = 0; i < items.size(); ++i) {
            const MenuItemState& want = expected[m].items[i];
            // Compared for each entry before the null check, so a separator in the wrong place is
            // reported as well as a missing one.
            EXPECT_EQ(items[i]->isSeparator(), want.text == nullptr) << i;
            if (want.text != nullptr) {
                EXPECT_EQ(items[i]->text(), want.text);
                EXPECT_EQ(items[i]->isEnabled(), want.enabled) << want.text;
            }
        }
    }
}

// The pixels of an icon drawn at the toolbar's image size.
QImage IconPixels(const QIcon& icon) {
    // QImage's == also compares size and format. The common size and the conversion to ARGB32
    // leave only the pixels to decide.
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Starts from an empty vector, so index counts from the first image of this set alone and not from
// its place in a list that several sets share. An index past the set's end makes at() throw
// instead of reading beyond it.
QImage StandardImage(StandardImages set, int index) {
    std::vector<QIcon> images;
    AppendStandardImages(images, set);
    return IconPixels(images.at(static_cast<size_t>(index)));
}

// Each button shows its own standard image, whatever order the toolbar's
// table gives the buttons and their image sets.
TEST_F(WindowTest, ToolbarHasSevenEnabledButtonsAndASeparatorWithTooltips) {
    // In toolbar order. The image number is relative to its own set, so both sets may use the same
    // numbers. The separator's set and number are fillers, as the loop goes on before it reads
    // them.
    const struct {
        const char* tooltip; // null: the separator
        StandardImages images;
        int image;
    } entries[] = {
        {"Creates a new listing book", StandardImages::SmallFile, 6},
        {"Opens an existing listing", StandardImages::SmallFile, 7},
        {"Saves the current listings", StandardImages::SmallFile, 8},
        {nullptr, StandardImages::SmallFile, 0},
        {"Large icon view", StandardImages::SmallView, 0},
        {"Small icon view", StandardImages::SmallView, 1},
        {"List view", StandardImages::SmallView, 2},
        {"Report view", StandardImages::SmallView, 3},
    };
    const QList<QAction*> actions = Toolbar()->actions();
    ASSERT_EQ(actions.size(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actions[i]->isSeparator(), entries[i].tooltip == nullptr);
        if (entries[i].tooltip == nullptr)
            continue;
        // The cast gives null when the action's widget is not a tool button, and the ASSERT then
        // ends the test before the pointer is used.
        auto* button = qobject_cast<QToolButton*>(Toolbar()->widgetForAction(actions[i]));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(IconPixels(button->icon()) ==
                    StandardImage(entries[i].images, entries[i].image))
            << "the button of \"" << entries[i].tooltip << "\" shows another image";
        const QPoint centre = button->rect().center();
        // Hovering would depend on a timer and on the real pointer. Sending the help event
        // straight to the button runs its handler before sendEvent returns, so the tip's text can
        // be read on the next line.
        QHelpEvent help(QEvent::ToolTip, centre, button->mapToGlobal(centre));
        QApplication::sendEvent(button, &help);
        EXPECT_EQ(QToolTip::text(), entries[i].tooltip);
        QToolTip::hideText();
    }
}

TEST_F(WindowTest, ViewsFollowTheClientAreaAt403By300) {
    int w = 0, h = 0;
    GetClientSize(appState.mainWindow, &w, &h);
    // Resizes by the difference between the wanted client area and the measured one, so the height
    // of menu bar and borders need not be known. With a client width of 390, for instance, the
    // frame grows by 13.
    Frame()->resize(Frame()->width() + 403 - w, Frame()->height() + 300 - h);
    QApplication::processEvents();
    // Measured again, since the numbers below hold for exactly 403 by 300 and would mislead at
    // another size.
    GetClientSize(appState.mainWindow, &w, &h);
    ASSERT_EQ(w, 403);
    ASSERT_EQ(h, 300);
    // The tree gets a quarter of the width, 403 / 4 = 100 in whole pixels, and the list the other
    // 303, so no gap is left between them. Both start below the 27 pixels of the toolbar and end
    // at 27 + 254 = 281.
    EXPECT_EQ(AsWidget(appState.cityTree)->geometry(), QRect(0, 27, 100, 254));
    EXPECT_EQ(AsWidget(appState.houseList)->geometry(), QRect(100, 27, 303, 254));
}

// A child that is gone refuses the layout: the message tells it, and the
// other children keep their sizes.
TEST_F(WindowTest, ALayoutThatCannotBeAppliedSaysSo) {
    // Taken before the tree goes, as the size that the refused layout has to leave alone.
    const QRect list = AsWidget(appState.houseList)->geometry();
    // Only the widget is destroyed. The test leaves appState.cityTree as it is, so the next layout
    // still tries to move that child.
    delete AsWidget(appState.cityTree);
    ModalScript script;
    Frame()->resize(Frame()->width() + 40, Frame()->height() + 30);
    QApplication::processEvents();
    EXPECT_EQ(script.Messages(), QStringList{"Window resizing failed!"});
    EXPECT_EQ(AsWidget(appState.houseList)->geometry(), list);
}

TEST_F(WindowTest, LoadedCitiesShowNewestFirstUnderACollapsedRoot) {
    LoadListing(kListing);
    EXPECT_EQ(TopLevelLabels(), QStringList{"For Sale"});
    // Checked before OpenTreeRoot below, which would hide a root that starts expanded.
    EXPECT_FALSE(CityTreeView()->isExpanded(CityTreeView()->model()->index(0, 0)));
    EXPECT_EQ(CityLabels(), (QStringList{"Hilltop", "Lakeside", "Riverton"}));

    // Each item is tagged with its city's index; the root with -1.
    OpenTreeRoot();
    EXPECT_EQ(SelectedCity(), -1);
    // Tag and tree row differ for two of the three: Hilltop is the top row but has index 2, its
    // place in the file, and Riverton is the bottom row with index 0. The clicks follow neither
    // order, so a tag taken from the row or from the click count would show.
    const struct {
        const char* name;
        int index;
        const char* tally;
    } cities[] = {{"Lakeside", 1, "3"}, {"Hilltop", 2, "1"}, {"Riverton", 0, "2"}};
    for (const auto& city : cities) {
        ClickCity(city.name);
        EXPECT_EQ(SelectedCity(), city.index) << city.name;
        EXPECT_EQ(StatusText(0), std::string("Currently selected:  ") + city.name);
        EXPECT_EQ(StatusText(1), std::string("Number of houses:  ") + city.tally);
    }
}

TEST_F(WindowTest, SelectedCityFillsTheListInTableOrder) {
    LoadListing(kListing);
    OpenTreeRoot();
    ClickCity("Lakeside");
    EXPECT_EQ(ColumnTexts(0), (QStringList{"Oak Avenue 4", "birch Lane 9", "Aspen Court 1"}));
    EXPECT_EQ(ColumnTexts(1), (QStringList{"Lakeside", "Lakeside", "Lakeside"}));
    // A price is printed as an unsigned 32-bit number: the -5 of birch Lane 9 becomes 4294967296 -
    // 5 = 4294967291.
    EXPECT_EQ(ColumnTexts(2), (QStringList{"$875", "$4294967291", "$250"}));
    EXPECT_EQ(ColumnTexts(3), (QStringList{"2", "10", "3"}));
    EXPECT_EQ(ColumnTexts(4), (QStringList{"1", "3", "2"}));
    // A row's tag is the house's index in the whole table, not its row in the list. Lakeside's
    // third row is Aspen Court 1, the fifth house of the file, hence 4.
    const long tags[] = {1, 2, 4};
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(ListRowTag(appState.houseList, row), tags[row]);

    // Five left-aligned columns, each a fifth of the list's first width and one more.
    int w = 0, h = 0;
    GetClientSize(appState.mainWindow, &w, &h);
    QHeaderView* header = ReportView()->header();
    const char* titles[] = {"Address", "City", "Price", "Bedrooms", "Bathrooms"};
    ASSERT_EQ(header->count(), 5);
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(header->model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
        // The list is what the tree's quarter leaves. At a client width of 403 that is 403 - 100 =
        // 303, and 303 / 5 + 1 = 61 for each column; both divisions drop the remainder.
        EXPECT_EQ(header->sectionSize(column), (w - w / 4) / 5 + 1) << column;
    }

    // A second city replaces the rows of the first. Rows that were merely appended would give four
    // addresses here.
    ClickCity("Hilltop");
    EXPECT_EQ(ColumnTexts(0), QStringList{"Pine Road 22"});
    // The root empties the list and the status bar tells so.
    ClickTreeRoot();
    EXPECT_TRUE(ColumnTexts(0).isEmpty());
    EXPECT_EQ(StatusText(0), "Currently selected:  None");
    EXPECT_EQ(StatusText(1), "Number of houses:  0");
}

TEST_F(WindowTest, HeaderClicksSortEachColumnAscendingTwiceAlike) {
    LoadListing(kListing);
    OpenTreeRoot();
    ClickCity("Lakeside");
    // Houses of no city shown are appended to the list as they are added.
    ASSERT_TRUE(AddHouse(NewHouse("Zinc Row 3", "Zed", 100, 1, 2147483647)));
    // Extreme values for the number columns. The smallest int is written as -2147483647 - 1
    // because 2147483648 does not fit an int, so negating it would not give an int constant.
    ASSERT_TRUE(AddHouse(NewHouse("apple Yard 5", "hilltop", 2147483647, -1, -2147483647 - 1)));
    ASSERT_EQ(ColumnTexts(0).size(), 5);
    EXPECT_EQ(ColumnTexts(1).last(), "hilltop");

    // Numbers sort by their signed value though they are shown unsigned: -5 reads $4294967291 and
    // still comes before $100, and -1 bedrooms reads 4294967295 and comes before 1. They are not
    // sorted as text either, or 10 would stand before 2. Texts ignore case: "apple" precedes
    // "Aspen", while a plain byte order would put all the capitals first.
    const struct {
        int column;
        QStringList ascending;
    } cases[] = {
        {0, {"apple Yard 5", "Aspen Court 1", "birch Lane 9", "Oak Avenue 4", "Zinc Row 3"}},
        {1, {"hilltop", "Lakeside", "Lakeside", "Lakeside", "Zed"}},
        {2, {"$4294967291", "$100", "$250", "$875", "$2147483647"}},
        {3, {"4294967295", "1", "2", "3", "10"}},
        {4, {"2147483648", "1", "2", "3", "2147483647"}},
    };
    for (const auto& c : cases) {
        // The second click on the same header must not reverse the order. Only the clicked column
        // is compared, so the order among the three equal Lakeside rows is left open.
        for (int click = 0; click < 2; ++click) {
            ClickHeader(c.column);
            EXPECT_EQ(ColumnTexts(c.column), c.ascending) << "column " << c.column;
        }
    }
}

TEST_F(WindowTest, ViewMenuSwitchesTheFourViews) {
    LoadListing(kListing);
    OpenTreeRoot();
    ClickCity("Lakeside");
    // Read before the first switch. Each view has to show the same houses in the same order.
    const QStringList addresses = ColumnTexts(0);

    // For the report row viewMode and iconSize are not compared, since that view is a tree view
    // and has its own branch below.
    const struct {
        int command;
        ListMode mode;
        bool report;
        QListView::ViewMode viewMode;
        int iconSize;
    } views[] = {
        {120, ListMode::Icon, false, QListView::IconMode, 32},
        {121, ListMode::SmallIcon, false, QListView::IconMode, 16},
        {122, ListMode::List, false, QListView::ListMode, 16},
        {123, ListMode::Report, true, QListView::ListMode, 16},
        {123, ListMode::Report, true, QListView::ListMode, 16}, // again: nothing changes
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.command);
        ChooseMenuItem(view.command);
        EXPECT_EQ(GetListMode(appState.houseList), view.mode);
        // Fetched anew for each command, because the report and the other modes are shown by
        // different widgets.
        QAbstractItemView* shown = ShownListView();
        ASSERT_NE(shown, nullptr);
        if (view.report) {
            EXPECT_EQ(shown, ReportView());
            EXPECT_EQ(ReportView()->header()->count(), 5);
        } else {
            auto* list = qobject_cast<QListView*>(shown);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->viewMode(), view.viewMode);
            EXPECT_EQ(list->iconSize(), QSize(view.iconSize, view.iconSize));
        }
        EXPECT_EQ(ColumnTexts(0), addresses);
    }
}

TEST_F(WindowTest, PopupMenuOnlyOverTheHouseList) {
    LoadListing(kListing);
    OpenTreeRoot();
    ClickCity("Lakeside");

    // Set up before the first click, so that one script records the popups of all four clicks. The
    // list must still be empty after the first two.
    ModalScript script;
    const QPoint treeSpot = CityTreeView()->viewport()->rect().center();
    QTest::mouseClick(CityTreeView()->viewport(), Qt::RightButton, {}, treeSpot);
    QWidget* toolbarButton = Toolbar()->widgetForAction(Toolbar()->actions()[0]);
    QTest::mouseClick(toolbarButton, Qt::RightButton);
    QApplication::processEvents();
    EXPECT_TRUE(script.Popups().isEmpty());

    // On a row and on the empty space below the rows alike.
    QAbstractItemView* list = ShownListView();
    // visualRect answers in viewport coordinates, which is why the clicks go to the viewport and
    // not to the view itself.
    const QPoint onRow = list->visualRect(list->model()->index(1, 0)).center();
    const QPoint below(list->viewport()->width() / 2, list->viewport()->height() - 5);
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, onRow);
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, below);
    // One entry for each popup, so the two equal texts stand for the two clicks.
    EXPECT_EQ(script.Popups(), (QStringList{"&House Properties...", "&House Properties..."}));
}

TEST_F(WindowTest, PopupChoiceOpensThePropertySheetOnTheSelectedRow) {
    LoadListing(kListing);
    OpenTreeRoot();
    ClickCity("Lakeside");
    ClickHouseRowAt(1);

    ModalScript script;
    // The steps are used up in the order in which the windows appear: the popup first, then the
    // sheet that its entry opens.
    script.Then(ChooseFirstPopupItem).Then(CloseWithEscape);
    QAbstractItemView* list = ShownListView();
    QTest::mouseClick(list->viewport(), Qt::RightButton, {},
                      list->visualRect(list->model()->index(1, 0)).center());
    QApplication::processEvents();
    EXPECT_EQ(script.Modals(), QStringList{"House Listing Properties"});
    // Row 1 of Lakeside's list is birch Lane 9, which has index 2 in the house table. A result of
    // 1 would mean that the row had been taken for the index.
    EXPECT_EQ(CurrentHouse(), 2);
}

} // namespace
