// The list view: texts asked of the owner as they are drawn, column clicks,
// sorting by the owner's comparator, the four modes over one set of rows,
// in-place editing and what users expect of such a view.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QStyleOptionHeader>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform_test_support.h"

namespace {

// Prices by tag, for the comparator.
std::vector<int> prices;

// Gets row tags, not positions, so prices must hold an entry for each tag in the list before a
// sort. The check on column proves that the last argument of SortListRows arrives here unchanged.
// Equal prices give 0, which leaves their order to the sort and lets the tests see whether it is
// stable.
int ComparePrices(long a, long b, long column) {
    EXPECT_EQ(column, 2);
    int pa = prices[static_cast<size_t>(a)], pb = prices[static_cast<size_t>(b)];
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// Gives each test a fresh window with an empty report-mode list of three columns. The recorder
// plays the owner: it answers requests for cell texts and keeps the notifications for the test to
// read.
class ListViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The text names its own cell: tag 1 in column 2 answers "r1c2", so a mixed-up tag or
        // column shows at once.
        recorder.cellText = [](long tag, int column) {
            return "r" + std::to_string(tag) + "c" + std::to_string(column);
        };
        MakeList(kListBorder | kListEditLabels);
    }

    void MakeList(ListStyle style) {
        list = CreateListView(test.window(), 1002, 100, 27, 300, 200, ListMode::Report, style);
        ASSERT_NE(list, nullptr);
        // Three columns of 90 take 270 of the list's 300 pixels, so all of them can be drawn
        // without scrolling sideways.
        for (int column = 0; column < 3; ++column)
            ASSERT_TRUE(InsertListColumn(list, column, "Title", 90));
        ImageList small = CreateImageList(16, 16, true, 1, 0);
        ImageList large = CreateImageList(32, 32, false, 1, 0);
        // The first picture added has number 0, the image number AddRows gives its rows. Both
        // lists need it, one for each icon size.
        ASSERT_EQ(AddIconImage(small, TestInstance(), 401), 0);
        ASSERT_EQ(AddIconImage(large, TestInstance(), 401), 0);
        SetListImageLists(list, small, large);
        report = AsWidget(list)->findChild<QTreeView*>();
        ASSERT_NE(report, nullptr);
        // The list of the other modes is made when the view first leaves
        // report mode.
        ASSERT_EQ(AsWidget(list)->findChild<QListView*>(), nullptr);
    }

    // Needs an empty list: tags run from 0 and each returned position is expected to equal its
    // tag. After this, tag and row number are the same until a sort, insertion or deletion.
    void AddRows(int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(InsertListRow(list, 1000, i, 0), i); // past the end appends
        Settle();
    }

    // Lists the tags from the top row down, which is how the tests read the order of the rows.
    std::vector<long> Tags() const {
        std::vector<long> tags;
        for (int i = 0; i < ListRowCount(list); ++i)
            tags.push_back(ListRowTag(list, i));
        return tags;
    }

    // A set, because one paint may ask for the same cell more than once; the tests care about
    // which cells were asked for, not how often. Tests clear the recorder first so that earlier
    // paints don't count.
    std::set<std::pair<long, int>> AskedCells() const {
        std::set<std::pair<long, int>> cells;
        for (const Recorded& r : recorder.Notifications(NotifyKind::ListCellText)) {
            EXPECT_EQ(r.controlId, 1002);
            cells.insert({r.tag, r.column});
        }
        return cells;
    }

    TestWindow test;
    Window list = nullptr;
    QTreeView* report = nullptr;
};

