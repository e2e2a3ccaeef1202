// Menus: the menu bar of a window's class, items found by command, choices
// that arrive as commands, popup menus.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/platform/platform_test_support.h"
#include "tests/support/gui_driver.h"

namespace {

// The search covers the frame's whole object tree and gives null when there is no menu bar, so a
// caller has to check the result before using it.
QMenuBar* MenuBarOf(const TestWindow& test) {
    return test.frame()->findChild<QMenuBar*>();
}

// The text is compared as stored, ampersand included: "&Other" finds the item and "Other" does
// not. Of two items with the same text the first wins, and no match gives null.
QAction* ActionNamed(QWidget* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

TEST(MenuBar, IsBuiltFromTheClassMenuWithMnemonicsAndItsStates) {
    TestWindow test;
    QMenuBar* bar = MenuBarOf(test);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->text(), "&File");
    EXPECT_EQ(bar->actions()[1]->text(), "&View");
    QMenu* file = bar->actions()[0]->menu();
    ASSERT_EQ(file->actions().size(), 4);
    // A separator takes up an index like an item: &New is 0, &Open 1, the separator 2 and E&xit 3,
    // which also makes the count four.
    EXPECT_TRUE(file->actions()[2]->isSeparator());

    Menu menu = GetWindowMenu(test.window());
    EXPECT_TRUE(IsMenuItemGrayed(menu, 100));
    EXPECT_FALSE(IsMenuItemGrayed(menu, 101));
    EXPECT_TRUE(SetMenuItemEnabled(menu, 100, true));
    EXPECT_FALSE(IsMenuItemGrayed(menu, 100));
    EXPECT_TRUE(SetMenuItemEnabled(menu, 123, false)); // found in another submenu
    EXPECT_TRUE(IsMenuItemGrayed(menu, 123));
    // No menu holds 555, so the call has to report failure instead of passing over it.
    EXPECT_FALSE(SetMenuItemEnabled(menu, 555, false));
    RedrawMenuBar(test.window());
}

TEST(MenuBar, ChoicesArriveAsCommandsAndGrayedItemsSendNothing) {
    TestWindow test;
    recorder.Clear();
    ChooseMenuBarItem(test.frame(), "&File", "&Open");
    ChooseMenuBarItem(test.frame(), "&File", "&New"); // grayed
    // Both choices were tried, so a single command with id 101 shows that the grayed &New sent
    // nothing.
    std::vector<Recorded> commands = recorder.Of(MessageKind::Command);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].id, 101);
    EXPECT_EQ(commands[0].code, kCodeClicked);
}

TEST(PopupMenu, TheChoiceArrivesAsACommandAndIsReturned) {
    TestWindow test;
    Menu loaded = LoadMenuResource(TestInstance(), "TestPopup");
    // The resource's top level holds just the &Options heading; the items to show hang below it as
    // submenu 0. The popup is used until the end, so the loaded menu is destroyed last.
    Menu popup = GetSubMenu(loaded, 0);
    ASSERT_NE(popup, nullptr);
    QPoint shownAt;
    {
        ModalScript script;
        // ShowPopupMenu returns only when the popup has closed, so the click is scripted
        // beforehand and runs while the menu is open. The position is copied out there for the
        // check that follows.
        script.Then([&](QWidget* shown) {
            auto* menu = qobject_cast<QMenu*>(shown);
            ASSERT_NE(menu, nullptr);
            shownAt = menu->pos();
            QAction* other = ActionNamed(menu, "&Other");
            ASSERT_NE(other, nullptr);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(other).center());
        });
        recorder.Clear();
        EXPECT_EQ(ShowPopupMenu(popup, 120, 130, test.window()), 114);
        EXPECT_EQ(script.Popups(), QStringList{"&Properties|&Other"});
    }
    EXPECT_EQ(shownAt, QPoint(120, 130));
    std::vector<Recorded> commands = recorder.Of(MessageKind::Command);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].id, 114);
    EXPECT_EQ(commands[0].code, kCodeClicked);

    // Escape chooses nothing.
    {
        ModalScript script; // closes the popup with Escape
        recorder.Clear();
        // Without a choice the result is 0, and no Command may reach the window either.
        EXPECT_EQ(ShowPopupMenu(popup, 120, 130, test.window()), 0);
        EXPECT_EQ(script.Popups().size(), 1);
    }
    EXPECT_TRUE(recorder.Of(MessageKind::Command).empty());
    DestroyMenu(loaded);
}

} // namespace
