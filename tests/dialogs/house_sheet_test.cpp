// The house property sheet over the selected row of the house list, driven
// through its tabs, fields and buttons.
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "dialogs/dialogs.h"
#include "mainwin/app_state.h"
#include "resources/resource_ids.h"
#include "tests/support/domivale_fixture.h"
#include "tests/support/new_house.h"

namespace {

// Opens the property sheet on one house of a small listing and checks what OK, Apply and Cancel do
// to the record, the city tallies and the title. Each test selects a row first, since the sheet
// works on the selected house, and then queues a step that acts inside the sheet. The step has to
// be queued before the sheet is opened, because the opening call returns only after the sheet has
// closed. What the step saw is carried out through captured locals, and the records are compared
// as text afterwards.
constexpr int kHousePropertiesCommand = 113;

// Lake comes before Lakeside, whose name begins with Lake's; rows 2 and 3
// share an address; house 0 has a negative room count.
const char kListing[] = "3\nLake\nLakeside\nRiverton\n5\n"
                        "1 Shore Road,Lake,100,-1,2,Ann Smith,555-01\n"
                        "5 Dock Street,Lakeside,200,3,2,Bob Jones,555-02\n"
                        "9 Same Street,Riverton,300,2,1,Cy Moss,555-03\n"
                        "9 Same Street,Riverton,400,4,3,Di Wren,555-04\n"
                        "7 Gone Road,deleted,500,1,1,Ed Fox,555-05\n";

// Joins all seven fields into one string, so a single comparison shows a change in any of them.
// House 0 gives "1 Shore Road|Lake|100|-1|2|Ann Smith|555-01". The first field is wrapped in
// std::string because two C strings cannot be added.
std::string Describe(const House& house) {
    return std::string(house.address) + "|" + house.city + "|" + std::to_string(house.price) + "|" +
           std::to_string(house.bedrooms) + "|" + std::to_string(house.bathrooms) + "|" +
           house.agentName + "|" + house.agentPhone;
}

// Lists the house counts in city order, each followed by a blank; the expected strings need that
// last blank too. The listing above gives "1 1 2 ": one house in Lake, one in Lakeside, two in
// Riverton and the deleted one in none.
std::string Tallies() {
    std::string tallies;
    for (int i = 0; i < CityCount(); ++i)
        tallies += std::to_string(CityAt(i).houseCount) + " ";
    return tallies;
}

class HouseSheet : public DomivaleTest {
  protected:
    void SetUp() override {
        DomivaleTest::SetUp();
        LoadListing(kListing);
    }