TEST_F(ListViewTest, AsksItsOwnerForExactlyTheCellsItDrawsAndShowsTheAnswer) {
    AddRows(30); // more than fit: only some rows are drawn
    recorder.Clear();
    report->viewport()->repaint();
    // Works out the visible cells from the view's own geometry. A row that is only partly in view
    // counts too, since it is drawn.
    std::set<std::pair<long, int>> expected;
    for (int row = 0; row < 30; ++row) {
        QRect rect = report->visualRect(report->model()->index(row, 0));
        if (rect.intersects(report->viewport()->rect()))
            for (int column = 0; column < 3; ++column)
                expected.insert({row, column});
    }
    // Keeps the comparison meaningful: more than two rows of three cells are in view, but fewer
    // than all 30 rows, which would make 90 cells.
    ASSERT_GT(expected.size(), 6u);
    ASSERT_LT(expected.size(), 90u);
    EXPECT_EQ(AskedCells(), expected);

    // What is shown (and named to a screen reader) is the owner's answer,
    // asked afresh: nothing is kept between paints.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(report);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->tableInterface()->cellAt(1, 2)->text(QAccessible::Name), "r1c2");
    // Changes the answers without touching a row, so a text kept from the earlier paint would show
    // up below.
    recorder.cellText = [](long tag, int column) {
        return column == 0 ? "Address " + std::to_string(tag) : std::string();
    };
    RepaintWindow(test.window()); // children included
    EXPECT_EQ(table->tableInterface()->cellAt(1, 0)->text(QAccessible::Name), "Address 1");
    char buf[8];
    // "Address 4" has nine characters; a buffer of 8 takes seven and the closing null, and the
    // result counts the seven copied.
    EXPECT_EQ(GetListCellText(list, 4, 0, buf, sizeof buf), 7);
    EXPECT_STREQ(buf, "Address");
}

TEST_F(ListViewTest, AHeaderClickIsAColumnClickAndSortsNothingByItself) {
    AddRows(3);
    QHeaderView* header = report->header();
    // The middle of the column, well away from its edges, where a press would begin a resize
    // instead of a click.
    int x = header->sectionViewportPosition(2) + header->sectionSize(2) / 2;
    recorder.Clear();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    std::vector<Recorded> clicks = recorder.Notifications(NotifyKind::ListColumnClick);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].controlId, 1002);
    EXPECT_EQ(clicks[0].column, 2);
    EXPECT_EQ(Tags(), (std::vector<long>{0, 1, 2}));
}

// Tab goes from the rows to the header; Left and Right move its focus frame
// from column to column, Space and Enter click the framed column.
TEST_F(ListViewTest, TheHeaderIsReachedByTabAndClickedFromTheKeyboard) {
    AddRows(3);
    QHeaderView* header = report->header();
    report->setFocus();
    QTest::keyClick(report, Qt::Key_Tab);
    ASSERT_TRUE(header->hasFocus());
    recorder.Clear();
    QTest::keyClick(header, Qt::Key_Right);
    QTest::keyClick(header, Qt::Key_Right);
    QTest::keyClick(header, Qt::Key_Right); // stays on the last column
    QTest::keyClick(header, Qt::Key_Space);
    QTest::keyClick(header, Qt::Key_Left);
    QTest::keyClick(header, Qt::Key_Return);
    std::vector<int> columns;
    for (const Recorded& click : recorder.Notifications(NotifyKind::ListColumnClick))
        columns.push_back(click.column);
    // From column 0 the three Right presses go to 1, then 2, and stay there, so Space clicks 2.
    // Left goes back to 1, which Return clicks.
    EXPECT_EQ(columns, (std::vector<int>{2, 1}));
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(header);
    ASSERT_NE(described, nullptr);
    ASSERT_EQ(described->childCount(), 3);
    QAccessibleInterface* framed = described->focusChild();
    ASSERT_NE(framed, nullptr);
    // The frame was left on column 1, and a screen reader has to be told the same.
    EXPECT_EQ(described->indexOfChild(framed), 1);
    EXPECT_EQ(framed->text(QAccessible::Name), "Title");
    EXPECT_TRUE(framed->state().focused);
}

