// The store's operations, their hooks, and the tally rule: after every
// operation each tally must equal a fresh recount of the table.
#include "listing_test_support.h"
#include "tests/support/new_house.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class StoreTest : public ListingTest {};

// A failed assert here leaves just this helper; the test that called it goes on with the failure
// recorded.
void AddHouseIn(const char* city, const char* address = "1 Elm Street") {
    ASSERT_TRUE(AddHouse(NewHouse(address, city, 100, 2, 1)));
}

std::vector<int> Rows(const CityHouses& houses) {
    // Copies the first count entries into a vector, which can be compared whole with an expected
    // list.
    return std::vector<int>(houses.rows, houses.rows + houses.count);
}

TEST_F(StoreTest, AddAndResetCallTheirHooksInOrder) {
    ASSERT_TRUE(AddCity("Riverton"));
    ASSERT_TRUE(AddCity("Springfieldtownship")); // cut to its field
    AddHouseIn("Riverton");
    AddHouseIn("Nowhere");
    SetSelectedCity(0);
    SetCurrentHouse(1);
    // City 0 is selected and its first house is row 0, hence "HouseRowRemoved(0,0)". The two
    // selecting calls before it leave no entry in the log.
    RemoveHouse(0);
    // One "Cleared" stands for the whole reset; cities and houses are not reported one by one.
    ResetListing();

    EXPECT_EQ(HookLog(),
              (Log{"CityAdded(0,Riverton)", "CityAdded(1,Springfieldtown)", "HouseAdded(0)",
                   "HouseAdded(1)", "HouseRowRemoved(0,0)", "Cleared"}));
    EXPECT_EQ(CityCount(), 0);
    EXPECT_EQ(HouseCount(), 0);
    EXPECT_EQ(SelectedCity(), -1);
    EXPECT_EQ(CurrentHouse(), -1);
}

TEST_F(StoreTest, AddHouseWritesEveryFieldAndTalliesTheFirstCityOfItsName) {
    AddCity("Riverton");
    AddCity("");
    AddCity("Riverton");
    // Rows come back into use after a reset with stale agents in them.
    HouseAt(0).agentName[0] = 'X';
    HouseAt(0).agentName[1] = '\0';
    // NewHouse leaves the agent empty, so the stale "X" must be overwritten. The largest price and
    // a negative bedroom count are stored as given.
    ASSERT_TRUE(AddHouse(NewHouse("12 Elm Street", "Riverton", INT32_MAX, -1, 3)));
    AddHouseIn("Nowhere"); // typed city: in the table, tallied nowhere
    AddHouseIn("");        // belongs to the city with the empty name

    const House& h = HouseAt(0);
    EXPECT_STREQ(h.address, "12 Elm Street");
    EXPECT_EQ(h.price, INT32_MAX);
    EXPECT_EQ(h.bedrooms, -1);
    EXPECT_EQ(h.bathrooms, 3);
    EXPECT_STREQ(h.agentName, "");
    EXPECT_STREQ(h.agentPhone, "");
    EXPECT_EQ(HouseCount(), 3);
    // The third city shares the first one's name and stays at 0, though it lists the same house
    // below.
    EXPECT_EQ(CurrentTallies(), (std::vector<int>{1, 1, 0}));
    // Either Riverton lists every Riverton house; no city lists Nowhere's.
    EXPECT_EQ(Rows(HousesOfCity(0)), std::vector<int>{0});
    EXPECT_EQ(Rows(HousesOfCity(2)), std::vector<int>{0});
    EXPECT_EQ(Rows(HousesOfCity(1)), std::vector<int>{2});
    // An index below zero or equal to the city count gives an empty list.
    EXPECT_EQ(HousesOfCity(-1).count, 0);
    EXPECT_EQ(HousesOfCity(3).count, 0);
}

