/*
 * Turns what the listing store does into text and numbers that a test can compare. The recording
 * functions, once bound as the store's hooks, append one line per call to a single shared log, so
 * a test can check both the calls and their order. The dump and the two tally functions go the
 * other way and read the tables through the store's accessors.
 */
#include "listing_test_support.h"

#include "listing/listing_file.h"

#include <cstring>
#include <memory>

namespace {

void RecordCityAdded(int index, const char* name) {
    HookLog().push_back("CityAdded(" + std::to_string(index) + "," + name + ")");
}
void RecordHouseAdded(int index) {
    HookLog().push_back("HouseAdded(" + std::to_string(index) + ")");
}
void RecordHouseRowRemoved(int position, int tableRow) {
    HookLog().push_back("HouseRowRemoved(" + std::to_string(position) + "," +
                        std::to_string(tableRow) + ")");
}
void RecordCleared() {
    HookLog().push_back("Cleared");
}
void RecordMessage(const char* text) {
    HookLog().push_back(std::string("Message(") + text + ")");
}

} // namespace

std::vector<std::string>& HookLog() {
    // One log serves the whole test program and outlives each fixture, so entries stay until
    // someone clears them.
    static std::vector<std::string> log;
    return log;
}

void BindRecordingHooks() {
    BindListingViews({RecordCityAdded, RecordHouseAdded, RecordHouseRowRemoved, RecordCleared});
    BindListingMessageHook(RecordMessage);
}

std::string DumpListing() {
    std::string dump = "selected " + std::to_string(SelectedCity()) + "\n";
    for (int i = 0; i < CityCount(); ++i)
        dump += "city " + std::to_string(i) + " [" + CityAt(i).name + "] " +
                std::to_string(CityAt(i).houseCount) + "\n";
    for (int row = 0; row < HouseCount(); ++row) {
        const House& h = HouseAt(row);
        dump += "house " + std::to_string(row) + " [" + h.address + "][" + h.city + "] " +
                std::to_string(h.price) + " " + std::to_string(h.bedrooms) + " " +
                std::to_string(h.bathrooms) + " [" + h.agentName + "][" + h.agentPhone + "]\n";
    }
    return dump;
}

// Works the tallies out from the house rows alone, for comparison with CurrentTallies. With cities
// Riverton, Lakeside, Riverton and two houses in Riverton and one in Lakeside, the result is 2, 1,
// 0: the third city finds its name at index 0, so its house loop does not run.
std::vector<int> RecountTallies() {
    std::vector<int> tallies;
    for (int i = 0; i < CityCount(); ++i) {
        bool first = true;
        for (int j = 0; j < i; ++j)
            if (std::strcmp(CityAt(j).name, CityAt(i).name) == 0)
                first = false;
        int count = 0;
        for (int row = 0; first && row < HouseCount(); ++row)
            if (std::strcmp(HouseAt(row).city, CityAt(i).name) == 0)
                ++count;
        tallies.push_back(count);
    }
    return tallies;
}

std::vector<int> CurrentTallies() {
    std::vector<int> tallies;
    for (int i = 0; i < CityCount(); ++i)
        tallies.push_back(CityAt(i).houseCount);
    return tallies;
}

bool ParseText(const std::string& text) {
    // Exactly the text's bytes, so that a read past its end is caught by the
    // address sanitizer.
    std::unique_ptr<char[]> data(new char[text.size()]);
    if (!text.empty())
        std::memcpy(data.get(), text.data(), text.size());
    return ParseListing(std::move(data), text.size());
}

void ListingTest::SetUp() {
    BindRecordingHooks();
    ResetListing();
    // Cleared last, so that nothing recorded during the reset shows up in the test's log.
    HookLog().clear();
}

void ListingTest::TearDown() {
    // The bindings belong to the store and not to this object, so they are undone here; otherwise
    // later tests would go on writing to the log.
    BindListingViews({});
    BindListingMessageHook(nullptr);
}