// The indicator the header draws on a column.
QStyleOptionHeader::SortIndicator IndicatorOf(QHeaderView* header, int column) {
    // The method is protected in QHeaderView; the using line makes its name reachable. The pointer
    // taken through Peek still has QHeaderView's member type, so it applies to any header without
    // a cast, and being virtual it runs the header's own override. No Peek is ever created.
    struct Peek : QHeaderView {
        using QHeaderView::initStyleOptionForIndex;
    };
    QStyleOptionHeader option;
    (header->*(&Peek::initStyleOptionForIndex))(&option, column);
    return option.sortIndicator;
}

TEST_F(ListViewTest, SortingFollowsTheComparatorStablyTwiceAlikeKeepingTheSelection) {
    // One price for each of the tags 0 to 29. Tags 1, 3 and 9 share 100 for the stability check,
    // tag 7 is the cheapest at 50 and tag 29 the dearest at 999.
    prices = {500, 100, 300, 100, 900, 200, 300, 50,  700, 100, 800, 400, 600, 250, 150,
              350, 450, 550, 650, 750, 850, 950, 120, 130, 140, 160, 170, 180, 190, 999};
    AddRows(30);
    SelectListRow(list, 1); // tag 1: price 100, sorts near the top
    report->scrollToTop();
    SelectListRow(list, 29); // tag 29: the dearest; now in view at the bottom
    ASSERT_TRUE(SortListRows(list, ComparePrices, 2));
    std::vector<long> sorted = Tags();
    // Neighbours may be equal, so this checks the ascending order only; the order among equals is
    // checked apart.
    for (size_t i = 1; i < sorted.size(); ++i)
        ASSERT_LE(prices[static_cast<size_t>(sorted[i - 1])],
                  prices[static_cast<size_t>(sorted[i])]);
    // Equal prices keep their earlier order: tags 1, 3, 9 cost 100.
    auto at = [&](long tag) {
        return std::find(sorted.begin(), sorted.end(), tag) - sorted.begin();
    };
    EXPECT_LT(at(1), at(3));
    EXPECT_LT(at(3), at(9));
    // The selection belongs to the row, not the position: it is still on tag 29 after the rows
    // have moved.
    EXPECT_EQ(ListRowTag(list, GetSelectedListRow(list)), 29);

    // The selected row is in view, wherever it went.
    SelectListRow(list, 0); // tag 7, the cheapest
    report->scrollToBottom();
    // Turns the cheapest row into the dearest, so the next sort carries the selected row from
    // position 0 to 29.
    prices[7] = 2000;
    SortListRows(list, ComparePrices, 2);
    EXPECT_EQ(ListRowTag(list, GetSelectedListRow(list)), 7);
    // Lets pending layout and scrolling finish before positions are measured.
    Settle();
    QRect selected = report->visualRect(report->model()->index(GetSelectedListRow(list), 0));
    EXPECT_TRUE(report->viewport()->rect().contains(selected));

    std::vector<long> once = Tags();
    SortListRows(list, ComparePrices, 2);
    EXPECT_EQ(Tags(), once); // a second sort leaves the same ascending order
    EXPECT_EQ(IndicatorOf(report->header(), 2), QStyleOptionHeader::SortDown); // ascending
    EXPECT_EQ(IndicatorOf(report->header(), 0), QStyleOptionHeader::None);

    // A click the owner does not answer with a sort moves no indicator.
    QHeaderView* header = report->header();
    // The recorder only notes this click and does not sort, so the indicator has to stay on column
    // 2.
    int x = header->sectionViewportPosition(0) + 10;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    EXPECT_EQ(IndicatorOf(header, 2), QStyleOptionHeader::SortDown);
    EXPECT_EQ(IndicatorOf(header, 0), QStyleOptionHeader::None);
}