TEST_F(StoreTest, RemoveHouseTombstonesTheKthHouseOfTheSelectedCity) {
    AddCity("Lakeside");
    AddCity("Riverton");
    // Riverton gets rows 3, 7 and 9, so a position among its houses never equals a row number and
    // the two cannot be mixed up.
    for (int row = 0; row < 10; ++row)
        AddHouseIn(row == 3 || row == 7 || row == 9 ? "Riverton" : "Lakeside",
                   ("House " + std::to_string(row)).c_str());
    SetSelectedCity(1);
    HookLog().clear();

    // Position 1 counts from zero within Riverton, which is row 7.
    RemoveHouse(1);

    EXPECT_STREQ(HouseAt(7).city, "deleted");
    EXPECT_STREQ(HouseAt(7).address, "House 7");
    EXPECT_STREQ(HouseAt(3).city, "Riverton");
    EXPECT_STREQ(HouseAt(9).city, "Riverton");
    // A tombstone keeps its row and address, so later rows do not move and the count stays at 10.
    // Riverton's tally falls from 3 to 2.
    EXPECT_EQ(HouseCount(), 10);
    EXPECT_EQ(CurrentTallies(), (std::vector<int>{7, 2}));
    EXPECT_EQ(HookLog(), Log{"HouseRowRemoved(1,7)"});
}

TEST_F(StoreTest, RemoveHouseWithNothingToRemoveChangesNothing) {
    AddCity("Riverton");
    AddHouseIn("Riverton");
    AddHouseIn("Riverton");
    const std::string before = DumpListing();
    HookLog().clear();

    struct Case {
        int selected, k;
    };
    // In turn: no city selected, a negative position, a position equal to the two houses listed,
    // one far past them, and a selected index past the only city.
    for (const Case c : {Case{-1, 0}, Case{0, -1}, Case{0, 2}, Case{0, 100}, Case{1, 0}}) {
        SCOPED_TRACE("selected " + std::to_string(c.selected) + ", k " + std::to_string(c.k));
        SetSelectedCity(c.selected);
        RemoveHouse(c.k);
        // The first dump was taken with no city selected, so the selection is dropped before
        // comparing.
        SetSelectedCity(-1);
        EXPECT_EQ(DumpListing(), before);
        EXPECT_TRUE(HookLog().empty());
    }
}

TEST_F(StoreTest, RemovingFromTheSecondOfTwoSameNamedCitiesKeepsTalliesTrue) {
    AddCity("Riverton");
    AddCity("Riverton");
    AddHouseIn("Riverton");
    AddHouseIn("Riverton");
    EXPECT_EQ(CurrentTallies(), (std::vector<int>{2, 0}));

    // The second Riverton lists both houses although its own tally is 0. Removing through it must
    // lower the first one's tally, which counted them; taking one from its own would give -1.
    SetSelectedCity(1);
    RemoveHouse(1);

    EXPECT_STREQ(HouseAt(1).city, "deleted");
    EXPECT_EQ(CurrentTallies(), (std::vector<int>{1, 0}));
    EXPECT_EQ(HookLog().back(), "HouseRowRemoved(1,1)");
}

TEST_F(StoreTest, ACityAddedLateCountsTheHousesThatAlreadyBearItsName) {
    AddCity("Riverton");
    AddHouseIn("Riverton");
    AddHouseIn("Riverton");
    AddHouseIn("Lakeside");
    AddHouseIn("Riverton");
    SetSelectedCity(0);
    RemoveHouse(0);
    // After the first removal the city's list starts at row 1, so the same position now takes that
    // row. Riverton keeps row 3.
    RemoveHouse(0);

    // A new city must count the rows already in the table: two for "deleted", one for the first
    // Lakeside, and none for the second, whose name is taken.
    AddCity("deleted"); // lists every tombstone
    AddCity("Lakeside");
    AddCity("Lakeside");
    EXPECT_EQ(CurrentTallies(), (std::vector<int>{1, 2, 1, 0}));
    EXPECT_EQ(Rows(HousesOfCity(1)), (std::vector<int>{0, 1}));

    // City 0 is still selected and row 3 is its last house, so one call changes two tallies: 1 to
    // 0 and 2 to 3.
    RemoveHouse(0); // a third tombstone joins the "deleted" city
    EXPECT_EQ(CurrentTallies(), (std::vector<int>{0, 3, 1, 0}));
}

