// Composing the listing file and reading it back.
#include "listing/listing_file.h"
#include "listing/text_field.h"
#include "listing_test_support.h"
#include "tests/support/new_house.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Read by the replaced operator below. Raise it just around the call under test, since it affects
// this form of new[] across the whole test program.
bool gFailTextAllocation = false;

} // namespace

// The text buffer is the one allocation of this form; the test can make it
// fail.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (gFailTextAllocation)
        return nullptr;
    try {
        // Takes the memory from the ordinary new[], so the usual delete[] can free it. Its
        // exception must be caught here, because one leaving a noexcept function ends the program.
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

using Log = std::vector<std::string>;

class ListingFileTest : public ListingTest {};

std::string ComposeText() {
    // The string is built from the length, not up to a terminator, so stray bytes inside the text
    // would show. The buffer is released on return, after the copy.
    const ListingText text = GetDataBufferAndSize();
    return std::string(text.data.get(), text.length);
}

// Appends whole units until the text is long enough, then cuts it: "7-" at 5 bytes grows to
// "7-7-7-" and gives "7-7-7". The unit must not be empty when bytes is above zero, or the loop
// never ends. The cut counts bytes, not characters.
std::string Repeat(const std::string& unit, size_t bytes) {
    std::string text;
    while (text.size() < bytes)
        text += unit;
    return text.substr(0, bytes);
}

// The layout: a city count, one name a line, a house count, then one house a line as address,
// city, price, bedrooms, bathrooms, agent name and agent phone, parted by commas. The first parse
// case reads this same text back.
const char kExample[] = "2\n"
                        "Riverton\n"
                        "Lakeside\n"
                        "2\n"
                        "12 Elm Street,Riverton,950,3,2,Ann Smith,555-01\n"
                        "4 Oak Avenue,Lakeside,875,2,1,Bob Jones,555-02\n";

TEST_F(ListingFileTest, ComposesTheFileTextOfTheListing) {
    // An empty listing still writes both of its count lines.
    EXPECT_EQ(ComposeText(), "0\n0\n");

    AddCity("Riverton");
    AddCity("Lakeside");
    AddHouse(NewHouse("12 Elm Street", "Riverton", 950, 3, 2));
    // NewHouse takes no agent, so the agent's texts are written straight into the stored row.
    CopyField(HouseAt(0).agentName, kAgentNameSize, "Ann Smith");
    CopyField(HouseAt(0).agentPhone, kAgentPhoneSize, "555-01");
    AddHouse(NewHouse("4 Oak Avenue", "Lakeside", 875, 2, 1));
    CopyField(HouseAt(1).agentName, kAgentNameSize, "Bob Jones");
    CopyField(HouseAt(1).agentPhone, kAgentPhoneSize, "555-02");
    EXPECT_EQ(ComposeText(), kExample);
}

TEST_F(ListingFileTest, ComposingWithoutMemoryReportsItAndGivesNoText) {
    AddCity("Riverton");
    gFailTextAllocation = true;
    const ListingText text = GetDataBufferAndSize();
    // Lowered before the checks, so that nothing they allocate can fail because of it.
    gFailTextAllocation = false;

    EXPECT_EQ(text.length, 0u);
    EXPECT_EQ(text.data, nullptr);
    // The log was not cleared after AddCity, so its entry comes first; the failure adds one
    // message.
    EXPECT_EQ(HookLog(), (Log{"CityAdded(0,Riverton)", "Message(GlobalAlloc failed!)"}));
}

// Every text at its field's full width (UTF-8 included), both tables full,
// tombstones included: the text reads back to the same tables and composes
// to the same bytes.
TEST_F(ListingFileTest, AFullListingSurvivesARoundTrip) {
    std::vector<std::string> cities;
    // "é" takes two bytes in UTF-8, so with 13 more each name fills its 15 bytes. The letter after
    // it keeps the names apart, and one place is left for "deleted".
    for (int i = 0; i < kMaxCities - 1; ++i)
        cities.push_back("é" + Repeat(std::string(1, static_cast<char>('A' + i)) + "-city", 13));
    cities.push_back("deleted");
    for (const std::string& city : cities)
        ASSERT_TRUE(AddCity(city.c_str()));
    // Both 32-bit limits and the values around zero, which must be written and read without loss.
    const int32_t prices[] = {INT32_MIN, -1, 0, 950, INT32_MAX};
    for (int row = 0; row < kMaxHouses; ++row) {
        // From row 100 on the unit is 21 bytes long, so three of them fill the 63 exactly and the
        // address ends in a blank. That blank must survive the reading.
        const std::string address =
            Repeat(std::to_string(row) + " Rue de l'Église ", kAddressSize - 1);
        // Houses go round the cities before "deleted", so that one gets its houses through removal
        // alone. Row numbers serve as bedrooms and, negated, as bathrooms, so swapped rows or
        // fields would show.
        ASSERT_TRUE(AddHouse(NewHouse(address.c_str(), cities[row % (kMaxCities - 1)].c_str(),
                                      prices[row % 5], row, -row)));
        House& h = HouseAt(row);
        CopyField(h.agentName, kAgentNameSize,
                  Repeat("Ann O'Neil " + std::to_string(row), 15).c_str());
        // The phone has no blanks, since reading stops a phone at the first one.
        CopyField(h.agentPhone, kAgentPhoneSize, Repeat(std::to_string(row) + "-", 15).c_str());
    }
    // House i of city i stands at row i + 15 * i, so rows 0, 16, 32, 48, 64 and 80 become
    // tombstones, each taken from a different city.
    for (int i = 0; i < 6; ++i) {
        SetSelectedCity(i);
        RemoveHouse(i);
    }
    // Reading a text leaves no city selected, so none may be selected in the dump it is compared
    // with.
    SetSelectedCity(-1);
    // These guard the setup: if a field were not full, the round trip would prove less than the
    // test's name says.
    ASSERT_EQ(std::strlen(CityAt(0).name), 15u);
    ASSERT_EQ(std::strlen(HouseAt(255).address), 63u);
    ASSERT_EQ(std::strlen(HouseAt(255).agentName), 15u);
    ASSERT_EQ(std::strlen(HouseAt(255).agentPhone), 15u);
    const std::string text = ComposeText();
    const std::string tables = DumpListing();
    HookLog().clear();

    ASSERT_TRUE(ParseText(text));

    EXPECT_EQ(DumpListing(), tables);
    EXPECT_EQ(ComposeText(), text);
    // The six removed houses bear this last city's name, so they count for it.
    EXPECT_EQ(CityAt(kMaxCities - 1).houseCount, 6);
    // Compares the stored tally with the rows actually listed. This works for each city because no
    // two share a name.
    for (int i = 0; i < kMaxCities; ++i)
        EXPECT_EQ(CityAt(i).houseCount, HousesOfCity(i).count) << "city " << i;
    EXPECT_EQ(HookLog().size(), 1u + kMaxCities); // cleared, then each city
}

struct Row {
    std::string address, city;
    int price, bedrooms, bathrooms;
    std::string agentName, agentPhone;
};

// One text and what reading it must give. With a refusal set, the three lists are not looked at:
// the earlier listing must stand instead.
struct ParseCase {
    const char* name;
    std::string text;
    const char* refusal; // the message of a refused text, or null
    std::vector<std::string> cities;
    std::vector<int> tallies;
    std::vector<Row> houses;
};

// Puts a carriage return before each line feed, even where one already stands, as in the binary
// case.
std::string WithCrLf(const std::string& text) {
    std::string result;
    for (char c : text)
        result += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return result;
}

const char kCitiesRefused[] = "Number of cities must be between 1 and 16";
const char kHousesRefused[] = "Number of houses must be between 1 and 256";
// Seven bytes longer than an address can hold; the case that uses it expects the first 63.
const std::string k70 = Repeat("Long Road ", 70);

// Fields are split at commas, and the last one takes the rest of the line. So "12 Elm St, Apt
// 3,Riverton,950,3,2,Ann,555-01" gives the city " Apt 3", price 0 from "Riverton", 950 bedrooms, 3
// bathrooms, agent "2" and phone "Ann,555-01". A written count of 0 is accepted, a missing number
// is not. 4294967298 is 2^32 + 2, which would pass as 2 if cut to 32 bits. A cut inside a two-byte
// "é" drops both bytes, while a stray \xE9 is kept as a byte of its own.
const ParseCase kParseCases[] = {
    {"the example",
     kExample,
     nullptr,
     {"Riverton", "Lakeside"},
     {1, 1},
     {{"12 Elm Street", "Riverton", 950, 3, 2, "Ann Smith", "555-01"},
      {"4 Oak Avenue", "Lakeside", 875, 2, 1, "Bob Jones", "555-02"}}},
    {"blanks end city names and phones, not other fields",
     "2\nNew York\nLakeside\n2\n"
     " 1 Main St ,New York,100,1,1,Ann Smith,555 0101\n"
     "2 Lake Rd,Lakeside,200,2,2,Bob,\t555-02 ext 7\n",
     nullptr,
     {"New", "Lakeside"},
     {0, 1},
     {{" 1 Main St ", "New York", 100, 1, 1, "Ann Smith", "555"},
      {"2 Lake Rd", "Lakeside", 200, 2, 2, "Bob", "555-02"}}},
    {"a comma in an address shifts every later field",
     "1\nRiverton\n1\n12 Elm St, Apt 3,Riverton,950,3,2,Ann,555-01\n",
     nullptr,
     {"Riverton"},
     {0},
     {{"12 Elm St", " Apt 3", 0, 950, 3, "2", "Ann,555-01"}}},
    {"an apostrophe is kept",
     "1\nRiverton\n1\nO'Neil Lane,Riverton,500,2,1,Ann,555\n",
     nullptr,
     {"Riverton"},
     {1},
     {{"O'Neil Lane", "Riverton", 500, 2, 1, "Ann", "555"}}},
    {"an empty price ends the split",
     "1\nRiverton\n1\n7 Pine Road,Riverton,,2,1,Ann,555\n",
     nullptr,
     {"Riverton"},
     {1},
     {{"7 Pine Road", "Riverton", 0, 0, 0, "", ""}}},
    {"a line that ends early",
     "1\nRiverton\n2\n3 Oak Ct,Riverton,400\n5 Ash Way,Riverton,1,2,3,Ann\n",
     nullptr,
     {"Riverton"},
     {2},
     {{"3 Oak Ct", "Riverton", 400, 0, 0, "", ""}, {"5 Ash Way", "Riverton", 1, 2, 3, "Ann", ""}}},
    {"count lines: blanks, zeros and trailing words",
     " \t0002 cities\nRiverton\tNorth\nLakeside\n\t+1 house\n1 Elm,Lakeside,1,1,1,A,B\n",
     nullptr,
     {"Riverton", "Lakeside"},
     {0, 1},
     {{"1 Elm", "Lakeside", 1, 1, 1, "A", "B"}}},
    {"-3 cities", "-3\nRiverton\n1\n1 Elm,Riverton,1,1,1,A,B\n", kCitiesRefused, {}, {}, {}},
    {"17 cities", "17\nRiverton\n1\n1 Elm,Riverton,1,1,1,A,B\n", kCitiesRefused, {}, {}, {}},
    {"a city count that would wrap to 2", "4294967298\nA\nB\n0\n", kCitiesRefused, {}, {}, {}},
    {"300 houses", "1\nRiverton\n300\n1 Elm,Riverton,1,1,1,A,B\n", kHousesRefused, {}, {}, {}},
    {"257 houses", "1\nRiverton\n257\n", kHousesRefused, {}, {}, {}},
    {"-3 houses", "1\nRiverton\n-3\n", kHousesRefused, {}, {}, {}},
    {"no cities, no houses", "0\n0\n", nullptr, {}, {}, {}},
    {"cities and no houses",
     "2\nRiverton\nLakeside\n0\n",
     nullptr,
     {"Riverton", "Lakeside"},
     {0, 0},
     {}},
    {"an empty text", "", kCitiesRefused, {}, {}, {}},
    {"a count line without a number", "cities\nRiverton\n0\n", kCitiesRefused, {}, {}, {}},
    {"NUL bytes", std::string(64, '\0'), kCitiesRefused, {}, {}, {}},
    {"binary bytes", "\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", kCitiesRefused, {}, {}, {}},
    {"a missing house count", "3\nRiverton\n", kHousesRefused, {}, {}, {}},
    {"missing city lines read as empty names",
     "3\nRiverton\n\n\n0\n",
     nullptr,
     {"Riverton", "", ""},
     {0, 0, 0},
     {}},
    {"missing house lines read as empty houses",
     "1\nRiverton\n3\n1 Elm,Riverton,1,2,3,Ann,555",
     nullptr,
     {"Riverton"},
     {1},
     {{"1 Elm", "Riverton", 1, 2, 3, "Ann", "555"},
      {"", "", 0, 0, 0, "", ""},
      {"", "", 0, 0, 0, "", ""}}},
    {"over-long fields are cut to their width",
     "3\nSpringfieldtownship\naaaaaaaaaaaaaa\xC3\xA9\naaaaaaaaaaaaaa\xE9\xE9\n1\n" + k70 +
         ",Springfieldtownship,1,1,1,Alexandra Montgomery,55501010101010101\n",
     nullptr,
     {"Springfieldtown", "aaaaaaaaaaaaaa", "aaaaaaaaaaaaaa\xE9"},
     {1, 0, 0},
     {{k70.substr(0, 63), "Springfieldtown", 1, 1, 1, "Alexandra Montg", "555010101010101"}}},
    {"numbers saturate at the 32-bit limits",
     "1\nR\n2\nx,R,99999999999,-99999999999,2147483648,A,B\n"
     "y,R,-2147483648,  +12abc,2147483647,A,B\n",
     nullptr,
     {"R"},
     {2},
     {{"x", "R", INT32_MAX, INT32_MIN, INT32_MAX, "A", "B"},
      {"y", "R", INT32_MIN, 12, INT32_MAX, "A", "B"}}},
};

void ExpectListingIs(const ParseCase& c) {
    // The count is asserted before the loop because the loop indexes the expected cities with it;
    // the houses below are treated alike. A failed assert leaves this helper, not the test that
    // called it.
    ASSERT_EQ(CityCount(), static_cast<int>(c.cities.size()));
    for (int i = 0; i < CityCount(); ++i)
        EXPECT_EQ(CityAt(i).name, c.cities[i]) << "city " << i;
    EXPECT_EQ(CurrentTallies(), c.tallies);
    // The case's own tallies could repeat a mistake of the reader, so they are also checked
    // against a recount from the table.
    EXPECT_EQ(CurrentTallies(), RecountTallies());
    ASSERT_EQ(HouseCount(), static_cast<int>(c.houses.size()));
    for (int row = 0; row < HouseCount(); ++row) {
        SCOPED_TRACE("house " + std::to_string(row));
        const House& h = HouseAt(row);
        const Row& want = c.houses[row];
        // The expected texts are std::string, so this compares contents and not pointers.
        EXPECT_EQ(h.address, want.address);
        EXPECT_EQ(h.city, want.city);
        EXPECT_EQ(h.price, want.price);
        EXPECT_EQ(h.bedrooms, want.bedrooms);
        EXPECT_EQ(h.bathrooms, want.bathrooms);
        EXPECT_EQ(h.agentName, want.agentName);
        EXPECT_EQ(h.agentPhone, want.agentPhone);
    }
    // The caller selects city 0 beforehand, so this shows that reading dropped the selection.
    EXPECT_EQ(SelectedCity(), -1);
}

// Each text is read over a listing already in use, once with line feeds and
// once with carriage return and line feed.
TEST_F(ListingFileTest, ReadsEachCaseOfTheTable) {
    for (const ParseCase& c : kParseCases) {
        for (const bool crlf : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (crlf ? " (CRLF)" : " (LF)"));
            // A successful read replaces the listing, so each round builds the old one anew.
            ResetListing();
            AddCity("Old Town");
            AddHouse(NewHouse("9 Old Road", "Old Town", 7, 1, 1));
            SetSelectedCity(0);
            // Taken with the city selected, and cleared of setup hooks next, so that a refusal can
            // be shown to leave both the tables and the log as they were.
            const std::string before = DumpListing();
            HookLog().clear();

            const bool read = ParseText(crlf ? WithCrLf(c.text) : c.text);

            if (c.refusal != nullptr) {
                EXPECT_FALSE(read);
                // The message stands alone: a "Cleared" beside it would mean the old listing was
                // emptied before the text was checked.
                EXPECT_EQ(HookLog(), Log{std::string("Message(") + c.refusal + ")"});
                EXPECT_EQ(DumpListing(), before);
                continue;
            }
            EXPECT_TRUE(read);
            // The views hear one clear and then each city by its cut name. Houses that are read in
            // call no hook, unlike those added with AddHouse.
            Log hooks{"Cleared"};
            for (size_t i = 0; i < c.cities.size(); ++i)
                hooks.push_back("CityAdded(" + std::to_string(i) + "," + c.cities[i] + ")");
            EXPECT_EQ(HookLog(), hooks);
            ExpectListingIs(c);
        }
    }
}