// The indicator goes whenever the rows may stand out of the sorted order:
// a row added, the rows emptied (and so a refill), an address edited in
// place. A row taken away, or an edit cancelled, leaves the order sorted.
TEST_F(ListViewTest, TheSortIndicatorGoesWhenTheOrderMayNoLongerBeSorted) {
    // The fourth price is for tag 3, which is appended later. At 50 it lands below dearer rows and
    // really breaks the order.
    prices = {300, 100, 200, 50};
    QHeaderView* header = report->header();
    // Each stage starts from a sorted list with the indicator proven visible; otherwise finding it
    // gone afterwards would say nothing.
    auto sortByPrice = [&] {
        ASSERT_TRUE(SortListRows(list, ComparePrices, 2));
        ASSERT_EQ(IndicatorOf(header, 2), QStyleOptionHeader::SortDown);
    };
    auto shown = [&] { return IndicatorOf(header, 2) != QStyleOptionHeader::None; };
    AddRows(3);

    sortByPrice();
    // The sorted tags are 1, 2, 0. This takes away tag 1 by position and the next deletion takes
    // tag 2, leaving tag 0 alone.
    DeleteListRow(list, 0);
    EXPECT_TRUE(shown()) << "a row taken away keeps the order";
    DeleteListRowByTag(list, 2);
    EXPECT_TRUE(shown());

    sortByPrice();
    InsertListRow(list, 1000, 3, 0);
    EXPECT_FALSE(shown()) << "a row appended";

    sortByPrice();
    DeleteAllListRows(list);
    EXPECT_FALSE(shown()) << "the list emptied";
    // The list was just emptied, so AddRows may start again from tag 0.
    AddRows(3);

    sortByPrice();
    SelectListRow(list, 0);
    report->setFocus();
    QTest::keyClick(report, Qt::Key_F2);
    auto* editor = report->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Zed Street");
    QTest::keyClick(editor, Qt::Key_Return);
    Settle(); // the editor commits from a queued call
    EXPECT_FALSE(shown()) << "an address edited in place";

    // The edit took the indicator away, so it is brought back before the cancelled edit is tried.
    sortByPrice();
    QTest::keyClick(report, Qt::Key_F2);
    editor = report->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(shown()) << "an edit cancelled";
}

TEST_F(ListViewTest, SwitchingTheFourModesKeepsRowsOrderAndSelection) {
    AddRows(5);
    // Sorting gives the tags 1, 3, 4, 2, 0, an order unlike the one of insertion, so a mode that
    // rebuilt its rows from scratch would be noticed.
    prices = {5, 1, 4, 2, 3};
    SortListRows(list, ComparePrices, 2);
    const std::vector<long> order = Tags();
    SelectListRow(list, 3);
    // Holds the report view and the list of the other modes; its current widget is the one the
    // mode shows.
    auto* stack = AsWidget(list)->findChild<QStackedWidget*>();
    ASSERT_NE(stack, nullptr);
    struct Case {
        ListMode mode;
        int iconSize;
    };
    // Goes back to Report and to Icon a second time, so that views already used are checked for
    // stale rows or selection as well as fresh ones.
    for (Case c :
         {Case{ListMode::Icon, 32}, Case{ListMode::SmallIcon, 16}, Case{ListMode::List, 16},
          Case{ListMode::Report, 16}, Case{ListMode::Icon, 32}, Case{ListMode::Report, 16}}) {
        SetListMode(list, c.mode);
        Settle();
        EXPECT_EQ(GetListMode(list), c.mode);
        auto* view = qobject_cast<QAbstractItemView*>(stack->currentWidget());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view == report, c.mode == ListMode::Report);
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(view->iconSize(), QSize(c.iconSize, c.iconSize));
        EXPECT_EQ(Tags(), order);
        EXPECT_EQ(GetSelectedListRow(list), 3);
        // Selection and current item are separate in Qt: the first is what is highlighted, the
        // second where the keys move from. Both must follow to the new view.
        EXPECT_TRUE(view->selectionModel()->isSelected(view->model()->index(3, 0)));
        EXPECT_EQ(view->currentIndex().row(), 3);
    }
    // One icon carries the pictures of both image lists, which lets each view take the size it
    // needs.
    QIcon icon = report->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
}

