// The status bar and the toolbar: their bands of the client area, parts and
// texts, buttons that send commands, tooltips asked of the owner.
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

#include "platform_test_support.h"

namespace {

TEST(StatusBar, PartsByRightEdgesKeepTheBottomBandWhateverTheMoves) {
    TestWindow test(403, 300);
    Window bar = CreateStatusBar(test.window(), 1000, "");
    ASSERT_NE(bar, nullptr);
    // Each number is the x where a part ends, itself excluded: the first part covers 0 to 200 and
    // the next starts at 201.
    const int edges[] = {201, -1};
    ASSERT_TRUE(SetStatusParts(bar, edges));
    EXPECT_TRUE(SetStatusText(bar, 0, "Currently selected:  None"));
    EXPECT_TRUE(SetStatusText(bar, 1, "Number of houses:  0"));
    EXPECT_FALSE(SetStatusText(bar, 2, "no such part"));
    char buf[64];
    // The result is the text's length without the terminating null: 19 characters to the colon,
    // two spaces and "None" make 25.
    EXPECT_EQ(GetStatusText(bar, 0, buf, sizeof buf), 25);
    EXPECT_STREQ(buf, "Currently selected:  None");

    QWidget* widget = AsWidget(bar);
    auto labels = widget->findChildren<QLabel*>();
    ASSERT_GE(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), "Currently selected:  None");
    EXPECT_EQ(labels[0]->geometry().left(), 0);
    EXPECT_EQ(labels[0]->geometry().right(), 200);
    EXPECT_EQ(labels[1]->geometry().left(), 201);
    EXPECT_EQ(labels[1]->geometry().right(), 402); // -1 reaches the border

    // The bar picks its own height. It is read before the moves, so that the loop can show that
    // neither the new client sizes nor the 20 asked for change it.
    int height = widget->height();
    EXPECT_GE(height, 20);
    EXPECT_LE(height, 26);
    for (QSize client : {QSize(403, 300), QSize(600, 420)}) {
        SetClientSize(test.window(), client.width(), client.height());
        // The main window asks for its old place and a height of 20.
        ChildMove move{bar, 0, 0, client.width(), 20, true};
        // The move asks for y = 0, yet the bar has to end up at the bottom. With a height of 22,
        // for instance, its top would be at 278 in the first client area and at 398 in the second.
        ASSERT_TRUE(MoveChildren({&move, 1}));
        Settle();
        EXPECT_EQ(widget->geometry(), QRect(0, client.height() - height, client.width(), height));
    }
}

// Gives each test a toolbar with three file buttons, a separator and two view buttons, whose
// images come from two sets added one after the other. The recorder is cleared last, so the tests
// count only the messages they cause themselves.
class ToolbarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        toolbar = CreateToolbar(test.window(), 1001, true);
        ASSERT_NE(toolbar, nullptr);
        ASSERT_EQ(AddStandardImages(toolbar, StandardImages::SmallFile), 0);
        const ToolButton file[] = {{6, 100, true, false},
                                   {7, 101, true, false},
                                   {8, 102, true, false},
                                   {0, 0, true, true}};
        ASSERT_TRUE(AddToolButtons(toolbar, file));
        // Returns the index of the set's first image in the toolbar's shared list. The file set
        // takes 0 to 10, so this one starts at 11 and the buttons below use images 11 and 14.
        int base = AddStandardImages(toolbar, StandardImages::SmallView);
        ASSERT_EQ(base, 11);
        const ToolButton view[] = {{base + 0, 120, true, false}, {base + 3, 123, true, false}};
        ASSERT_TRUE(AddToolButtons(toolbar, view));
        Settle();
        bar = qobject_cast<QToolBar*>(AsWidget(toolbar));
        ASSERT_NE(bar, nullptr);
        recorder.Clear();
    }

    // Finds a button by the command stored as a property on its action, and returns null if no
    // action has it. An action without the property reads as 0, so 0 is no use as a search key.
    QWidget* ButtonFor(int command) const {
        for (QAction* action : bar->actions()) {
            if (action->property("platformButtonCommand").toInt() == command)
                return bar->widgetForAction(action);
        }
        return nullptr;
    }

    // Declared first, so the window exists before SetUp creates the toolbar in it. The two
    // pointers below are plain references and delete nothing.
    TestWindow test{403, 300};
    Window toolbar = nullptr;
    QToolBar* bar = nullptr;
};