    // Selects the house's row in its city's list.
    void SelectHouse(int house) {
        // The city comes first, because the house list has to show that city's houses before the
        // row can be clicked. The argument is the index of the house in the listing, not its row.
        ClickCity(HouseAt(house).city);
        ASSERT_TRUE(ClickHouseRow(house));
    }
};

TEST_F(HouseSheet, OkWithoutEditsLeavesTheHouseExactlyAsItWas) {
    struct Case {
        int house; // -1: a house of a city that no entry matches, just added
        const char* cityShown;
        const char* bedroomsShown;
    };
    const Case cases[] = {
        {0, "Lake", "-1"},    // not Lakeside, and not 4294967295
        {1, "Lakeside", "3"}, //
        {3, "Riverton", "4"}, // the second house at its address
        {-1, "Nowhere", "2"}, //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.house);
        int house = c.house;
        if (house >= 0) {
            SelectHouse(house);
        } else {
            // A new house shows in the list at once, whichever city it names.
            ClickCity("Lake");
            ASSERT_TRUE(AddHouse(NewHouse("8 New Road", "Nowhere", 50, 2, 1)));
            // A new house goes to the end of the records, so its index is known only after the
            // add.
            house = HouseCount() - 1;
            ASSERT_TRUE(ClickHouseRow(house));
        }
        // Taken after the add, so that the comparison below covers only what the sheet does.
        const std::string before = Describe(HouseAt(house));
        const std::string talliesBefore = Tallies();

        QString caption, cityShown, bedroomsShown;
        QStringList tabs;
        ModalScript script;
        // Capturing by reference is sound here: the step runs inside SendCommand, while these
        // locals are still alive.
        script.Then([&](QWidget* sheet) {
            caption = sheet->windowTitle();
            auto* tabWidget = sheet->findChild<QTabWidget*>();
            // Without a tab widget the loop does not run, and the empty list then fails the
            // comparison below instead of crashing the step.
            for (int i = 0; tabWidget != nullptr && i < tabWidget->count(); ++i)
                tabs << tabWidget->tabText(i);
            cityShown = FieldText(sheet, kCityField);
            bedroomsShown = FieldText(sheet, kBedroomsField);
            ClickButtonLabelled(sheet, "OK");
        });
        SendCommand(kHousePropertiesCommand);
        EXPECT_EQ(caption, "House Listing Properties");
        EXPECT_EQ(tabs, QStringList({"House Listing", "Listing Agent"}));
        EXPECT_EQ(cityShown, c.cityShown);
        EXPECT_EQ(bedroomsShown, c.bedroomsShown);
        EXPECT_EQ(Describe(HouseAt(house)), before);
        EXPECT_EQ(Tallies(), talliesBefore);
        // The sheet must leave the same house selected, also where two houses share an address.
        EXPECT_EQ(CurrentHouse(), house);
    }
}

TEST_F(HouseSheet, OkStoresTheEditsAndTheListShowsThem) {
    SelectHouse(1);
    ModalScript script;
    // The price goes from 200 to 300 and the bathrooms from 2 to -2; a negative count is accepted.
    script.Then([](QWidget* sheet) {
        TypeText(sheet, kPriceField, "300");
        TypeText(sheet, kBathroomsField, "-2");
        ClickButtonLabelled(sheet, "OK");
    });
    EXPECT_EQ(ShowHouseProperties(appState.mainWindow), 1);
    EXPECT_EQ(HouseAt(1).price, 300);
    EXPECT_EQ(HouseAt(1).bathrooms, -2);
    char cell[32] = "";
    // ListPositionOf turns the house's index into its row in the list. Column 2 holds the price,
    // which the list shows with a dollar sign while the record holds the bare number.
    GetListCellText(appState.houseList, ListPositionOf(1), 2, cell, sizeof cell);
    EXPECT_STREQ(cell, "$300");
}

TEST_F(HouseSheet, AChangeOfCityMovesTheTally) {
    SelectHouse(1);
    ModalScript script;
    script.Then([](QWidget* sheet) {
        TypeText(sheet, kCityField, "Riverton");
        ClickButtonLabelled(sheet, "OK");
    });
    SendCommand(kHousePropertiesCommand);
    EXPECT_STREQ(HouseAt(1).city, "Riverton");
    // From "1 1 2 ": Lakeside loses its only house and Riverton gains it.
    EXPECT_EQ(Tallies(), "1 0 3 ");
}

// Apply marks the change at once ("*" while the sheet is open); the Cancel
// that puts everything back takes the mark away again.
TEST_F(HouseSheet, CancelPutsBackWhatBothPagesShowedFirstEvenAfterApply) {
    for (bool apply : {true, false}) {
        SCOPED_TRACE(apply ? "Apply, then Cancel" : "Cancel");
        // Loaded anew for each round, so that both start from the same records with no unsaved
        // change.
        LoadListing(kListing);
        SelectHouse(0);
        const std::string before = Describe(HouseAt(0));
        const std::string talliesBefore = Tallies();
        std::string applied, talliesApplied, titleApplied;
        ModalScript script;
        script.Then([&](QWidget* sheet) {
            TypeText(sheet, kAddressField, "2 Shore Road");
            TypeText(sheet, kCityField, "Riverton");
            TypeText(sheet, kPriceField, "999");
            // The agent's fields are on the second page. Editing both pages shows that Cancel
            // restores the two together.
            ChooseTab(sheet, 1);
            TypeText(sheet, kAgentPhoneField, "555-99");
            if (apply) {
                ClickButtonLabelled(sheet, "Apply");
                // Read while the sheet is still open, since the Cancel below undoes what Apply
                // stored.
                applied = Describe(HouseAt(0));
                talliesApplied = Tallies();
                titleApplied = TitleText();
            }
            ClickButtonLabelled(sheet, "Cancel");
        });
        // The result tells whether anything was applied while the sheet was open, so it is 1 after
        // Apply even though Cancel closed the sheet.
        EXPECT_EQ(ShowHouseProperties(appState.mainWindow), apply ? 1 : 0);
        if (apply) {
            EXPECT_EQ(applied, "2 Shore Road|Riverton|999|-1|2|Ann Smith|555-99");
            // House 0 moved from Lake to Riverton, which turns "1 1 2 " into "0 1 3 ".
            EXPECT_EQ(talliesApplied, "0 1 3 ");
            EXPECT_EQ(titleApplied, "Domivale Sample*");
        }
        EXPECT_EQ(Describe(HouseAt(0)), before);
        EXPECT_EQ(Tallies(), talliesBefore);
        EXPECT_FALSE(HasUnsavedChanges());
        EXPECT_EQ(TitleText(), "Domivale Sample");
    }
}

TEST_F(HouseSheet, TheAgentPageAloneChangesOnlyTheAgent) {
    SelectHouse(2);
    const std::string before = Describe(HouseAt(2));
    ModalScript script;
    script.Then([](QWidget* sheet) {
        ChooseTab(sheet, 1);
        EXPECT_EQ(FieldText(sheet, kAgentNameField), "Cy Moss");
        TypeText(sheet, kAgentNameField, "Zed Ash");
        TypeText(sheet, kAgentPhoneField, "555-0123456789012"); // cut to 15
        ClickButtonLabelled(sheet, "OK");
    });
    SendCommand(kHousePropertiesCommand);
    // The 17 characters typed for the phone number are cut to the first 15. The five fields of the
    // house page stay as they were.
    EXPECT_EQ(Describe(HouseAt(2)), "9 Same Street|Riverton|300|2|1|Zed Ash|555-01234567890");
}

TEST_F(HouseSheet, OfTwoHousesAtOneAddressTheSelectedOneIsEdited) {
    for (int house : {3, 2}) {
        SCOPED_TRACE(house);
        // Undoes the 450 of the round before; without it the second round would find 450 in house
        // 3, where it expects 400.
        LoadListing(kListing);
        SelectHouse(house);
        ModalScript script;
        script.Then([](QWidget* sheet) {
            TypeText(sheet, kPriceField, "450");
            ClickButtonLabelled(sheet, "OK");
        });
        SendCommand(kHousePropertiesCommand);
        EXPECT_EQ(HouseAt(house).price, 450);
        // Houses 2 and 3 add up to 5, so 5 - house is the other one of the pair. It must keep its
        // own price: 300 for house 2, 400 for house 3.
        EXPECT_EQ(HouseAt(5 - house).price, 5 - house == 2 ? 300 : 400);
    }
}

TEST_F(HouseSheet, WithNoRowSelectedNothingOpens) {
    // The city is chosen so that the list has rows, which makes the missing selection the only
    // reason for the sheet to stay shut.
    ClickCity("Riverton");
    ClearHouseSelection();
    ASSERT_EQ(GetSelectedListRow(appState.houseList), -1);
    const std::string before = Describe(HouseAt(2)) + Describe(HouseAt(3));
    bool opened = false;
    ModalScript script;
    // Not expected to run. Should a sheet open after all, this step closes it, so the test fails
    // on the flag instead of waiting for ever.
    script.Then([&](QWidget* sheet) {
        opened = true;
        ClickButtonLabelled(sheet, "Cancel");
    });
    EXPECT_EQ(ShowHouseProperties(appState.mainWindow), 0);
    EXPECT_FALSE(opened);
    EXPECT_EQ(Describe(HouseAt(2)) + Describe(HouseAt(3)), before);
}

} // namespace
