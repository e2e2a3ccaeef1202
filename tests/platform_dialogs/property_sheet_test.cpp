// Property sheets: the order in which pages hear of tab changes, refusals,
// Apply, OK and Cancel, and the sheet's result.
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/qt/qt_support.h"
#include "tests/support/gui_driver.h"

namespace {

// The four numbers after each text are x, y, width and height in dialog units. The template test
// repeats edit 701's 34, 4, 161, 12, so both places must change together.
const ControlDef kInfoControls[] = {
    {ControlKind::Static, -1, "Address:", 3, 7, 30, 7, 0},
    {ControlKind::Edit, 701, "", 34, 4, 161, 12, 0},
    {ControlKind::ComboBox, 501, "", 35, 23, 117, 30, 0},
};
const ControlDef kAgentControls[] = {
    {ControlKind::Static, -1, "Agent Name:", 5, 18, 48, 11, 0},
    {ControlKind::Edit, 1002, "", 57, 18, 121, 12, 0},
};
// Dialog 900 is larger than dialog 1000 both ways, 212 by 82 against 186 by 61. The template test
// needs that difference to show that the smaller page is given the larger one's room.
const DialogDef kDialogs[] = {
    {900, "House Information", 0, 0, 212, 82, false, kInfoControls},
    {1000, "Agent Information", 0, 0, 186, 61, false, kAgentControls},
};
const TextEntry kTexts[] = {{901, "House Listing"}, {1001, "Listing Agent"}};
const ProgramResources kResources = {
    .programName = "Sheet Test", .texts = kTexts, .menus = {}, .images = {}, .dialogs = kDialogs};

Instance TestInstance() {
    static Instance instance = MakeInstance(&kResources);
    return instance;
}

// What the pages heard, as "1 init", "2 activate", ...
std::vector<std::string> gHeard;
// Both arrays are indexed by the page number used in gHeard, 1 or 2, not by the tab index; slot 0
// is never read.
bool gRefuseDeactivate[3];
bool gRefuseApply[3];

const char* KindName(MessageKind kind) {
    switch (kind) {
    case MessageKind::InitDialog:
        return "init";
    case MessageKind::PageActivate:
        return "activate";
    case MessageKind::PageDeactivate:
        return "deactivate";
    case MessageKind::PageApply:
        return "apply";
    case MessageKind::PageCancel:
        return "cancel";
    default:
        return nullptr;
    }
}

// The answer steers the sheet: 0 to a deactivate or an apply refuses it, 1 allows it. Kinds
// without a name are answered 0 before anything is recorded, so the expected lists hold only page
// notifications. Recording comes before the refusal flags are read, so a refused message is still
// heard.
long RecordPage(int page, const Message& message) {
    const char* name = KindName(message.kind);
    if (name == nullptr)
        return 0;
    gHeard.push_back(std::to_string(page) + " " + name);
    if (message.kind == MessageKind::PageDeactivate)
        return gRefuseDeactivate[page] ? 0 : 1;
    if (message.kind == MessageKind::PageApply)
        return gRefuseApply[page] ? 0 : 1;
    return message.kind == MessageKind::InitDialog ? 1 : 0;
}

// The combo box is filled on init because the later activate selects entry 0, which must exist by
// then. Both steps run before the message is recorded and answered.
long FirstPageProc(Window page, const Message& message) {
    if (message.kind == MessageKind::InitDialog)
        AddListEntry(page, 501, "Lakeside");
    if (message.kind == MessageKind::PageActivate) {
        // What a page puts into its fields is no edit of the user's.
        SetItemText(page, 701, "12 Elm St");
        SelectListEntry(page, 501, 0);
    }
    return RecordPage(1, message);
}
long SecondPageProc(Window, const Message& message) {
    return RecordPage(2, message);
}

// The order here sets the tab order, so page 1 is tab 0 and page 2 is tab 1. The middle number is
// the kTexts entry that becomes the tab's label.
const SheetPage kPages[] = {
    {900, 901, FirstPageProc},
    {1000, 1001, SecondPageProc},
};

using Heard = std::vector<std::string>;

struct Sheet {
    QWidget* dialog;
    QTabWidget* tabs;

