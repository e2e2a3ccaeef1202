// What the user types into Add City, Add House and the property sheet is
// checked against what a listing file can carry: refused where it is typed,
// with the field's text selected, or stored trimmed.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "dialogs/dialogs.h"
#include "listing/listing_file.h"
#include "mainwin/app_state.h"
#include "resources/resource_ids.h"
#include "tests/support/domivale_fixture.h"
#include "tests/support/new_house.h"

namespace {

// Types text into the two Add dialogs and the property sheet and checks whether it is refused,
// trimmed, cut or left alone. A queued step does the typing and pressing while the command runs
// the dialog, and notes what can be seen only while the dialog is open, such as focus, selection
// and page. After the command returns, the test compares the messages, the stored record and the
// composed listing. Each test begins with the two houses below, and house 0 in Riverton is the one
// the sheet edits in the table of refusals.
const char kListing[] = "2\nRiverton\nLakeside\n2\n"
                        "12 Elm Street,Riverton,950,3,2,Ann Smith,555-01\n"
                        "4 Oak Avenue,Lakeside,875,2,1,Bob Jones,555-02\n";

// The whole listing as the text a save would write, so one comparison covers all cities and
// houses. It is copied by its length, not up to a terminator.
std::string Composed() {
    const ListingText text = GetDataBufferAndSize();
    return std::string(text.data.get(), text.length);
}

// HousePage and AgentPage are the two tabs of one sheet, at index 0 and 1.
enum class Where { AddCity, AddHouse, HousePage, AgentPage };
// The ways to leave a field that set off its check. They matter for the sheet only; the Add
// dialogs get OK whatever the case says.
enum class Press { Ok, Apply, OtherPage, CtrlTab, CtrlShiftTab };

// The city field can be a drop-down, whose text lives in an inner line edit. The result is null
// for a drop-down that cannot be edited and for any other kind of control.
QLineEdit* EditOf(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(control);
}

// A field's text in the record the dialog wrote (or would have written).
std::string Stored(Where where, int field) {
    // A city just added is the last one.
    if (where == Where::AddCity)
        return CityAt(CityCount() - 1).name;
    // Add House appends its record, while the sheet cases edit house 0.
    const House& house = HouseAt(where == Where::AddHouse ? HouseCount() - 1 : 0);
    switch (field) {
    case kAddressField:
        return house.address;
    case kCityField:
        return house.city;
    case kPriceField:
        // Numbers come back as text, so " +3 " is expected as "3" and an empty price as "0".
        return std::to_string(house.price);
    case kBedroomsField:
        return std::to_string(house.bedrooms);
    case kBathroomsField:
        return std::to_string(house.bathrooms);
    case kAgentNameField:
        return house.agentName;
    case kAgentPhoneField:
        return house.agentPhone;
    default:
        // No case expects this text, so a field missing from the switch fails its comparison.
        return "?";
    }
}

class TypedInput : public DomivaleTest {
  protected:
    void SetUp() override {
        DomivaleTest::SetUp();
        LoadListing(kListing);
    }
};

TEST_F(TypedInput, FieldsRefuseWhatTheFileCannotCarryAndTrimTheRest) {
    struct Case {
        Where where;
        int field;
        const char* typed;
        Press press;
        const char* message; // null: accepted
        const char* stored;  // accepted: what the record holds
    };
    // The price rows sit on the limits of a 32-bit int: 2147483648 is one too many and is refused,
    // -2147483648 is the lowest value and is stored. The reserved city name is matched after
    // trimming and by case, so " deleted" is refused and "Deleted" is kept. An empty city passes
    // in Add City but not in Add House.
    const Case cases[] = {
        {Where::AddCity, kCityField, "New York", Press::Ok, "The city must be one word.", nullptr},
        {Where::AddCity, kCityField, "Lake,side", Press::Ok, "The city cannot hold a comma.",
         nullptr},
        {Where::AddCity, kCityField, "\tHilltop ", Press::Ok, nullptr, "Hilltop"},
        {Where::AddCity, kCityField, "", Press::Ok, nullptr, ""}, // reads back as it is
        {Where::AddCity, kCityField, " deleted", Press::Ok,
         "deleted is reserved: choose another city name.", nullptr},
        {Where::AddCity, kCityField, "Deleted", Press::Ok, nullptr, "Deleted"},
        {Where::AddHouse, kCityField, "deleted", Press::Ok,
         "deleted is reserved: choose another city name.", nullptr},
        {Where::HousePage, kCityField, "deleted ", Press::Apply,
         "deleted is reserved: choose another city name.", nullptr},
        {Where::AddHouse, kAddressField, "3 Elm, Apt 2", Press::Ok,
         "The address cannot hold a comma.", nullptr},
        {Where::AddHouse, kAddressField, " \t ", Press::Ok, "The address cannot be empty.",
         nullptr},
        {Where::AddHouse, kAddressField, " 3 Elm Street\t", Press::Ok, nullptr, "3 Elm Street"},
        {Where::AddHouse, kCityField, "New York", Press::Ok, "The city must be one word.", nullptr},
        {Where::AddHouse, kCityField, "Lake,side", Press::Ok, "The city cannot hold a comma.",
         nullptr},
        {Where::AddHouse, kCityField, "", Press::Ok, "The city cannot be empty.", nullptr},
        {Where::AddHouse, kPriceField, "$250,000", Press::Ok, "The price must be a whole number.",
         nullptr},
        {Where::AddHouse, kPriceField, "12abc", Press::Ok, "The price must be a whole number.",
         nullptr},
        {Where::AddHouse, kPriceField, "2147483648", Press::Ok, "The price must be a whole number.",
         nullptr},
        {Where::AddHouse, kPriceField, "-2147483648", Press::Ok, nullptr, "-2147483648"},
        {Where::AddHouse, kPriceField, "", Press::Ok, nullptr, "0"},
        {Where::AddHouse, kBedroomsField, "two", Press::Ok,
         "The number of bedrooms must be a whole number.", nullptr},
        {Where::AddHouse, kBathroomsField, "1.5", Press::Ok,
         "The number of bathrooms must be a whole number.", nullptr},
        {Where::AddHouse, kBathroomsField, " +3 ", Press::Ok, nullptr, "3"},
        {Where::HousePage, kAddressField, "12 Elm, Rear", Press::Ok,
         "The address cannot hold a comma.", nullptr},
        {Where::HousePage, kAddressField, "", Press::Apply, "The address cannot be empty.",
         nullptr},
        {Where::HousePage, kCityField, "New York", Press::OtherPage, "The city must be one word.",
         nullptr},
        {Where::HousePage, kCityField, "New York", Press::CtrlTab, "The city must be one word.",
         nullptr},
        {Where::HousePage, kPriceField, "12abc", Press::CtrlShiftTab,
         "The price must be a whole number.", nullptr},
        {Where::AgentPage, kAgentPhoneField, "555 0101", Press::CtrlShiftTab,
         "The phone number must be one word.", nullptr},
        {Where::HousePage, kBedroomsField, "x", Press::Apply,
         "The number of bedrooms must be a whole number.", nullptr},
        {Where::HousePage, kPriceField, " 300 ", Press::Apply, nullptr, "300"},
        {Where::AgentPage, kAgentNameField, "Smith, Ann", Press::Ok,
         "The agent's name cannot hold a comma.", nullptr},
        {Where::AgentPage, kAgentNameField, "", Press::Ok, "A phone number needs an agent's name.",
         nullptr},
        {Where::AgentPage, kAgentPhoneField, "555 0101", Press::OtherPage,
         "The phone number must be one word.", nullptr},
        {Where::AgentPage, kAgentPhoneField, "555,01", Press::Apply,
         "The phone number cannot hold a comma.", nullptr},
        {Where::AgentPage, kAgentNameField, " Ann Lee ", Press::Ok, nullptr, "Ann Lee"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " \"" + c.typed + "\"");
        // Accepted cases change the records and mark the listing as unsaved; loading it again
        // keeps the cases independent of their order.
        LoadListing(kListing);
        const bool sheet = c.where == Where::HousePage || c.where == Where::AgentPage;
        const int page = c.where == Where::AgentPage ? 1 : 0;
        if (sheet) {
            // The sheet opens only for a selected row, and house 0 is listed under Riverton.
            ClickCity("Riverton");
            ASSERT_TRUE(ClickHouseRow(0));
        }
        const std::string before = Composed();

        QWidget* shown = nullptr; // compared only: gone once the command returns
        bool focusedAndSelected = false;
        int pageAfter = -1;
        ModalScript script;
        script.Then([&](QWidget* dialog) {
            shown = dialog;
            if (sheet && page == 1)
                ChooseTab(dialog, 1);
            // Add House needs an address and a city. Good values go in first, so that the field
            // under test, typed over them next, is the only possible reason for a refusal.
            if (c.where == Where::AddHouse) {
                TypeText(dialog, kAddressField, "1 Test Road");
                TypeText(dialog, kCityField, "Riverton");
            }
            TypeText(dialog, c.field, QString::fromUtf8(c.typed));
            // The sheet's buttons are found by label, those of the Add dialogs by id. With two
            // pages, Ctrl+Tab and Ctrl+Shift+Tab both aim at the other page, so either one has to
            // pass the check of the page being left.
            if (!sheet)
                ClickButton(dialog, kOkButton);
            else if (c.press == Press::Ok)
                ClickButtonLabelled(dialog, "OK");
            else if (c.press == Press::Apply)
                ClickButtonLabelled(dialog, "Apply");
            else if (c.press == Press::CtrlTab || c.press == Press::CtrlShiftTab)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                                c.press == Press::CtrlTab
                                    ? Qt::ControlModifier
                                    : Qt::ControlModifier | Qt::ShiftModifier);
            else
                ChooseTab(dialog, 1 - page);
            // Looked at before Cancel below, because focus and selection are gone once the dialog
            // closes.
            if (dialog->isVisible() && c.message != nullptr) {
                // Refused: the field has the focus with all its text selected.
                const int failing = c.field == kAgentNameField || c.field == kAgentPhoneField
                                        ? (c.typed[0] == '\0' ? kAgentNameField : c.field)
                                        : c.field;
                // A drop-down keeps the focus itself, for its field.
                QWidget* control = DialogControl(dialog, failing);
                QLineEdit* edit = EditOf(control);
                // Focus may arrive a little later, hence the wait of up to one second. For an
                // emptied field the selected text and the text are both empty, so the comparison
                // holds there as well.
                focusedAndSelected = edit != nullptr &&
                                     QTest::qWaitFor(
                                         [control, edit] {
                                             return QApplication::focusWidget() == edit ||
                                                    QApplication::focusWidget() == control;
                                         },
                                         1000) &&
                                     edit->selectedText() == edit->text();
                // The Add dialogs have no tabs and leave pageAfter at -1, which is checked for the
                // sheet only.
                if (auto* tabs = dialog->findChild<QTabWidget*>())
                    pageAfter = tabs->currentIndex();
            }
            // An accepted OK has already closed the dialog. In the other cases the step must close
            // it itself, or SendCommand would not return: Cancel drops refused text, and OK after
            // an accepted Apply has nothing more to store.
            if (!dialog->isVisible())
                return;
            if (c.message != nullptr)
                ClickButtonLabelled(dialog, "Cancel");
            else
                ClickButtonLabelled(dialog, "OK");
        });
        SendCommand(c.where == Where::AddCity    ? kCmdAddCity
                    : c.where == Where::AddHouse ? kCmdAddHouse
                                                 : kCmdHouseProperties);
        // If the step never ran, the values it should have noted are still their defaults and the
        // checks below would mean nothing.
        ASSERT_EQ(script.StepsLeft(), 0) << "no dialog opened";
        if (c.message != nullptr) {
            EXPECT_EQ(script.Messages(), QStringList({QString::fromUtf8(c.message)}));
            // Guards the two reads of element 0 that follow.
            ASSERT_EQ(script.MessageOwners().size(), 1);
            EXPECT_EQ(script.MessageOwners()[0], shown); // over the dialog
            EXPECT_EQ(script.MessageIcons()[0], static_cast<int>(QMessageBox::Warning));
            EXPECT_TRUE(focusedAndSelected);
            if (sheet) {
                EXPECT_EQ(pageAfter, page); // the page stayed
            }
            EXPECT_EQ(Composed(), before); // nothing changed
            EXPECT_FALSE(HasUnsavedChanges());
        } else {
            EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('\n').toStdString();
            EXPECT_EQ(Stored(c.where, c.field), c.stored);
            EXPECT_TRUE(HasUnsavedChanges());
        }
    }
}

