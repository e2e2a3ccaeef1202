// The table of a house's fields: comparing, clearing and copying houses
// field by field, and the store keeping every text within its field.
#include "listing/house_record.h"
#include "listing_test_support.h"
#include "tests/support/new_house.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class HouseRecordTest : public ListingTest {};

// A house with every field set, and garbage after each text's terminator.
House FilledHouse() {
    House house;
    // Numbers get this filler too, so a field the loop below missed would not read as 7.
    std::memset(&house, 'g', sizeof house);
    for (const HouseField& field : kHouseFields) {
        if (field.kind == FieldKind::Text)
            std::memcpy(FieldText(house, field), "text", 5);
        else
            SetFieldNumber(house, field, 7);
    }
    return house;
}

// The house with one field changed.
House WithFieldChanged(const House& house, const HouseField& field) {
    House changed = house;
    if (field.kind == FieldKind::Text)
        FieldText(changed, field)[0] = 'T';
    else
        SetFieldNumber(changed, field, -7);
    return changed;
}

TEST_F(HouseRecordTest, SameHouseTellsEveryFieldApartButNotWhatLiesPastATextsEnd) {
    const House house = FilledHouse();
    // One field differs at a time, so a field left out of the comparison cannot hide behind
    // another.
    for (size_t i = 0; i < std::size(kHouseFields); ++i) {
        SCOPED_TRACE("field " + std::to_string(i));
        const House changed = WithFieldChanged(house, kHouseFields[i]);
        EXPECT_FALSE(SameHouse(house, changed));
        EXPECT_FALSE(SameField(house, changed, kHouseFields[i]));
    }
    House stale = house;
    stale.address[10] = 'x'; // past "text" and its terminator
    stale.agentPhone[kAgentPhoneSize - 1] = 'x';
    EXPECT_TRUE(SameHouse(house, stale));
}

TEST_F(HouseRecordTest, ClearHouseEmptiesEveryTextAndZeroesEveryNumber) {
    House house = FilledHouse();
    ClearHouse(house);
    for (const HouseField& field : kHouseFields) {
        if (field.kind == FieldKind::Text)
            EXPECT_STREQ(FieldText(house, field), "");
        else
            EXPECT_EQ(FieldNumber(house, field), 0);
    }
    // House{} has zeros in all its bytes of text, while a cleared house may keep old ones past a
    // terminator; SameHouse must not mind.
    EXPECT_TRUE(SameHouse(house, House{}));
}

TEST_F(HouseRecordTest, PutHouseFieldCopiesOneFieldAndMovesTheTallyWithTheCity) {
    AddCity("Riverton");
    AddCity("Lakeside");
    // Row 0 starts in Riverton, so the tallies start as {1, 0}.
    ASSERT_TRUE(AddHouse(NewHouse("1 Elm Street", "Riverton", 100, 2, 1)));
    const House from = NewHouse("9 Oak Avenue", "Lakeside", 300, 4, 2);

    PutHouseField(0, from, kHousePrice);
    EXPECT_EQ(HouseAt(0).price, 300);
    EXPECT_STREQ(HouseAt(0).address, "1 Elm Street");
    PutHouseField(0, from, kHouseAddress);
    EXPECT_STREQ(HouseAt(0).address, "9 Oak Avenue");
    // Price and address have been put but not the city, so the house still counts for Riverton.
    EXPECT_EQ(CurrentTallies(), (std::vector<int>{1, 0}));
    PutHouseField(0, from, kHouseCity);
    EXPECT_STREQ(HouseAt(0).city, "Lakeside");
    // Putting the city takes one from Riverton and gives one to Lakeside.
    EXPECT_EQ(CurrentTallies(), (std::vector<int>{0, 1}));
    EXPECT_EQ(HouseAt(0).bedrooms, 2); // only the fields put

    // Row 1 equals the house count, the first row out of range.
    PutHouseField(1, from, kHousePrice); // no house in that row: nothing
    EXPECT_EQ(HouseCount(), 1);
}

TEST_F(HouseRecordTest, AddHouseKeepsEveryTextWithinItsField) {
    AddCity("Riverton");
    House house;
    // The numbers become large non-zero values as well, which is why the price is checked against
    // the source and not a literal.
    std::memset(&house, 'a', sizeof house); // no text ends
    // The city text matches no city of the listing, yet the house is still added.
    ASSERT_TRUE(AddHouse(house));
    const House& added = HouseAt(0);
    // A full field holds one byte less than its size, the last one being the terminator.
    EXPECT_EQ(std::strlen(added.address), size_t{kAddressSize - 1});
    EXPECT_EQ(std::strlen(added.city), size_t{kCityNameSize - 1});
    EXPECT_EQ(std::strlen(added.agentName), size_t{kAgentNameSize - 1});
    EXPECT_EQ(std::strlen(added.agentPhone), size_t{kAgentPhoneSize - 1});
    EXPECT_EQ(added.price, house.price);
}

} // namespace
