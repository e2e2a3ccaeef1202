// domivale by keyboard and by screen reader: where the focus starts and where
// it comes back to, the keys of the shortcut table whatever the state of the
// menu items, the keys the menu items show, the marks of the current view,
// and what the toolbar and a message box tell a screen reader.
#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include "listing/listing_store.h"
#include "platform/qt/qt_support.h"
#include "resources/resource_ids.h"
#include "tests/support/domivale_fixture.h"

namespace {

const char kListing[] = "2\nRiverton\nLakeside\n2\n"
                        "Elm Street 12,Riverton,950,3,2,Ann,555-01\n"
                        "Oak Avenue 4,Lakeside,875,2,1,Bob,555-02\n";

class KeyboardTest : public DomivaleTest {
  protected:
    void SetUp() override {
        DomivaleTest::SetUp();
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }
    // A key pressed wherever the focus is, as a user presses it.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : Frame(), key, modifiers);
    }
};

// The key a menu item shows beside its text while its menu is open.
QString ShownKey(int command) {
    QAction* item = MenuItem(command);
    auto* menu = qobject_cast<QMenu*>(item->parent());
    if (menu == nullptr)
        return item->shortcut().toString();
    menu->popup(Frame()->mapToGlobal(QPoint(10, 10)));
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
        return "(the menu did not open)";
    QString shown = item->shortcut().toString();
    menu->hide();
    if (!QTest::qWaitFor([menu] { return !menu->isVisible(); }))
        return "(the menu did not close)";
    return shown;
}