TEST_F(StoreTest, SetHouseCityMovesTheTallyWithTheHouse) {
    AddCity("Riverton");
    AddCity("Lakeside");
    AddHouseIn("Riverton");

    SetHouseCity(0, "Lakeside");
    EXPECT_EQ(CurrentTallies(), (std::vector<int>{0, 1}));
    // No city has this name, so Lakeside loses the house and no tally gains it.
    SetHouseCity(0, "Nowhere");
    EXPECT_EQ(CurrentTallies(), (std::vector<int>{0, 0}));
    // The text starts with a city's name but is not equal to it, so Riverton must not count the
    // house.
    SetHouseCity(0, "Riverton and beyond"); // cut to "Riverton and be"
    EXPECT_STREQ(HouseAt(0).city, "Riverton and be");
    // Source and target are the same memory here, so the text must survive being stored onto
    // itself.
    SetHouseCity(0, HouseAt(0).city); // its own text: no change
    SetHouseCity(0, "Riverton");
    SetHouseCity(5, "Riverton"); // not a house in use: nothing
    EXPECT_EQ(CurrentTallies(), (std::vector<int>{1, 0}));
    // Changing a house's city calls no hook.
    EXPECT_EQ(HookLog().size(), 3u); // the two cities and the house added, no more
}

// A long run of mixed operations over a few names, some shared by two
// cities; after each one the tallies must match a fresh recount.
TEST_F(StoreTest, TalliesMatchAFreshRecountAfterEveryOperation) {
    const char* names[] = {"Riverton", "Lakeside", "deleted", "", "Nowhere"};
    // A fixed seed gives the same steps on each run, so the step number in a failure can be
    // reached again.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t bound) {
        // Unsigned arithmetic wraps at 32 bits, which is well defined. The low eight bits are
        // dropped below because in such a generator they repeat after short cycles.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (int step = 0; step < 3000; ++step) {
        const char* name = names[next(5)];
        switch (next(6)) {
        case 0:
            AddCity(name);
            break;
        case 1:
        case 2:
            AddHouse(NewHouse("1 Elm Street", name, 1, 1, 1));
            break;
        case 3:
            // Runs from -1 to 16, so it covers no selection and an index past the last city. The
            // position below runs from -1 to 4.
            SetSelectedCity(static_cast<int>(next(18)) - 1);
            RemoveHouse(static_cast<int>(next(6)) - 1);
            break;
        case 4:
            // Rows 0 to 259 reach past the end of the table, and before it fills also past the
            // houses in use.
            SetHouseCity(static_cast<int>(next(260)), name);
            break;
        case 5:
            // About one step in 240 resets, so the tables have time to grow in between.
            if (next(40) == 0)
                ResetListing();
            break;
        }
        // Stops at the first mismatch, since later steps would build on a wrong tally.
        ASSERT_EQ(CurrentTallies(), RecountTallies()) << "after step " << step;
    }
}

TEST_F(StoreTest, FullTablesRefuseAdditionsAndCallNoHook) {
    for (int i = 0; i < kMaxCities; ++i)
        ASSERT_TRUE(AddCity("Riverton"));
    for (int row = 0; row < kMaxHouses; ++row)
        ASSERT_TRUE(AddHouse(NewHouse("1 Elm Street", "Riverton", 1, 1, 1)));
    const std::string before = DumpListing();
    HookLog().clear();

    // Both tables are full and no house has been removed, so there is no row to reuse either.
    EXPECT_FALSE(AddCity("Lakeside"));
    EXPECT_FALSE(AddHouse(NewHouse("2 Oak Avenue", "Riverton", 1, 1, 1)));

    EXPECT_EQ(CityCount(), kMaxCities);
    EXPECT_EQ(HouseCount(), kMaxHouses);
    EXPECT_EQ(DumpListing(), before);
    EXPECT_TRUE(HookLog().empty());
    // All the cities share one name, so the first takes the tally for the whole table.
    EXPECT_EQ(CityAt(0).houseCount, kMaxHouses);
}