    QPushButton* Button(const char* text) const {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }
    void Press(const char* text) const { QTest::mouseClick(Button(text), Qt::LeftButton); }
    // A real click on the middle of the tab, rather than setting the current index, takes the path
    // a user takes, on which a page may refuse to leave.
    void ClickTab(int index) const {
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // What was heard since the last look.
    Heard Take() const {
        Heard heard = gHeard;
        gHeard.clear();
        return heard;
    }
};

// Runs the two-page sheet with `script`; a sheet the script leaves open is
// cancelled for it, after a failure.
long RunSheet(std::function<void(const Sheet&)> script) {
    // The record and the flags are globals that outlive a test, so each run starts by clearing
    // them. Scripts must therefore set their refusals after the sheet has opened.
    gHeard.clear();
    for (int i = 0; i < 3; ++i)
        gRefuseDeactivate[i] = gRefuseApply[i] = false;
    ModalScript modals;
    modals.Then([script](QWidget* modal) {
        Sheet sheet{modal, modal->findChild<QTabWidget*>()};
        ASSERT_NE(sheet.tabs, nullptr);
        script(sheet);
        if (modal->isVisible()) {
            ADD_FAILURE() << "the sheet stayed open";
            sheet.Press("Cancel");
        }
    });
    // This call returns only when the sheet has closed, so the script has to be queued before it.
    // The result covers everything the script did.
    return RunPropertySheet(TestInstance(), nullptr, "House Listing Properties", kPages);
}

TEST(PdlgSheet, PagesAreBuiltFromTheirTemplatesUnderTheirTitles) {
    RunSheet([](const Sheet& sheet) {
        EXPECT_EQ(sheet.dialog->windowTitle(), "House Listing Properties");
        ASSERT_EQ(sheet.tabs->count(), 2);
        EXPECT_EQ(sheet.tabs->tabText(0), "House Listing");
        EXPECT_EQ(sheet.tabs->tabText(1), "Listing Agent");
        QWidget* page = sheet.tabs->widget(0);
        // Field services work on a page, and its controls sit in dialog units.
        Window pageWindow = AsWindow(page);
        SetItemText(pageWindow, 701, "12 Elm St");
        char buf[16];
        GetItemText(pageWindow, 701, buf, sizeof buf);
        EXPECT_STREQ(buf, "12 Elm St");
        // The conversion works in place, turning the template's numbers into the pixels expected
        // here, so no pixel values are written into the test.
        int x = 34, y = 4, cx = 161, cy = 12;
        DialogUnitsToPixels(pageWindow, &x, &y, &cx, &cy);
        EXPECT_EQ(AsWidget(GetDialogItem(pageWindow, 701))->geometry(), QRect(x, y, cx, cy));
        int width = 212, height = 82;
        DialogUnitsToPixels(pageWindow, nullptr, nullptr, &width, &height);
        // The label is first in the template but takes no input, so the focus is expected on the
        // edit field after it.
        EXPECT_EQ(sheet.dialog->focusWidget(), AsWidget(GetDialogItem(pageWindow, 701)));
        // Every page gets the room of the largest one.
        sheet.ClickTab(1);
        // Sized by its own template, page 2 would be only 186 by 61 units; it is held against page
        // 1's 212 by 82, converted to pixels above.
        EXPECT_GE(sheet.tabs->widget(1)->width(), width);
        EXPECT_GE(sheet.tabs->widget(1)->height(), height);
        sheet.Press("Cancel");
    });
    // No dialog 4242 is in kDialogs. The call must fail with -1 before showing a sheet, since no
    // script is queued to close one.
    const SheetPage missing[] = {{900, 901, FirstPageProc}, {4242, 1001, SecondPageProc}};
    EXPECT_EQ(RunPropertySheet(TestInstance(), nullptr, "x", missing), -1);
}

TEST(PdlgSheet, ChangingTabDeactivatesAndActivatesAndCancelReachesInitialisedPages) {
    long result = RunSheet([](const Sheet& sheet) {
        EXPECT_EQ(sheet.Take(), (Heard{"1 init", "1 activate"}));
        sheet.ClickTab(1);
        // A page is initialised when it is first shown, after the page being left has agreed.
        // Going back to page 1 below brings an activate but no second init.
        EXPECT_EQ(sheet.Take(), (Heard{"1 deactivate", "2 init", "2 activate"}));
        sheet.ClickTab(0);
        EXPECT_EQ(sheet.Take(), (Heard{"2 deactivate", "1 activate"}));
        sheet.Press("Cancel");
        // Both pages have been shown, so both hear the cancel, in page order and without a
        // deactivate first.
        EXPECT_EQ(sheet.Take(), (Heard{"1 cancel", "2 cancel"}));
    });
    EXPECT_EQ(result, 0);
}

TEST(PdlgSheet, ARefusedDeactivateKeepsThePage) {
    long result = RunSheet([](const Sheet& sheet) {
        sheet.Take();
        // Index 1 is page 1, the one being left; the click below aims at tab index 1, which is
        // page 2.
        gRefuseDeactivate[1] = true;
        sheet.ClickTab(1);
        EXPECT_EQ(sheet.Take(), (Heard{"1 deactivate"}));
        EXPECT_EQ(sheet.tabs->currentIndex(), 0);
        sheet.Press("Apply"); // disabled: nothing edited yet
        EXPECT_EQ(sheet.Take(), Heard{});
        // The refusal is still set, yet Escape closes the sheet, because cancelling asks no page
        // for leave to deactivate.
        QTest::keyClick(sheet.dialog, Qt::Key_Escape);
        EXPECT_EQ(sheet.Take(), (Heard{"1 cancel"})) << "page 2 was never shown";
    });
    EXPECT_EQ(result, 0);
}

TEST(PdlgSheet, ApplyAppliesInitialisedPagesAndCountsEvenAfterCancel) {
    long result = RunSheet([](const Sheet& sheet) {
        sheet.Take();
        EXPECT_FALSE(sheet.Button("Apply")->isEnabled());
        // Typed keys count as the user's edit, unlike the text the page put into the same field on
        // activation.
        QTest::keyClicks(AsWidget(GetDialogItem(AsWindow(sheet.tabs->widget(0)), 701)), "9");
        EXPECT_TRUE(sheet.Button("Apply")->isEnabled()) << "a field was edited";
        sheet.Take();
        sheet.Press("Apply");
        // The current page is deactivated before the apply and activated again afterwards, as the
        // sheet stays open. Page 2 was never shown and hears nothing.
        EXPECT_EQ(sheet.Take(), (Heard{"1 deactivate", "1 apply", "1 activate"}));
        // The activate just heard has set field 701 again, and that must not enable the button.
        EXPECT_FALSE(sheet.Button("Apply")->isEnabled());
        sheet.dialog->windowHandle()->close(); // the close box cancels
        EXPECT_EQ(sheet.Take(), (Heard{"1 cancel"}));
    });
    // The earlier Apply decides the result, though the sheet was closed by cancelling.
    EXPECT_EQ(result, 1);
}

TEST(PdlgSheet, OkAppliesEveryInitialisedPageInOrderThenCloses) {
    long result = RunSheet([](const Sheet& sheet) {
        sheet.ClickTab(1);
        sheet.Take();
        sheet.Press("OK");
        // Only the current page, 2, is deactivated, but the applies start from page 1. No activate
        // follows because the sheet is closing.
        EXPECT_EQ(sheet.Take(), (Heard{"2 deactivate", "1 apply", "2 apply"}));
        EXPECT_FALSE(sheet.dialog->isVisible());
    });
    EXPECT_EQ(result, 1);
}

TEST(PdlgSheet, ARefusedApplyKeepsTheSheetOpenOnTheRefusingPage) {
    long result = RunSheet([](const Sheet& sheet) {
        sheet.ClickTab(1);
        sheet.Take();
        gRefuseApply[1] = true;
        sheet.Press("OK");
        // Page 1's refusal ends the round, so page 2 hears no apply. Page 1 is brought to the
        // front although OK was pressed on page 2.
        EXPECT_EQ(sheet.Take(), (Heard{"2 deactivate", "1 apply", "1 activate"}));
        EXPECT_TRUE(sheet.dialog->isVisible());
        EXPECT_EQ(sheet.tabs->currentIndex(), 0);
        // A refused deactivate stops OK before anything is applied.
        gRefuseDeactivate[1] = true;
        // The apply refusal is still set as well, but is not reached: the list ends at the
        // deactivate.
        sheet.Press("OK");
        EXPECT_EQ(sheet.Take(), (Heard{"1 deactivate"}));
        QTest::keyClick(sheet.dialog, Qt::Key_Return); // Enter presses OK
        EXPECT_EQ(sheet.Take(), (Heard{"1 deactivate"}));
        sheet.Press("Cancel");
        EXPECT_EQ(sheet.Take(), (Heard{"1 cancel", "2 cancel"}));
    });
    // Neither OK completed an apply, so the sheet counts as cancelled.
    EXPECT_EQ(result, 0);
}

} // namespace