TEST_F(ToolbarTest, KeepsTheTopBandNoTallerThan27) {
    // The separator counts as a button: three, one and two make 6.
    EXPECT_EQ(ToolButtonCount(toolbar), 6);
    for (int width : {403, 700}) {
        SetClientSize(test.window(), width, 300);
        // Asks for a height of 20, but the bar may settle on its own between 16 and 27. The width
        // it has to take as given.
        ChildMove move{toolbar, 0, 0, width, 20, true};
        ASSERT_TRUE(MoveChildren({&move, 1}));
        Settle();
        EXPECT_EQ(bar->geometry().topLeft(), QPoint(0, 0));
        EXPECT_EQ(bar->width(), width);
        EXPECT_LE(bar->height(), 27);
        EXPECT_GE(bar->height(), 16);
    }
    for (int command : {100, 101, 102, 120, 123}) {
        auto* button = qobject_cast<QToolButton*>(ButtonFor(command));
        ASSERT_NE(button, nullptr) << command;
        EXPECT_FALSE(button->icon().isNull()) << command;
        EXPECT_TRUE(button->isEnabled());
        // bottom() is the last row inside the button, so 26 is the lowest that a band of 27 pixels
        // allows.
        EXPECT_LE(button->geometry().bottom(), 26);
    }
}

TEST_F(ToolbarTest, AClickSendsTheButtonsCommand) {
    QTest::mouseClick(ButtonFor(101), Qt::LeftButton);
    QTest::mouseClick(ButtonFor(123), Qt::LeftButton);
    std::vector<Recorded> commands = recorder.Of(MessageKind::Command);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].id, 101);
    EXPECT_EQ(commands[0].code, kCodeClicked);
    EXPECT_EQ(commands[1].id, 123);
}

TEST_F(ToolbarTest, ATooltipAsksForTheTextOfItsButtonsCommand) {
    // Plays the owner that supplies the text. Any other command gets "other", so a request with
    // the wrong id would show in the tip.
    recorder.tooltipText = [](int command) {
        return command == 102 ? "Saves the current listings" : "other";
    };
    QWidget* save = ButtonFor(102);
    QPoint at = save->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, save->mapToGlobal(at));
    QCoreApplication::sendEvent(save, &help);
    std::vector<Recorded> asked = recorder.Notifications(NotifyKind::TooltipText);
    ASSERT_EQ(asked.size(), 1u);
    // The request names both sides: 1001 is the id the toolbar was created with, 102 the command
    // of the button under the pointer.
    EXPECT_EQ(asked[0].controlId, 1001);
    EXPECT_EQ(asked[0].id, 102);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Saves the current listings");
    QToolTip::hideText();
    // Waits at most 250 times 20 ms, five seconds. Without it the fading tip could still be
    // visible at the last check and look like one of the separator's.
    for (int i = 0; i < 250 && QToolTip::isVisible(); ++i)
        QTest::qWait(20); // the tip fades out

    // The separator has none, and asks nothing.
    recorder.Clear();
    QWidget* separator = nullptr;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator())
            separator = bar->widgetForAction(action);
    }
    ASSERT_NE(separator, nullptr);
    QPoint middle = separator->rect().center();
    QHelpEvent onSeparator(QEvent::ToolTip, middle, separator->mapToGlobal(middle));
    QCoreApplication::sendEvent(separator, &onSeparator);
    EXPECT_TRUE(recorder.Notifications(NotifyKind::TooltipText).empty());
    EXPECT_FALSE(QToolTip::isVisible());
}

} // namespace
