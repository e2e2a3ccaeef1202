// Modal dialogs from templates: places in dialog units, keys and commands,
// field texts and numbers, list entries.
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/qt/qt_support.h"
#include "tests/support/gui_driver.h"

namespace {

// Each row gives kind, id, text, then x, y, width and height in dialog units. The labels share id
// -1 because nothing looks them up. The order matters: the placement test compares the dialog's
// child widgets with these rows one by one.
const ControlDef kHouseControls[] = {
    {ControlKind::Static, -1, "Address:", 10, 10, 30, 7, 0},
    {ControlKind::Edit, 701, "", 41, 7, 161, 12, 0},
    {ControlKind::Static, -1, "City:", 10, 31, 19, 9, 0},
    {ControlKind::ComboBox, 501, "", 42, 28, 101, 40, 0},
    {ControlKind::Static, -1, "Price:", 10, 54, 22, 7, 0},
    {ControlKind::Edit, 702, "", 42, 50, 66, 12, 0},
    {ControlKind::ListBox, 801, "", 118, 46, 80, 40, 0},
    {ControlKind::Static, 705, "Label", 10, 70, 60, 8, 0},
    {ControlKind::DefaultButton, 1, "OK", 7, 98, 50, 14, 0},
    {ControlKind::Button, 2, "Cancel", 66, 98, 50, 14, 0},
    {ControlKind::Button, 3, "More", 125, 98, 50, 14, 0},
};
const ControlDef kAboutControls[] = {
    {ControlKind::Static, -1, "Sample version 1.0", 28, 17, 92, 8, 0},
    {ControlKind::DefaultButton, 1, "OK", 54, 51, 40, 14, 0},
};
// One dialog is known by number and the other by name, so both ways of looking up a template are
// used. Only the About box has the flag set and a place of its own, 160, 78; the house dialog is
// expected centred over its owner.
const DialogDef kDialogs[] = {
    {700, "Add a House to the Listings", 0, 0, 207, 119, false, kHouseControls},
    {"AboutBox", "About", 160, 78, 144, 77, true, kAboutControls},
};
const MenuEntry kMenuEntries[] = {
    {MenuEntryKind::Popup, "&File", 0, false},
    {MenuEntryKind::Item, "E&xit", 101, false},
};
// Gives the owner window a menu bar, which pushes its client area down from the window's top edge.
const MenuDef kMenus[] = {{"OwnerMenu", kMenuEntries}};
const ProgramResources kResources = {
    .programName = "Dialog Test", .texts = {}, .menus = kMenus, .images = {}, .dialogs = kDialogs};

// The instance is made on the first call and shared by the tests after it, so the window class and
// the dialogs all refer to the same one.
Instance TestInstance() {
    static Instance instance = MakeInstance(&kResources);
    return instance;
}

// What the handler heard, as "init" or "id:code".
std::vector<std::string> gHeard;
// While true, RecordingProc ends the dialog as it is being initialised. The test that sets it must
// clear it again, since the other tests share it.
bool gEndOnInit = false;

// Records what it hears in gHeard and ends the dialog only for a plain click on button 1. Cancel
// and the other commands are noted and otherwise ignored, which lets a test see that they close
// nothing by themselves.
long RecordingProc(Window dialog, const Message& message) {
    if (message.kind == MessageKind::InitDialog) {
        gHeard.push_back("init");
        if (gEndOnInit)
            EndDialog(dialog, 9);
        return 1;
    }
    if (message.kind == MessageKind::Command) {
        gHeard.push_back(std::to_string(message.id) + ":" + std::to_string(message.code));
        if (message.id == 1 && message.code == kCodeClicked)
            EndDialog(dialog, 42);
    }
    return 0;
}

// Gives null when the control is of another class than T, so T must match the template's kind:
// QLineEdit for an Edit, QComboBox for a ComboBox, QListWidget for a ListBox.
template <typename T> T* Item(QWidget* dialog, int id) {
    return qobject_cast<T*>(AsWidget(GetDialogItem(AsWindow(dialog), id)));
}

// Runs the house dialog with `script`, which ends it (or the dialog is ended
// for it, after a failure).
long RunHouseDialog(std::function<void(QWidget*)> script) {
    // The record is shared by all the tests, so what an earlier dialog heard has to go before this
    // one starts.
    gHeard.clear();
    ModalScript modals;
    modals.Then([script](QWidget* modal) {
        script(modal);
        // Without this a script that stops early, at a failed ASSERT for instance, would leave
        // RunDialog waiting. The -7 is unlike the 42 that button 1 gives.
        if (modal->isVisible())
            EndDialog(AsWindow(modal), -7);
    });
    return RunDialog(TestInstance(), 700, nullptr, RecordingProc);
}

// Scales first and rounds last, to the nearest pixel with halves away from zero. With a base of 7
// and 4 units to the base, 10 units are 17.5 and become 18, while 207 units are 362.25 and become
// 362.
int Pixels(int units, int base, int per) {
    return static_cast<int>(std::lround(double(units) * base / per));
}

TEST(PdlgDialog, ControlsSitAtTheirDialogUnitPlacesForTheDialogFont) {
    const QFont original = QApplication::font();
    QFont large = original;
    large.setPointSize(original.pointSize() * 2);
    // The second font is twice the size of the first, so places fixed in pixels, or measured for
    // one font only, would fail in the second round.
    for (const QFont& font : {original, large}) {
        QApplication::setFont(font);
        RunHouseDialog([](QWidget* modal) {
            QFontMetrics metrics(modal->font());
            // The horizontal base is the average width of the 52 letters, rounded to a whole pixel
            // before any place is worked out. Four units across make one base width, and eight
            // units down make one font height.
            int baseX = int(std::lround(
                metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") /
                52.0));
            int baseY = metrics.height();
            EXPECT_EQ(modal->windowTitle(), "Add a House to the Listings");
            EXPECT_EQ(modal->size(), QSize(Pixels(207, baseX, 4), Pixels(119, baseY, 8)));
            // Children in template order: the order of the template's controls.
            QList<QWidget*> controls;
            // A widget's children can include objects that are not widgets, and those have no row
            // in the template.
            for (QObject* child : modal->children())
                if (auto* widget = qobject_cast<QWidget*>(child))
                    controls << widget;
            // Must stop the script on a mismatch, because the loop below uses the child's index to
            // pick the template row.
            ASSERT_EQ(controls.size(), int(std::size(kHouseControls)));
            for (int i = 0; i < controls.size(); ++i) {
                const ControlDef& def = kHouseControls[i];
                SCOPED_TRACE(def.text);
                QRect expected(Pixels(def.x, baseX, 4), Pixels(def.y, baseY, 8),
                               Pixels(def.cx, baseX, 4), Pixels(def.cy, baseY, 8));
                QRect actual = controls[i]->geometry();
                // DialogUnitsToPixels writes the pixels over its arguments, so it works on copies
                // and the template's values stay as they are.
                int x = def.x, y = def.y, cx = def.cx, cy = def.cy;
                DialogUnitsToPixels(AsWindow(modal), &x, &y, &cx, &cy);
                EXPECT_EQ(QRect(x, y, cx, cy), expected);
                if (def.kind == ControlKind::ComboBox) {
                    // The field alone: the template's height counts the list too.
                    EXPECT_EQ(actual.topLeft(), expected.topLeft());
                    EXPECT_EQ(actual.width(), expected.width());
                    // The template gives this box 40 units of height, list included. The closed
                    // field has to be at least 12 units high but lower than the full 40.
                    EXPECT_GE(actual.height(), Pixels(12, baseY, 8));
                    EXPECT_LT(actual.height(), expected.height());
                } else if (def.kind == ControlKind::Static) {
                    // A line of text keeps its place and shows all of its text.
                    EXPECT_EQ(actual.topLeft(), expected.topLeft());
                    // A label may grow beyond its template size when the font needs more room, so
                    // width and height are lower bounds here, while other controls must match
                    // exactly.
                    EXPECT_GE(actual.width(), expected.width());
                    EXPECT_GE(actual.width(), controls[i]->sizeHint().width());
                    EXPECT_GE(actual.height(), std::max(expected.height(), metrics.height()));
                } else {
                    EXPECT_EQ(actual, expected);
                }
            }
        });
    }
    // The font belongs to the whole application and would otherwise stay doubled for the tests
    // that follow.
    QApplication::setFont(original);
}

TEST(PdlgDialog, PlacedDialogSitsAtItsPlaceAndInitialisingMayEndIt) {
    QPoint place;
    QPoint expected;
    {
        ModalScript script;
        script.Then([&](QWidget* modal) {
            // The position is read while the dialog is open and compared after RunDialog returns,
            // since the widget is not used beyond that.
            place = modal->pos();
            int x = 160, y = 78;
            DialogUnitsToPixels(AsWindow(modal), &x, &y, nullptr, nullptr);
            expected = QPoint(x, y);
            EndDialog(AsWindow(modal), 1);
        });
        // The template is named "AboutBox", so finding it as "aboutbox" shows that the case of the
        // name does not matter.
        EXPECT_EQ(RunDialog(TestInstance(), "aboutbox", nullptr, RecordingProc), 1);
        EXPECT_EQ(script.Modals(), QStringList{"About"});
    }
    EXPECT_EQ(place, expected);

    gEndOnInit = true;
    gHeard.clear();
    // No script is needed, because the handler ends the dialog from within its first message.
    // RunDialog must still return the 9 given there, and no command may be heard after "init".
    EXPECT_EQ(RunDialog(TestInstance(), 700, nullptr, RecordingProc), 9);
    gEndOnInit = false;
    EXPECT_EQ(gHeard, std::vector<std::string>{"init"});

    // No template has this number, so no dialog opens and RunDialog returns -1 without calling for
    // a script.
    EXPECT_EQ(RunDialog(TestInstance(), 12345, nullptr, RecordingProc), -1);
}

long OwnerProc(Window window, const Message& message) {
    return DefaultWindowProc(window, message);
}

TEST(PdlgDialog, DialogsSitOverTheirOwner) {
    static const WindowClass ownerClass = {"PdlgOwner", OwnerProc,         0,        TestInstance(),
                                           0,           CursorKind::Arrow, 0xFFFFFF, "OwnerMenu"};
    ASSERT_TRUE(RegisterWindowClass(ownerClass));
    Window owner = CreateTopWindow("PdlgOwner", "Owner", 40, 30, 700, 500, nullptr, TestInstance());
    ASSERT_NE(owner, nullptr);
    ShowWindow(owner, ShowState::Normal);
    QWidget* ownerWidget = AsWidget(owner);
    // The owner's client area lies below its menu bar.
    QWidget* client = ownerWidget->childAt(ownerWidget->width() / 2, ownerWidget->height() / 2);
    ASSERT_NE(client, nullptr);
    // If the client area began at the window's top edge, the check below could not tell a dialog
    // placed from the client area from one placed from the window itself.
    ASSERT_GT(client->mapTo(ownerWidget, QPoint(0, 0)).y(), 0);

    QPoint placed, expected;
    ModalScript script;
    script.Then([&](QWidget* modal) {
        placed = modal->pos();
        int x = 160, y = 78;
        DialogUnitsToPixels(AsWindow(modal), &x, &y, nullptr, nullptr);
        // The template's place counts from the client area's corner, so it is turned into screen
        // coordinates before it is compared with the dialog's position.
        expected = client->mapToGlobal(QPoint(x, y));
        EndDialog(AsWindow(modal), 1);
    });
    RunDialog(TestInstance(), "AboutBox", owner, RecordingProc);
    EXPECT_EQ(placed, expected) << "placed from the owner's client area";

    QPoint centre, ownerCentre = ownerWidget->frameGeometry().center();
    // The first step is used up by the About box, so this one waits for the next dialog that the
    // same script meets.
    script.Then([&](QWidget* modal) {
        centre = modal->frameGeometry().center();
        EndDialog(AsWindow(modal), 1);
    });
    RunDialog(TestInstance(), 700, owner, RecordingProc);
    // Halving odd sizes can shift a centre by a pixel in each direction, hence the allowance of 2
    // for both together.
    EXPECT_LE((centre - ownerCentre).manhattanLength(), 2) << "centred over its owner";
    DestroyWindow(owner);
}

TEST(PdlgDialog, KeysAndClicksReachTheHandlerAndOnlyItEndsTheDialog) {
    std::vector<std::string> doubleClick;
    long result = RunHouseDialog([&](QWidget* modal) {
        auto* address = Item<QLineEdit>(modal, 701);
        auto* city = Item<QComboBox>(modal, 501);
        auto* list = Item<QListWidget>(modal, 801);
        EXPECT_EQ(modal->focusWidget(), address) << "focus on the first field";

        // Escape and the close box both reach the handler as Cancel, recorded as "2:0" each time.
        // The handler does not end the dialog for it, so the dialog has to stay visible and modal.
        QTest::keyClick(modal->focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(modal->isVisible());
        modal->windowHandle()->close(); // the close box
        EXPECT_TRUE(modal->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), modal);

        // The two typed letters give two "701:768" entries. The SetItemText that follows must add
        // none, as only the user's changes are reported.
        QTest::keyClicks(address, "ab");
        SetItemText(AsWindow(modal), 701, "typed by the program");
        AddListEntry(AsWindow(modal), 501, "Ashford");
        AddListEntry(AsWindow(modal), 501, "Brook");
        // Filling the box reports nothing; the Down key picks an entry as the user would and gives
        // the single "501:1".
        QTest::keyClick(city, Qt::Key_Down);
        for (const char* street : {"1 Elm St", "2 Oak Ave", "3 Ash Rd"})
            AddListEntry(AsWindow(modal), 801, street);
        // Selecting row 0 from the program is silent. The click then goes to row 1, so the
        // selection really changes and "801:1" is heard once.
        SelectListEntry(AsWindow(modal), 801, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        EXPECT_EQ(GetListSelection(AsWindow(modal), 801), 1);

        // What the double click adds is moved out of the record, so the exact list checked at the
        // end holds only the other steps, and the double click is checked on its own.
        size_t before = gHeard.size();
        QTest::mouseDClick(Item<QPushButton>(modal, 3), Qt::LeftButton);
        doubleClick.assign(gHeard.begin() + long(before), gHeard.end());
        gHeard.resize(before);

        // Enter in a field (not on the button the double click focused)
        // presses the default button.
        city->setFocus(Qt::OtherFocusReason);
        // Enter arrives as "1:0", for which the handler ends the dialog with 42.
        QTest::keyClick(city, Qt::Key_Return);
    });
    EXPECT_EQ(result, 42);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"init", "2:0", "2:0", "701:768", "701:768", "501:1",
                                                "801:1", "1:0"}));
    // A double click is heard as something other than a plain click.
    EXPECT_NE(std::find(doubleClick.begin(), doubleClick.end(), "3:5"), doubleClick.end());
}