// With every row in use, a new house takes the row of the first removed
// one, unless a city named "deleted" lists the removed houses.
TEST_F(StoreTest, AFullTableReusesTheFirstRemovedHousesRow) {
    struct Case {
        bool deletedCity; // a city of the listing is named "deleted"
        bool reused;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.deletedCity ? "with a city named deleted" : "without");
        ResetListing();
        ASSERT_TRUE(AddCity("Riverton"));
        ASSERT_TRUE(AddCity("Lakeside"));
        if (c.deletedCity) {
            ASSERT_TRUE(AddCity("deleted"));
        }
        // Even rows go to Riverton and odd ones to Lakeside, half the table each.
        for (int row = 0; row < kMaxHouses; ++row) {
            ASSERT_TRUE(AddHouse(
                NewHouse("1 Elm Street", row % 2 == 0 ? "Riverton" : "Lakeside", 1, 1, 1)));
        }
        SetSelectedCity(1); // Lakeside: rows 1, 3, 5, ...
        // Row 5 is removed before row 1, so the test can tell the lowest free row from the one
        // freed first.
        RemoveHouse(2);     // row 5
        RemoveHouse(0);     // row 1
        ASSERT_STREQ(HouseAt(1).city, "deleted");
        ASSERT_STREQ(HouseAt(5).city, "deleted");
        // The setup changed the listing, so it is marked saved; a later unsaved change can then
        // come from AddHouse alone.
        MarkListingSaved();
        HookLog().clear();

        // Asked before adding, its answer must match what AddHouse then returns.
        EXPECT_EQ(HasRoomForHouse(), c.reused);
        EXPECT_EQ(AddHouse(NewHouse("9 New Road", "Lakeside", 7, 2, 1)), c.reused);
        EXPECT_EQ(HouseCount(), kMaxHouses);
        EXPECT_EQ(CurrentTallies(), RecountTallies());
        if (c.reused) {
            EXPECT_STREQ(HouseAt(1).address, "9 New Road");
            EXPECT_STREQ(HouseAt(1).city, "Lakeside");
            EXPECT_STREQ(HouseAt(5).city, "deleted"); // the next one stays
            EXPECT_EQ(HookLog(), (Log{"HouseAdded(1)"}));
            EXPECT_TRUE(HasUnsavedChanges());
            // Lakeside had half the rows, lost two and gained one: 128 - 2 + 1 = 127.
            EXPECT_EQ(CityAt(1).houseCount, kMaxHouses / 2 - 1);
        } else {
            EXPECT_STREQ(HouseAt(1).city, "deleted");
            // A refused house leaves the tombstone, the log and the saved state as they were.
            EXPECT_TRUE(HookLog().empty());
            EXPECT_FALSE(HasUnsavedChanges());
        }
    }
}

TEST_F(StoreTest, FindHouseByAddressGivesTheEarliestExactMatch) {
    AddHouseIn("Riverton", "4 Oak Avenue");
    AddHouseIn("Riverton", "12 Elm Street");
    AddHouseIn("Lakeside", "12 Elm Street");

    // Rows 1 and 2 share this address, and the lower one is given. No city was added, so the
    // search does not depend on cities.
    EXPECT_EQ(FindHouseByAddress("12 Elm Street"), 1);
    // 3 is the house count, given when nothing matches. Case counts, the start of an address is
    // not enough, and an empty text finds no house here.
    EXPECT_EQ(FindHouseByAddress("12 elm street"), 3);
    EXPECT_EQ(FindHouseByAddress("12 Elm"), 3);
    EXPECT_EQ(FindHouseByAddress(""), 3);
}

} // namespace
