// Context menus: right clicks, the Menu key and Shift+F10 reach the window's
// handler with the control as created and a screen position.
#include <QContextMenuEvent>
#include <QMenuBar>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "platform_test_support.h"

namespace {

class ContextMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        recorder.cellText = [](long tag, int) { return "row " + std::to_string(tag); };
        list = CreateListView(test.window(), 1002, 100, 27, 300, 200, ListMode::Report, kListPlain);
        InsertListColumn(list, 0, "Address", 120);
        for (int i = 0; i < 3; ++i)
            InsertListRow(list, i, 10 + i, 0);
        tree = CreateTreeView(test.window(), 1003, 0, 27, 100, 200, kTreeHasButtons);
        Settle();
        view = AsWidget(list)->findChild<QTreeView*>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        recorder.Clear();
    }

    std::vector<Recorded> Menus() const { return recorder.Of(MessageKind::ContextMenu); }

    TestWindow test;
    Window list = nullptr;
    Window tree = nullptr;
    QTreeView* view = nullptr;
};

TEST_F(ContextMenuTest, RightClickOverTheListRowsOrEmptySpaceNamesTheList) {
    QWidget* viewport = view->viewport();
    QPoint onRow = view->visualRect(view->model()->index(1, 0)).center();
    QPoint below(20, viewport->height() - 5);
    for (QPoint at : {onRow, below}) {
        recorder.Clear();
        QTest::mouseClick(viewport, Qt::RightButton, {}, at);
        std::vector<Recorded> menus = Menus();
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0].target, list);
        EXPECT_EQ(QPoint(menus[0].x, menus[0].y), viewport->mapToGlobal(at));
        // A click on a row selects it before the menu comes.
        EXPECT_EQ(GetSelectedListRow(list), at == onRow ? 1 : -1);
    }
}

TEST_F(ContextMenuTest, TheToolkitsOwnContextEventGivesOneMessage) {
    // What a real display delivers: press, context-menu event, release.
    QWidget* viewport = view->viewport();
    QPoint at(30, 10);
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &event);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    ASSERT_EQ(Menus().size(), 1u);
    EXPECT_EQ(Menus()[0].target, list);
}

TEST_F(ContextMenuTest, TheMenuKeyAndShiftF10UseTheCurrentItemOrTheTopLeftCorner) {
    SelectListRow(list, 2);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Menu);
    ASSERT_EQ(Menus().size(), 1u);
    EXPECT_EQ(Menus()[0].target, list);
    QRect row = view->visualRect(view->model()->index(2, 0));
    QPoint position = view->viewport()->mapFromGlobal(QPoint(Menus()[0].x, Menus()[0].y));
    EXPECT_TRUE(row.contains(position));

    // An empty tree has no current item: its top-left corner.
    recorder.Clear();
    QWidget* treeWidget = AsWidget(tree);
    QTest::keyClick(treeWidget, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EQ(Menus().size(), 1u);
    EXPECT_EQ(Menus()[0].target, tree);
    EXPECT_EQ(QPoint(Menus()[0].x, Menus()[0].y), treeWidget->mapToGlobal(QPoint(0, 0)));

    recorder.Clear();
    QTest::keyClick(treeWidget, Qt::Key_F10); // F10 alone is not the menu key
    EXPECT_TRUE(Menus().empty());
}

TEST_F(ContextMenuTest, OverTheClientAreaItselfTheTargetIsTheWindow) {
    QTest::mouseClick(test.client(), Qt::RightButton, {}, QPoint(50, 250));
    ASSERT_EQ(Menus().size(), 1u);
    EXPECT_EQ(Menus()[0].target, test.window());
    // The menu bar is not part of the client area.
    recorder.Clear();
    auto* bar = test.frame()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(bar->width() - 5, bar->height() / 2));
    EXPECT_TRUE(Menus().empty());
}

} // namespace