TEST(PdlgDialog, FieldTextsAreCutToTheirLimitAndNumbersReadStrictly) {
    RunHouseDialog([](QWidget* modal) {
        Window dialog = AsWindow(modal);
        struct TextCase {
            const char* text;
            int size;
            const char* expected;
        };
        // The size includes the terminator, so 16 leaves room for 15 bytes. In "Z\xC3\xBCrich" the
        // second letter takes two bytes: a size of 3 leaves room for only one of them and the text
        // ends at "Z", while 4 holds both.
        const TextCase texts[] = {
            {"Springfield", 16, "Springfield"},
            {"ABCDEFGHIJKLMNOP", 16, "ABCDEFGHIJKLMNO"}, // 16 counts the terminator
            {"Z\xC3\xBCrich", 3, "Z"},                   // never half of the "ü"
            {"Z\xC3\xBCrich", 4, "Z\xC3\xBC"},
            {"Z\xFCrich", 16, "Z\xFCrich"}, // Latin-1 bytes come back as they went in
            {"anything", 1, ""},
        };
        for (const TextCase& c : texts) {
            SCOPED_TRACE(c.expected);
            for (int id : {701, 501, 705}) { // edit field, drop-down field, static
                SetItemText(dialog, id, c.text);
                // Filled beforehand so that a call that leaves the buffer untouched fails the
                // comparison, above all where the expected text is empty.
                char buf[64] = "garbage";
                EXPECT_EQ(GetItemText(dialog, id, buf, c.size), int(strlen(c.expected)));
                EXPECT_STREQ(buf, c.expected);
            }
        }
        // Once the user changes the field, its text is what it shows, as UTF-8.
        SetItemText(dialog, 701, "Z\xFCrich");
        // Moves the cursor behind the last letter, so the "!" is added at the end.
        QTest::keyClick(Item<QLineEdit>(modal, 701), Qt::Key_End);
        QTest::keyClicks(Item<QLineEdit>(modal, 701), "!");
        char buf[64];
        GetItemText(dialog, 701, buf, sizeof buf);
        // The single byte \xFC that the program set has become \xC3\xBC: the original bytes are
        // kept only until the user edits the field.
        EXPECT_STREQ(buf, "Z\xC3\xBCrich!");

        struct NumberCase {
            const char* text;
            bool isSigned;
            int expected;
        };
        // Blanks around a number and a plus sign are accepted, but any other stray character makes
        // the whole text read as 0, as does a value out of range. The number of digits is no limit
        // in itself: a long run of zeros before 12 still gives 12.
        const NumberCase numbers[] = {
            {"", true, 0},
            {"12abc", true, 0},
            {"two", true, 0},
            {"  42 ", true, 42},
            {"+7", true, 7},
            {"-7", true, -7},
            {"-7", false, 0},
            {"- 7", true, 0},
            {"2147483647", true, 2147483647},
            {"-2147483648", true, -2147483647 - 1},
            {"2147483648", true, 0},
            {"4294967295", false, -1}, // the unsigned value's bits
            {"4294967296", false, 0},
            {"000000000000000000012", true, 12},
            {"99999999999999999999", false, 0},
        };
        for (const NumberCase& c : numbers) {
            SCOPED_TRACE(c.text);
            SetItemText(dialog, 702, c.text);
            EXPECT_EQ(GetItemInt(dialog, 702, c.isSigned), c.expected);
        }
        struct ShowCase {
            long long value;
            bool isSigned;
            const char* shown;
        };
        // The value is cut to 32 bits and then shown as signed or unsigned. 3000000000 less
        // 4294967296 is -1294967296, and -1 without a sign is 4294967295.
        const ShowCase shows[] = {
            {-5, true, "-5"},
            {300, true, "300"},
            {4294967295LL, false, "4294967295"},
            {-1, false, "4294967295"},
            {3000000000LL, true, "-1294967296"},
        };
        for (const ShowCase& c : shows) {
            SetItemInt(dialog, 702, c.value, c.isSigned);
            char shown[32];
            GetItemText(dialog, 702, shown, sizeof shown);
            EXPECT_STREQ(shown, c.shown);
        }
        // No control has the id 999. The buffer still holds the text read earlier, so finding it
        // empty shows that it was cleared and not just left alone.
        EXPECT_EQ(GetItemText(dialog, 999, buf, sizeof buf), 0);
        EXPECT_STREQ(buf, "");
    });
}