TEST_F(ListViewTest, FirstColumnEditsGoToTheOwnerWhoKeepsTheCell) {
    AddRows(3);
    SelectListRow(list, 1);
    report->setFocus();
    recorder.Clear();
    QTest::keyClick(report, Qt::Key_F2);
    auto* editor = report->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "r1c0");
    // Selects the old text so that the typing replaces "r1c0" instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, "12 Elm Street");
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    // The owner gets the new text together with the row's tag. The recorder does not change its
    // answers, so the cell goes on showing the old text.
    std::vector<Recorded> edits = recorder.Notifications(NotifyKind::ListLabelEdited);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].tag, 1);
    EXPECT_TRUE(edits[0].hasText);
    EXPECT_EQ(edits[0].text, "12 Elm Street");
    EXPECT_EQ(report->model()->index(1, 0).data().toString(), "r1c0"); // nothing stored

    recorder.Clear();
    QTest::keyClick(report, Qt::Key_F2);
    editor = report->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    edits = recorder.Notifications(NotifyKind::ListLabelEdited);
    // A cancelled edit is reported too, once and with the tag, but without a text, so the owner
    // can tell it from a cell edited to be empty.
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].tag, 1);
    EXPECT_FALSE(edits[0].hasText); // cancelled
}

TEST_F(ListViewTest, TypeToSearchAndKeysMoveThroughTheOwnersTexts) {
    // The tag indexes names, so this test may add at most four rows.
    recorder.cellText = [](long tag, int column) {
        const char* names[] = {"Apple lane", "Birch road", "Cherry hill", "Cedar court"};
        return column == 0 ? std::string(names[tag]) : std::string();
    };
    AddRows(4);
    // Report and List are drawn by different widgets, so the search and the keys are tried in
    // each.
    for (ListMode mode : {ListMode::Report, ListMode::List}) {
        SetListMode(list, mode);
        QAbstractItemView* view = mode == ListMode::Report
                                      ? static_cast<QAbstractItemView*>(report)
                                      : AsWidget(list)->findChild<QListView*>();
        ASSERT_NE(view, nullptr);
        SelectListRow(list, 0);
        view->setFocus();
        view->keyboardSearch(QString()); // forget earlier typing
        QTest::keyClicks(view, "ced");
        // "c" alone also fits Cherry hill in row 2; only the letters taken together lead to Cedar
        // court in row 3.
        EXPECT_EQ(GetSelectedListRow(list), 3);
        QTest::keyClick(view, Qt::Key_Home);
        QTest::keyClick(view, Qt::Key_Down);
        EXPECT_EQ(GetSelectedListRow(list), 1);
    }
}

TEST_F(ListViewTest, RowsAreInsertedAndDeletedByPositionOrTag) {
    AddRows(3);
    EXPECT_EQ(InsertListRow(list, 0, 7, 0), 0);
    // A negative position is refused with -1 and adds nothing, unlike one past the end, which
    // appends.
    EXPECT_EQ(InsertListRow(list, -1, 8, 0), -1);
    EXPECT_EQ(Tags(), (std::vector<long>{7, 0, 1, 2}));
    EXPECT_TRUE(DeleteListRowByTag(list, 1));
    // Tag 1 is already gone, so the same call now finds no row and says so.
    EXPECT_FALSE(DeleteListRowByTag(list, 1));
    EXPECT_TRUE(DeleteListRow(list, 0));
    EXPECT_FALSE(DeleteListRow(list, 5));
    EXPECT_EQ(Tags(), (std::vector<long>{0, 2}));
    // Selects a row first, so that the -1 below shows that emptying the list clears the selection.
    SelectListRow(list, 1);
    EXPECT_TRUE(DeleteAllListRows(list));
    EXPECT_EQ(ListRowCount(list), 0);
    EXPECT_EQ(GetSelectedListRow(list), -1);
}

} // namespace