// Typing stops where the record's field ends, never inside a UTF-8
// character.
TEST_F(TypedInput, FieldsTakeNoMoreBytesThanTheirRecords) {
    struct Case {
        int command;
        int field;
        QString typed;
        QString shown;
    };
    const QString e = QString::fromUtf8("\xc3\xa9"); // two bytes in UTF-8
    // The city field holds 15 bytes. Nine accented letters need 18: seven take 14, the eighth
    // would reach 16 and is turned away, and the "x" still fits as byte 15. With "x" in front, 1 +
    // 14 fills the field exactly. The address stops at 63 bytes, and the price at 11, just enough
    // for "-2147483648".
    const Case cases[] = {
        {kCmdAddCity, kCityField, "Abcdefghijklmnopqrst", "Abcdefghijklmno"},
        {kCmdAddCity, kCityField, e.repeated(9) + "x", e.repeated(7) + "x"},
        {kCmdAddHouse, kAddressField, QString(70, 'a'), QString(63, 'a')},
        {kCmdAddHouse, kCityField, "x" + e.repeated(8), "x" + e.repeated(7)},
        {kCmdAddHouse, kPriceField, "1234567890123", "12345678901"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QString shown;
        ModalScript script;
        script.Then([&](QWidget* dialog) {
            // Empties the field first, so that text it opened with does not use up part of the
            // limit.
            TypeText(dialog, c.field, "");
            // One key a character, accented letters too.
            QLineEdit* edit = EditOf(DialogControl(dialog, c.field));
            // Sent one by one, so that a refused character does not stop a shorter one after it.
            // The loop goes by UTF-16 unit, which is enough for the letters used here; a character
            // made of two units would be split.
            for (QChar ch : c.typed)
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
            // Read before Cancel, which closes the dialog without checking or storing the cut
            // text.
            shown = FieldText(dialog, c.field);
            ClickButton(dialog, kCancelButton);
        });
        SendCommand(c.command);
        EXPECT_EQ(shown, c.shown);
    }
}

// A one-line field holds one line: a line break pasted into it (which the
// file would read as the end of the house) becomes a blank.
TEST_F(TypedInput, PastedLineBreaksBecomeBlanks) {
    QString address;
    ModalScript script;
    script.Then([&address](QWidget* dialog) {
        // The address has a bare line feed and the city a CR LF pair. For the city only the
        // refusal is checked, not how many blanks the pair turns into.
        for (const auto& [field, text] :
             {std::pair{kAddressField, "12 Elm\nStreet"}, std::pair{kCityField, "New\r\nYork"}}) {
            QLineEdit* edit = EditOf(DialogControl(dialog, field));
            edit->setFocus();
            QApplication::clipboard()->setText(QString::fromUtf8(text));
            // Pasted with the real key, so the text takes the same way into the field as a user's
            // paste; setting it directly would pass that by.
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        }
        address = FieldText(dialog, kAddressField);
        ClickButton(dialog, kOkButton); // refused: the city is two words
        ClickButton(dialog, kCancelButton);
    });
    SendCommand(kCmdAddHouse);
    EXPECT_EQ(address, "12 Elm Street");
    EXPECT_EQ(script.Messages(), QStringList({"The city must be one word."}));
    // Still the two houses of the listing: neither the refused OK nor the Cancel added one.
    EXPECT_EQ(HouseCount(), 2);
}

// What a file gave a house is shown and kept as it is: only what the user
// types or edits is checked.
TEST_F(TypedInput, UntouchedFieldsPassAsTheyStand) {
    // As a file may give them: a city of two words, an address with blanks
    // around it.
    ClickCity("Riverton");
    // Added straight to the records, past the checks of the Add House dialog, which would trim
    // this address and refuse this city.
    ASSERT_TRUE(AddHouse(NewHouse(" 8 New Road ", "New York", 50, 2, 1)));
    // The add itself counts as an unsaved change. Clearing the mark here lets the last check speak
    // for the sheet's OK alone.
    MarkListingSaved();
    const int house = HouseCount() - 1;
    ASSERT_TRUE(ClickHouseRow(house));
    ModalScript script;
    script.Then([](QWidget* sheet) {
        // Changing the page runs the check of the house page, and OK then closes from the agent
        // page, so untouched text has to get past both.
        ChooseTab(sheet, 1);
        ClickButtonLabelled(sheet, "OK");
    });
    SendCommand(kCmdHouseProperties);
    EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('\n').toStdString();
    // The outer blanks are still there: a field that was not edited is not trimmed either.
    EXPECT_STREQ(HouseAt(house).address, " 8 New Road ");
    EXPECT_STREQ(HouseAt(house).city, "New York");
    EXPECT_FALSE(HasUnsavedChanges()); // an OK without edits changes nothing
}

} // namespace