// The second reading must start its tallies from zero; adding to the old ones would give 4 instead
// of 2. The second Riverton stays at 0 because the first city of a name takes the tally, and the
// "deleted" house counts for no city here.
TEST_F(ListingFileTest, ReadingTheSameTextTwiceGivesTheSameTallies) {
    const std::string text = "2\nRiverton\nRiverton\n3\n"
                             "1 Elm,Riverton,1,1,1,A,B\n2 Elm,deleted,1,1,1,A,B\n"
                             "3 Elm,Riverton,1,1,1,A,B\n";
    ASSERT_TRUE(ParseText(text));
    const std::string first = DumpListing();
    ASSERT_TRUE(ParseText(text));
    EXPECT_EQ(DumpListing(), first);
    EXPECT_EQ(CurrentTallies(), (std::vector<int>{2, 0}));
}

TEST_F(ListingFileTest, ANullTextIsRefusedAndChangesNothing) {
    AddCity("Riverton");
    HookLog().clear();
    // A null text gets the same message as an empty one, and the city added before stays.
    EXPECT_FALSE(ParseListing(nullptr, 0));
    EXPECT_EQ(HookLog(), Log{std::string("Message(") + kCitiesRefused + ")"});
    EXPECT_EQ(CityCount(), 1);
}

} // namespace
