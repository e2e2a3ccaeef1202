// Add City, Add House, Remove House and the About box, run from the menu
// commands and driven with real keys and clicks.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/dialogs.h"
#include "mainwin/app_state.h"
#include "platform/qt/qt_support.h"
#include "resources/resource_ids.h"
#include "tests/support/domivale_fixture.h"

namespace {

// Commands are sent by number, so these have to match the numbers the main window handles.
constexpr int kAddHouseCommand = 110;
constexpr int kRemoveHouseCommand = 111;
constexpr int kAddCityCommand = 112;
constexpr int kAboutCommand = 130;

using EditDialogs = DomivaleTest;

// Riverton's houses are rows 4 and 9.
const char kTwoCities[] = "2\nLakeside\nRiverton\n10\n"
                          "0 Shore Road,Lakeside,100,1,1,Ann,555-1\n"
                          "1 Shore Road,Lakeside,110,1,1,Ann,555-1\n"
                          "2 Shore Road,Lakeside,120,1,1,Ann,555-1\n"
                          "3 Shore Road,Lakeside,130,1,1,Ann,555-1\n"
                          "4 Elm Street,Riverton,140,2,1,Bob,555-2\n"
                          "5 Shore Road,Lakeside,150,1,1,Ann,555-1\n"
                          "6 Shore Road,Lakeside,160,1,1,Ann,555-1\n"
                          "7 Shore Road,Lakeside,170,1,1,Ann,555-1\n"
                          "8 Shore Road,Lakeside,180,1,1,Ann,555-1\n"
                          "9 Oak Avenue,Riverton,190,3,2,Bob,555-2\n";

// Each case starts from an empty listing, so OK must leave exactly one city and Cancel none. The
// step is queued before SendCommand, and the checks after it rely on that call returning only when
// the dialog has closed.
TEST_F(EditDialogs, AddCityAddsWhatWasTypedOnOkOnly) {
    struct Case {
        const char* typed;
        const char* button; // "OK", "Cancel" or "Return" (the default button)
        bool added;
        const char* stored;
    };
    const Case cases[] = {
        {"Riverton", "OK", true, "Riverton"},
        {"", "OK", true, ""},                                    // an empty name is a city too
        {"Abcdefghijklmnopqrst", "OK", true, "Abcdefghijklmno"}, // cut to 15
        {"Riverton", "Cancel", false, nullptr},
        {"Lakeside", "Return", true, "Lakeside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " / " + c.button);
        ResetListing();
        QString caption;
        ModalScript script;
        script.Then([&](QWidget* dialog) {
            caption = dialog->windowTitle();
            TypeText(dialog, kCityField, QString::fromUtf8(c.typed));
            // After TypeText the focus is in the city field, so Return is pressed there and has to
            // reach the default button from inside the field.
            if (std::strcmp(c.button, "Return") == 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            else
                ClickButton(dialog, std::strcmp(c.button, "OK") == 0 ? kOkButton : kCancelButton);
        });
        SendCommand(kAddCityCommand);
        EXPECT_EQ(caption, "Add a new city to the listing");
        // An ASSERT, because CityAt(0) below needs a city to be there.
        ASSERT_EQ(CityCount(), c.added ? 1 : 0);
        if (c.added) {
            EXPECT_STREQ(CityAt(0).name, c.stored);
            EXPECT_EQ(TreeItemCount(appState.cityTree), 2); // the root and the city
        }
        EXPECT_TRUE(script.Messages().isEmpty());
    }
}

// One listing serves all the cases, so each case adds its house after those of the cases before.
// The first finds 10 houses and fills row 10; the fourth finds 13 and fills row 13.
TEST_F(EditDialogs, AddHouseOffersTheCitiesAndReadsItsFieldsAsTyped) {
    // The text holds the number of cities, their names, the number of houses and one line for each
    // house. Lakeside becomes city 0, Riverton city 1, and the houses take rows 0 to 9.
    LoadListing(kTwoCities);
    const int lakesideBefore = CityAt(0).houseCount;
    const int rivertonBefore = CityAt(1).houseCount;

    struct Case {
        const char* address;
        const char* city;
        const char* price;
        const char* bedrooms;
        const char* bathrooms;
        // Null stands for the address that is too long to be kept whole: the first 63 of its 70
        // letters are expected instead.
        const char* storedAddress;
        int storedPrice, storedBedrooms, storedBathrooms;
        // How much each city's house count must grow. Both are 0 for a typed city that the listing
        // doesn't have.
        int lakesideGain, rivertonGain;
    };
    // The table of cases keeps a pointer into this string, so it has to outlive the loop and stay
    // unchanged.
    const std::string longAddress(70, 'a');
    const Case cases[] = {
        {"12 Elm Street", "Riverton", "950", "3", "2", "12 Elm Street", 950, 3, 2, 0, 1},
        // Blanks and tabs around a text or a number go; an empty number is 0.
        {" 1 Pine Road\t", "Lakeside", " 12\t", "", "-1", "1 Pine Road", 12, 0, -1, 1, 0},
        // A city typed that is in no list: the house belongs nowhere.
        {"2 Far Lane", "Nowhere", "", " 4", "", "2 Far Lane", 0, 4, 0, 0, 0},
        {longAddress.c_str(), "Riverton", "-7", "1", "1", nullptr, -7, 1, 1, 0, 1},
    };
    int lakesideExpected = lakesideBefore;
    int rivertonExpected = rivertonBefore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const int rows = HouseCount();
        QStringList choices;
        QString caption;
        ModalScript script;
        script.Then([&](QWidget* dialog) {
            caption = dialog->windowTitle();
            auto* combo = qobject_cast<QComboBox*>(DialogControl(dialog, kCityField));
            // If the control were no drop-down, the choices would stay empty and the comparison
            // after the dialog would fail, without a null pointer being used here.
            for (int i = 0; combo != nullptr && i < combo->count(); ++i)
                choices << combo->itemText(i);
            TypeText(dialog, kAddressField, QString::fromUtf8(c.address));
            TypeText(dialog, kCityField, QString::fromUtf8(c.city));
            TypeText(dialog, kPriceField, QString::fromUtf8(c.price));
            TypeText(dialog, kBedroomsField, QString::fromUtf8(c.bedrooms));
            TypeText(dialog, kBathroomsField, QString::fromUtf8(c.bathrooms));
            ClickButton(dialog, kOkButton);
        });
        SendCommand(kAddHouseCommand);
        EXPECT_EQ(caption, "Add a House to the Listings");
        // The same two cities are expected in every case, also in the one after "Nowhere" was
        // typed: a city typed for a house doesn't join the list.
        EXPECT_EQ(choices, QStringList({"Lakeside", "Riverton"}));
        ASSERT_EQ(HouseCount(), rows + 1);
        // Houses are appended, so the count from before the dialog is the row of the new one.
        const House& house = HouseAt(rows);
        const std::string stored = c.storedAddress ? c.storedAddress : longAddress.substr(0, 63);
        EXPECT_EQ(house.address, stored);
        // The city is stored as typed even when no such city exists; only the counts below show
        // that the house belongs to none.
        EXPECT_STREQ(house.city, c.city);
        EXPECT_EQ(house.price, c.storedPrice);
        EXPECT_EQ(house.bedrooms, c.storedBedrooms);
        EXPECT_EQ(house.bathrooms, c.storedBathrooms);
        EXPECT_STREQ(house.agentName, "");
        // The totals run on through the cases. Riverton gains 1, 0, 0 and 1, so from its 2 houses
        // it ends at 4; Lakeside gains one, in the second case.
        lakesideExpected += c.lakesideGain;
        rivertonExpected += c.rivertonGain;
        EXPECT_EQ(CityAt(0).houseCount, lakesideExpected);
        EXPECT_EQ(CityAt(1).houseCount, rivertonExpected);
    }
}

// Covers the other way to fill the city field: picking with the arrow keys instead of typing. The
// entries follow the order of the listing, so the second is Riverton.
TEST_F(EditDialogs, AddHouseTakesACityChosenFromItsList) {
    LoadListing(kTwoCities);
    ModalScript script;
    script.Then([](QWidget* dialog) {
        TypeText(dialog, kAddressField, "3 Hill Road");
        auto* combo = qobject_cast<QComboBox*>(DialogControl(dialog, kCityField));
        combo->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(combo, Qt::Key_Down); // to the first entry
        QTest::keyClick(combo, Qt::Key_Down); // to the second
        ClickButton(dialog, kOkButton);
    });
    SendCommand(kAddHouseCommand);
    // Ten loaded houses and the new one, which is therefore row 10.
    ASSERT_EQ(HouseCount(), 11);
    EXPECT_STREQ(HouseAt(10).city, "Riverton");
}

TEST_F(EditDialogs, AddHouseCancelledAddsNothing) {
    LoadListing(kTwoCities);
    ModalScript script;
    script.Then([](QWidget* dialog) {
        TypeText(dialog, kAddressField, "3 Hill Road");
        TypeText(dialog, kCityField, "Riverton");
        ClickButton(dialog, kCancelButton);
    });
    SendCommand(kAddHouseCommand);
    EXPECT_EQ(HouseCount(), 10);
    EXPECT_EQ(CityAt(1).houseCount, 2);
    // No city is selected after loading, so the house list is empty, and a cancelled dialog must
    // leave it so.
    EXPECT_EQ(ListRowCount(appState.houseList), 0);
}

// Removing a house writes "deleted" over its city and lowers the count of that city, but the house
// keeps its place in the table. The later rows therefore keep their numbers, which the list's row
// tags refer to.
TEST_F(EditDialogs, RemoveHouseTombstonesTheChosenHouseOfTheSelectedCity) {
    struct Case {
        int chosen; // -1: nothing chosen
        bool ok;
        int tombstoned; // -1: none
    };
    const Case cases[] = {
        {1, true, 9},   // the second entry is row 9
        {0, true, 4},   //
        {-1, true, -1}, // OK with nothing chosen
        {1, false, -1}, // Cancel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chosen) + (c.ok ? " OK" : " Cancel"));
        // Loading again in every case brings back the house that the case before may have removed.
        LoadListing(kTwoCities);
        // The dialog offers the houses of the city selected in the tree, so the city has to be
        // clicked before the command is sent.
        ClickCity("Riverton");
        ASSERT_EQ(SelectedCity(), 1);
        ASSERT_EQ(ListRowCount(appState.houseList), 2);

        QStringList entries;
        QString caption;
        ModalScript script;
        script.Then([&](QWidget* dialog) {
            caption = dialog->windowTitle();
            auto* list = qobject_cast<QListWidget*>(DialogControl(dialog, kRemoveHouseList));
            // The entries are copied while the dialog is open, before any choice, so all cases
            // must see both houses.
            for (int i = 0; list != nullptr && i < list->count(); ++i)
                entries << list->item(i)->text();
            if (c.chosen >= 0)
                ChooseListEntry(dialog, kRemoveHouseList, c.chosen);
            ClickButton(dialog, c.ok ? kOkButton : kCancelButton);
        });
        SendCommand(kRemoveHouseCommand);
        EXPECT_EQ(caption, "Remove a house from the listing");
        EXPECT_EQ(entries, QStringList({"4 Elm Street", "9 Oak Avenue"}));

        // With entry 1 chosen and OK pressed, row 9 reads "deleted" and row 4 still "Riverton".
        // The city's count drops from 2 to 1, while the table still has 10 rows.
        EXPECT_STREQ(HouseAt(4).city, c.tombstoned == 4 ? "deleted" : "Riverton");
        EXPECT_STREQ(HouseAt(9).city, c.tombstoned == 9 ? "deleted" : "Riverton");
        const bool removed = c.tombstoned >= 0;
        EXPECT_EQ(CityAt(1).houseCount, removed ? 1 : 2);
        EXPECT_EQ(HouseCount(), 10);
        ASSERT_EQ(ListRowCount(appState.houseList), removed ? 1 : 2);
        if (removed) {
            // The one row left in the list must be the other house: tag 4 after 9 was removed, tag
            // 9 after 4.
            EXPECT_EQ(ListRowTag(appState.houseList, 0), c.tombstoned == 9 ? 4 : 9);
        }
    }
}

// Remove House opens on the house of the list's selected row, so that Enter
// removes it; with no row selected nothing is chosen, the first entry has
// the focus mark, and Enter changes nothing. Delete opens it only over a
// selected row.
TEST_F(EditDialogs, RemoveHouseOpensWithTheSelectedRowsHouseChosen) {
    struct Case {
        int selectedHouse; // -1: no row selected
        bool byDelete;     // the Delete key rather than the menu command
        int chosen;        // the entry chosen when the dialog opens
    };
    // House 9 is the second of Riverton's houses and so entry 1; house 4 is the first and so entry
    // 0. The last case repeats the first one through the Delete key.
    const Case cases[] = {{9, false, 1}, {4, false, 0}, {-1, false, -1}, {9, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selectedHouse) + (c.byDelete ? " Delete" : " menu"));
        LoadListing(kTwoCities);
        ClickCity("Riverton");
        if (c.selectedHouse >= 0)
            ASSERT_TRUE(ClickHouseRow(c.selectedHouse));
        else
            ClearHouseSelection();

        // The value -2 is neither a row nor the -1 for nothing chosen, so a step that never ran
        // cannot pass the checks.
        int chosen = -2, current = -2;
        bool focused = false;
        ModalScript script;
        script.Then([&](QWidget* dialog) {
            auto* list = qobject_cast<QListWidget*>(DialogControl(dialog, kRemoveHouseList));
            ASSERT_NE(list, nullptr);
            const QList<QListWidgetItem*> selected = list->selectedItems();
            chosen = selected.isEmpty() ? -1 : list->row(selected.front());
            // The current entry is read only once the list has the focus. With no row selected it
            // must then be 0, although the chosen entry is -1.
            ASSERT_TRUE(QTest::qWaitFor([list] { return list->hasFocus(); }));
            focused = true;
            current = list->currentRow();
            // Enter goes to the list itself, not to the OK button, so it has to act on the dialog
            // from there.
            QTest::keyClick(list, Qt::Key_Return);
        });
        if (c.byDelete) {
            // The key is meant for the list view in an active window, so the frame is activated
            // and waited for before the key is sent.
            Frame()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
            QTest::keyClick(ShownListView(), Qt::Key_Delete);
        } else {
            SendCommand(kRemoveHouseCommand);
        }
        EXPECT_EQ(script.Modals(), QStringList({"Remove a house from the listing"}));
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_TRUE(focused);
        EXPECT_EQ(current, c.chosen >= 0 ? c.chosen : 0);
        // With -1 as the selected house neither row matches, so both must still read "Riverton"
        // after Enter.
        for (int house : {4, 9})
            EXPECT_STREQ(HouseAt(house).city, house == c.selectedHouse ? "deleted" : "Riverton");
    }

    // Delete over no selected row opens nothing.
    LoadListing(kTwoCities);
    ClickCity("Riverton");
    ClearHouseSelection();
    ModalScript script;
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    QTest::keyClick(ShownListView(), Qt::Key_Delete); // a dialog would run inside this call
    EXPECT_TRUE(script.Modals().isEmpty());
}

// Alt and a label's underlined letter move the focus to the field after
// the label; a screen reader names the field by the label.
TEST_F(EditDialogs, LabelLettersMoveTheFocusToTheirFields) {
    struct Letter {
        Qt::Key key;
        int field;
        const char* name;
    };
    // No letter leads to the same field as the one before it, so a letter that does nothing leaves
    // the focus on a wrong field and fails.
    const Letter letters[] = {{Qt::Key_P, kPriceField, "Price:"},
                              {Qt::Key_A, kAddressField, "Address:"},
                              {Qt::Key_T, kBathroomsField, "Bathrooms:"},
                              {Qt::Key_C, kCityField, "City:"},
                              {Qt::Key_B, kBedroomsField, "Bedrooms:"}};
    // Checks inside a step count only if the step runs, so the letters are counted and all five
    // are required at the end.
    int pressed = 0;
    ModalScript script;
    script.Then([&](QWidget* dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        for (const Letter& letter : letters) {
            QTest::keyClick(QApplication::focusWidget(), letter.key, Qt::AltModifier);
            QWidget* field = DialogControl(dialog, letter.field);
            QWidget* focus = QApplication::focusWidget();
            // An editable drop-down may hold the focus in its inner edit field, so a focused child
            // of the field is accepted too.
            EXPECT_TRUE(focus == field || field->isAncestorOf(focus)) << letter.name;
            EXPECT_EQ(field->accessibleName(), letter.name);
            ++pressed;
        }
        ClickButton(dialog, kCancelButton);
    });
    SendCommand(kAddHouseCommand);
    EXPECT_EQ(pressed, 5);
}

// With no city selected the list has to be empty, and OK on the empty list must mark no house in
// any row as deleted. The count starts at -1, so the expected 0 can come only from the dialog.
TEST_F(EditDialogs, RemoveHouseWithNoCitySelectedListsNothing) {
    LoadListing(kTwoCities);
    int entries = -1;
    ModalScript script;
    script.Then([&](QWidget* dialog) {
        entries = qobject_cast<QListWidget*>(DialogControl(dialog, kRemoveHouseList))->count();
        ClickButton(dialog, kOkButton);
    });
    SendCommand(kRemoveHouseCommand);
    EXPECT_EQ(entries, 0);
    for (int row = 0; row < HouseCount(); ++row)
        EXPECT_STRNE(HouseAt(row).city, "deleted");
}

// Runs the dialog directly instead of through the menu command, because its result is checked as
// well: 1, the value for OK, where the edit dialogs give 0 when cancelled.
TEST_F(EditDialogs, AboutBoxClosesOnlyWithOk) {
    QStringList lines;
    QString caption;
    bool openAfterEscape = false;
    ModalScript script;
    script.Then([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
        for (QLabel* label : labels)
            lines << label->text();
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->close(); // the close box
        // Pending events are handled before visibility is read, so a close that was merely posted
        // would show here.
        QApplication::processEvents();
        openAfterEscape = dialog->isVisible();
        ClickButton(dialog, kOkButton);
    });
    const long result =
        RunDialog(appState.instance, kAboutDialog, appState.mainWindow, AboutDlgProc);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(caption, "About Domivale Sample");
    // An ASSERT, because the first line is read by index below.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Domivale Sample version 1.0");
}

TEST_F(EditDialogs, EscapeEndsTheEditDialogsAsCancel) {
    for (int dialogId : {kAddCityDialog, kAddHouseDialog, kRemoveHouseDialog}) {
        SCOPED_TRACE(dialogId);
        // Each dialog number needs its own procedure; a dialog added to the loop needs a branch
        // here too, or it would get RemoveHouseDlgProc.
        MessageProc proc = dialogId == kAddCityDialog    ? AddCityDlgProc
                           : dialogId == kAddHouseDialog ? AddHouseDlgProc
                                                         : RemoveHouseDlgProc;
        ModalScript script;
        script.Then([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        EXPECT_EQ(RunDialog(appState.instance, dialogId, appState.mainWindow, proc), 0);
    }
    // The counts are read after all three dialogs, so zero cities and zero houses mean that none
    // of them added anything on Escape.
    EXPECT_EQ(CityCount(), 0);
    EXPECT_EQ(HouseCount(), 0);
}

} // namespace
