// Menus: the menu bar of a window's class, items found by command, choices
// that arrive as commands, popup menus.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform_test_support.h"

namespace {

QMenuBar* MenuBarOf(const TestWindow& test) {
    return test.frame()->findChild<QMenuBar*>();
}

QAction* ActionNamed(QWidget* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Clicks the menu bar's title, then the item in the menu that drops down.
void ChooseFromMenuBar(QMenuBar* bar, const QString& title, const QString& item) {
    QAction* popupAction = ActionNamed(bar, title);
    ASSERT_NE(popupAction, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(popupAction).center());
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    QAction* action = ActionNamed(popup, item);
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
    if (QApplication::activePopupWidget() != nullptr)
        QApplication::activePopupWidget()->close(); // a grayed item leaves it open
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
    EXPECT_TRUE(file->actions()[2]->isSeparator());

    Menu menu = GetWindowMenu(test.window());
    EXPECT_TRUE(IsMenuItemGrayed(menu, 100));
    EXPECT_FALSE(IsMenuItemGrayed(menu, 101));
    EXPECT_TRUE(SetMenuItemEnabled(menu, 100, true));
    EXPECT_FALSE(IsMenuItemGrayed(menu, 100));
    EXPECT_TRUE(SetMenuItemEnabled(menu, 123, false)); // found in another submenu
    EXPECT_TRUE(IsMenuItemGrayed(menu, 123));
    EXPECT_FALSE(SetMenuItemEnabled(menu, 555, false));
    RedrawMenuBar(test.window());
}

TEST(MenuBar, ChoicesArriveAsCommandsAndGrayedItemsSendNothing) {
    TestWindow test;
    recorder.Clear();
    ChooseFromMenuBar(MenuBarOf(test), "&File", "&Open");
    ChooseFromMenuBar(MenuBarOf(test), "&File", "&New"); // grayed
    std::vector<Recorded> commands = recorder.Of(MessageKind::Command);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].id, 101);
    EXPECT_EQ(commands[0].code, kCodeClicked);
}

TEST(PopupMenu, TheChoiceArrivesAsACommandAndIsReturned) {
    TestWindow test;
    Menu loaded = LoadMenuResource(TestInstance(), "TestPopup");
    Menu popup = GetSubMenu(loaded, 0);
    ASSERT_NE(popup, nullptr);
    QPoint shownAt;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        shownAt = menu->pos();
        QAction* other = ActionNamed(menu, "&Other");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(other).center());
    });
    recorder.Clear();
    EXPECT_EQ(ShowPopupMenu(popup, 120, 130, test.window()), 114);
    EXPECT_EQ(shownAt, QPoint(120, 130));
    std::vector<Recorded> commands = recorder.Of(MessageKind::Command);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].id, 114);
    EXPECT_EQ(commands[0].code, kCodeClicked);

    // Escape chooses nothing.
    QTimer::singleShot(0,
                       [] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape); });
    recorder.Clear();
    EXPECT_EQ(ShowPopupMenu(popup, 120, 130, test.window()), 0);
    EXPECT_TRUE(recorder.Of(MessageKind::Command).empty());
    DestroyMenu(loaded);
}

} // namespace