TEST(PdlgDialog, ListEntriesKeepTheirOrderAndPrefixSearchWrapsRound) {
    RunHouseDialog([](QWidget* modal) {
        Window dialog = AsWindow(modal);
        const char* cities[] = {"Lake", "Lakeside", "Ashford", "lakeview", "M\xFCnster"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(AddListEntry(dialog, 501, cities[i]), i);
        EXPECT_EQ(ListEntryCount(dialog, 501), 5);
        EXPECT_EQ(Item<QComboBox>(modal, 501)->itemText(2), "Ashford") << "not sorted";
        // Filling the list neither selects an entry nor fills the field.
        EXPECT_EQ(GetListSelection(dialog, 501), -1);
        char buf[32];
        EXPECT_EQ(GetItemText(dialog, 501, buf, sizeof buf), 0);

        struct PrefixCase {
            int start;
            const char* prefix;
            int expected;
        };
        // The search ignores case, looks at the start entry first and goes on from the top after
        // the last one. From 1, "lake" matches "Lakeside" at once; from 4 it passes "M\xFCnster"
        // and wraps to 0. An empty prefix matches the start entry, and a start of 9, beyond the
        // list, still finds entry 1.
        const PrefixCase prefixes[] = {
            {1, "lake", 1}, {2, "LAKE", 3},  {4, "lake", 0}, {4, "lakes", 1}, {1, "ash", 2},
            {0, "zzz", -1}, {9, "LAKES", 1}, {1, "", 1},     {0, "m\xFC", 4}, {3, "Lakeview!", -1},
        };
        for (const PrefixCase& c : prefixes) {
            SCOPED_TRACE(std::string(c.prefix) + " from " + std::to_string(c.start));
            EXPECT_EQ(FindListEntryPrefix(dialog, 501, c.start, c.prefix), c.expected);
        }
        // Unlike the prefix search, this one heeds case and wants the whole text: "lake" matches
        // neither "Lake" nor the longer "lakeview".
        EXPECT_EQ(FindListEntryExact(dialog, 501, "lake"), -1);
        EXPECT_EQ(FindListEntryExact(dialog, 501, "lakeview"), 3);
        EXPECT_EQ(FindListEntryExact(dialog, 501, "M\xFCnster"), 4);

        // A selected entry fills the field with that entry's own bytes.
        EXPECT_TRUE(SelectListEntry(dialog, 501, 4));
        EXPECT_EQ(GetListSelection(dialog, 501), 4);
        GetItemText(dialog, 501, buf, sizeof buf);
        EXPECT_STREQ(buf, "M\xFCnster");
        // An index of -1 clears both selection and field and counts as success. With five entries
        // the last index is 4, so 5 is refused.
        EXPECT_TRUE(SelectListEntry(dialog, 501, -1));
        EXPECT_EQ(GetItemText(dialog, 501, buf, sizeof buf), 0);
        EXPECT_FALSE(SelectListEntry(dialog, 501, 5));
        // So does an entry the user picks.
        auto* combo = Item<QComboBox>(modal, 501);
        // Starts one above the last entry, so that a single Down lands on "M\xFCnster", whose byte
        // \xFC must come back unchanged.
        SelectListEntry(dialog, 501, 3);
        QTest::keyClick(combo, Qt::Key_Down);
        GetItemText(dialog, 501, buf, sizeof buf);
        EXPECT_STREQ(buf, "M\xFCnster");

        // A list box: nothing chosen until the user or the program chooses.
        for (const char* street : {"9 Elm St", "1 Oak Ave"})
            AddListEntry(dialog, 801, street);
        auto* list = Item<QListWidget>(modal, 801);
        EXPECT_EQ(list->item(0)->text(), "9 Elm St");
        list->setFocus();
        // Lets the focus change take effect before the selection is read, since gaining focus
        // alone must not choose an entry.
        QApplication::processEvents();
        EXPECT_EQ(GetListSelection(dialog, 801), -1);
        EXPECT_TRUE(SelectListEntry(dialog, 801, 1));
        EXPECT_EQ(GetListSelection(dialog, 801), 1);
        // Control 702 is an edit field, so there is no list to add to and the call gives -1
        // instead of an index.
        EXPECT_EQ(AddListEntry(dialog, 702, "not a list"), -1);
    });
}

} // namespace