void ExpectTreeOnItsRootWithNoCity() {
    EXPECT_EQ(QApplication::focusWidget(), CityTreeView());
    EXPECT_EQ(CityTreeView()->currentIndex().data().toString(), "For Sale");
    EXPECT_TRUE(CityTreeView()->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(SelectedCity(), -1);
}

TEST_F(KeyboardTest, TheTreeHasTheFocusAtStartAndAfterNewOnItsRootWithNoCityChosen) {
    ExpectTreeOnItsRootWithNoCity();
    LoadListing(kListing);
    ClickCity("Lakeside");
    ReportView()->setFocus();
    Press(Qt::Key_N, Qt::ControlModifier); // New, grayed in the menu
    EXPECT_EQ(CityCount(), 0);
    ExpectTreeOnItsRootWithNoCity();
}

TEST_F(KeyboardTest, MenuItemsShowTheirKeysOnlyWhileEnabled) {
    struct Case {
        int command;
        const char* shown; // at start
    };
    const Case cases[] = {
        {kCmdNew, ""},
        {kCmdOpen, "Ctrl+O"},
        {kCmdSave, ""},
        {kCmdSaveAs, "Ctrl+Shift+S"},
        {kCmdExit, "Ctrl+Q"},
        {kCmdAddHouse, ""},
        {kCmdRemoveHouse, ""},
        {kCmdAddCity, ""},
        {kCmdHouseProperties, ""},
        {kCmdLargeIcons, "Ctrl+1"},
        {kCmdSmallIcons, "Ctrl+2"},
        {kCmdListView, "Ctrl+3"},
        {kCmdReportView, "Ctrl+4"},
        {kCmdAbout, "F1"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(MenuItem(c.command), nullptr) << c.command;
        EXPECT_EQ(ShownKey(c.command), c.shown) << c.command;
    }
    // Remove House and Save are enabled later, and then show their keys.
    SetMenuItemEnabled(GetWindowMenu(appState.mainWindow), kCmdRemoveHouse, true);
    SetMenuItemEnabled(GetWindowMenu(appState.mainWindow), kCmdSave, true);
    EXPECT_EQ(ShownKey(kCmdRemoveHouse), "Del");
    EXPECT_EQ(ShownKey(kCmdSave), "Ctrl+S");
    SetMenuItemEnabled(GetWindowMenu(appState.mainWindow), kCmdRemoveHouse, false);
    EXPECT_EQ(ShownKey(kCmdRemoveHouse), "");
}

// After Escape from a menu opened by its letter the menu bar keeps the focus;
// the window's keys still work then (the items' copies of them would make
// every key ambiguous, and Qt would give it to none).
TEST_F(KeyboardTest, TheWindowsKeysWorkWhileTheMenuBarHasTheFocus) {
    LoadListing(kListing);
    auto* bar = Frame()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* menu = bar->actions().at(1)->menu();
    Press(Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
    ASSERT_EQ(QApplication::focusWidget(), bar);
    ASSERT_FALSE(MenuItem(kCmdLargeIcons)->isChecked());
    Press(Qt::Key_1, Qt::ControlModifier); // Large Icon, an enabled item
    EXPECT_TRUE(MenuItem(kCmdLargeIcons)->isChecked());
}

// An open menu takes the keys first: the window's keys give nothing while
// it is open.
TEST_F(KeyboardTest, AnOpenMenuTakesTheKeysFirst) {
    LoadListing(kListing);
    auto* bar = Frame()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* options = bar->actions().at(1);
    ASSERT_EQ(options->text(), "&Options");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(options).center());
    QMenu* menu = options->menu();
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    QTest::keyClick(menu, Qt::Key_N, Qt::ControlModifier); // New, from the window
    QTest::keyClick(menu, Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(CityCount(), 2);
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
    Press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(CityCount(), 0) << "the window's keys work again once it is closed";
}

TEST_F(KeyboardTest, CtrlOneToFourChooseTheViewsAndTheMenuAndToolbarMarkIt) {
    auto expectMarked = [](int current) {
        for (int view = kCmdLargeIcons; view <= kCmdReportView; ++view) {
            EXPECT_EQ(MenuItem(view)->isChecked(), view == current) << view;
            EXPECT_EQ(IsToolButtonChecked(appState.toolbar, view), view == current) << view;
        }
    };
    expectMarked(kCmdReportView); // the report at start
    const struct {
        Qt::Key key;
        int command;
        ListMode mode;
    } cases[] = {{Qt::Key_1, kCmdLargeIcons, ListMode::Icon},
                 {Qt::Key_3, kCmdListView, ListMode::List},
                 {Qt::Key_2, kCmdSmallIcons, ListMode::SmallIcon},
                 {Qt::Key_4, kCmdReportView, ListMode::Report}};
    for (const auto& c : cases) {
        Press(c.key, Qt::ControlModifier);
        EXPECT_EQ(GetListMode(appState.houseList), c.mode) << c.command;
        expectMarked(c.command);
    }
    // A click on the pressed button keeps it pressed.
    ClickToolButton(kCmdReportView);
    expectMarked(kCmdReportView);
}

// The window is active again, with the control in it focused, once the
// events of the closing have run.
bool FocusComesBackTo(QWidget* control) {
    return QTest::qWaitFor([control] { return QApplication::focusWidget() == control; });
}

// How many names and descriptions in an accessible's tree are the text.
int TimesSaid(QAccessibleInterface* access, const QString& text) {
    int times = 0;
    for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description})
        times += access->text(kind) == text ? 1 : 0;
    for (int i = 0; i < access->childCount(); ++i)
        if (QAccessibleInterface* child = access->child(i))
            times += TimesSaid(child, text);
    return times;
}

TEST_F(KeyboardTest, TheFocusComesBackAfterADialogAndAMessageBoxWhichIsAnAlert) {
    LoadListing(kListing);
    ClickCity("Lakeside");
    ReportView()->setFocus();
    {
        ModalScript script;
        script.Then([](QWidget* about) { ClickButton(about, kOkButton); });
        Press(Qt::Key_F1);
        EXPECT_EQ(script.Modals(), QStringList({"About Domivale Sample"}));
    }
    EXPECT_TRUE(FocusComesBackTo(ReportView()));

    QAccessible::Role role = QAccessible::NoRole;
    QString description;
    int said = 0;
    ModalScript script;
    script.OnMessage([&](QWidget* box) {
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(access, nullptr);
        role = access->role();
        description = access->text(QAccessible::Description);
        said = TimesSaid(access, "Could not open file x");
        ClickButtonLabelled(box, "OK");
    });
    ShowMessageBox(appState.mainWindow, "Could not open file x");
    EXPECT_EQ(role, QAccessible::AlertMessage);
    // Its text is read once, from its label; the box itself does not repeat it.
    EXPECT_EQ(said, 1);
    EXPECT_NE(description, "Could not open file x");
    EXPECT_TRUE(FocusComesBackTo(ReportView()));
}

TEST_F(KeyboardTest, ToolbarButtonsAreNamedByTheirTooltipsAndOutOfTheTabChain) {
    QStringList names;
    for (QToolButton* button : Toolbar()->findChildren<QToolButton*>()) {
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->accessibleName().toStdString();
        if (!button->accessibleName().isEmpty())
            names << button->accessibleName();
    }
    EXPECT_EQ(names, QStringList({"Creates a new listing book", "Opens an existing listing",
                                  "Saves the current listings", "Large icon view",
                                  "Small icon view", "List view", "Report view"}));
    EXPECT_EQ(CityTreeView()->accessibleName(), "Cities");
    EXPECT_EQ(ReportView()->accessibleName(), "Houses");
}

} // namespace
