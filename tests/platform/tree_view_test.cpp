// The tree view: items in their places, their images, and selection changes
// reported with the item's tag.
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "platform_test_support.h"

namespace {

class TreeViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tree = CreateTreeView(test.window(), 1003, 0, 27, 150, 250,
                              kTreeBorder | kTreeHasButtons | kTreeHasLines | kTreeLinesAtRoot);
        ASSERT_NE(tree, nullptr);
        ImageList images = CreateImageList(16, 16, false, 2, 10);
        ASSERT_EQ(AddBitmapImage(images, TestInstance(), 400), 0);
        ASSERT_EQ(AddBitmapImage(images, TestInstance(), 401), 1);
        ASSERT_EQ(AddBitmapImage(images, TestInstance(), "Folder"), 2);
        SetTreeImageList(tree, images); // the tree owns it now
        root = InsertTreeItem(tree, {nullptr, TreePlace::First, 0, 0}, "For Sale", 8, -1);
        TreeInsert city{root, TreePlace::First, 1, 2};
        // Each city goes first under the root: the newest stands at the top.
        InsertTreeItem(tree, city, "Riverton", 8, 0);
        InsertTreeItem(tree, city, "Lakeside", 8, 1);
        InsertTreeItem(tree, city, "Hilltop and more", 7, 2); // the length counts
        widget = qobject_cast<QTreeWidget*>(AsWidget(tree));
        ASSERT_NE(widget, nullptr);
        Settle();
        recorder.Clear();
    }

    std::vector<long> ReportedTags() const {
        std::vector<long> tags;
        for (const Recorded& r : recorder.Notifications(NotifyKind::TreeSelectionChanged)) {
            EXPECT_EQ(r.controlId, 1003);
            tags.push_back(r.tag);
        }
        return tags;
    }

    void ClickItem(int child) {
        QTreeWidgetItem* item =
            child < 0 ? widget->topLevelItem(0) : widget->topLevelItem(0)->child(child);
        QRect rect = widget->visualItemRect(item);
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, rect.center());
    }

    TestWindow test;
    Window tree = nullptr;
    TreeItem root = nullptr;
    QTreeWidget* widget = nullptr;
};

TEST_F(TreeViewTest, ItemsStandInTheirPlacesWithLabelsAndImages) {
    EXPECT_EQ(TreeItemCount(tree), 4);
    EXPECT_TRUE(widget->isHeaderHidden());
    EXPECT_TRUE(widget->rootIsDecorated());
    QTreeWidgetItem* top = widget->topLevelItem(0);
    ASSERT_EQ(top->childCount(), 3);
    EXPECT_EQ(top->text(0), "For Sale");
    EXPECT_EQ(top->child(0)->text(0), "Hilltop");
    EXPECT_EQ(top->child(1)->text(0), "Lakeside");
    EXPECT_EQ(top->child(2)->text(0), "Riverton");
    EXPECT_FALSE(top->isExpanded()); // nothing opens by itself
    QIcon icon = top->child(0)->icon(0);
    QImage normal = icon.pixmap(16, QIcon::Normal).toImage();
    QImage selected = icon.pixmap(16, QIcon::Selected).toImage();
    EXPECT_FALSE(normal.isNull());
    EXPECT_NE(normal, selected); // the selected image is another one
}

TEST_F(TreeViewTest, SelectionReportsTheTagAndEmptyingReportsMinusOne) {
    widget->expandAll(); // the user opens the root
    ClickItem(1);
    ClickItem(-1);
    QTest::keyClick(widget, Qt::Key_Down);
    EXPECT_EQ(ReportedTags(), (std::vector<long>{1, -1, 2}));

    recorder.Clear();
    ASSERT_TRUE(DeleteAllTreeItems(tree));
    EXPECT_EQ(TreeItemCount(tree), 0);
    EXPECT_EQ(ReportedTags(), (std::vector<long>{-1}));

    // Emptying a tree where nothing was selected reports nothing.
    InsertTreeItem(tree, {nullptr, TreePlace::Last, 0, 0}, "For Sale", 8, -1);
    recorder.Clear();
    DeleteAllTreeItems(tree);
    EXPECT_TRUE(ReportedTags().empty());
}

// The keys start on the first item: it is current, not chosen, and stays
// so when the tree is emptied and filled again.
TEST_F(TreeViewTest, TheFirstItemIsCurrentButNotChosen) {
    EXPECT_EQ(widget->currentItem(), widget->topLevelItem(0));
    EXPECT_TRUE(widget->selectedItems().isEmpty());
    DeleteAllTreeItems(tree);
    InsertTreeItem(tree, {nullptr, TreePlace::Last, 0, 0}, "For Sale", 8, -1);
    EXPECT_EQ(widget->currentItem(), widget->topLevelItem(0));
    EXPECT_TRUE(widget->selectedItems().isEmpty());
    EXPECT_TRUE(ReportedTags().empty());
}

// A click below the items, or beside them, keeps the chosen item and
// reports no change; the tree takes the focus.
TEST_F(TreeViewTest, AClickOnTheEmptyPartKeepsTheChosenItem) {
    widget->expandAll();
    ClickItem(1); // Lakeside, tag 1
    widget->clearFocus();
    recorder.Clear();
    const QRect last = widget->visualItemRect(widget->topLevelItem(0)->child(2));
    for (QPoint empty : {QPoint(10, widget->viewport()->height() - 5),
                         QPoint(10, last.bottom() + last.height())}) {
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, empty);
        QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, empty);
    }
    EXPECT_TRUE(ReportedTags().empty());
    ASSERT_EQ(widget->selectedItems().size(), 1);
    EXPECT_EQ(widget->selectedItems().front()->text(0), "Lakeside");
    EXPECT_TRUE(widget->hasFocus());
}

// Ctrl+Space and Ctrl+click on the chosen item keep it chosen; Ctrl+Space
// on another current item chooses that one.
TEST_F(TreeViewTest, ControlSpaceAndControlClickKeepTheChosenItem) {
    widget->expandAll();
    ClickItem(1); // Lakeside, tag 1
    recorder.Clear();
    QTest::keyClick(widget, Qt::Key_Space, Qt::ControlModifier);
    ClickItem(1);
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      widget->visualItemRect(widget->topLevelItem(0)->child(1)).center());
    EXPECT_TRUE(ReportedTags().empty());
    ASSERT_EQ(widget->selectedItems().size(), 1);
    EXPECT_EQ(widget->selectedItems().front()->text(0), "Lakeside");

    QTest::keyClick(widget, Qt::Key_Down, Qt::ControlModifier); // moves the focus frame only
    QTest::keyClick(widget, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(ReportedTags(), std::vector<long>{0});
    ASSERT_EQ(widget->selectedItems().size(), 1);
    EXPECT_EQ(widget->selectedItems().front()->text(0), "Riverton");
}

} // namespace
