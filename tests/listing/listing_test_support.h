// Shared helpers of the listing tests: hooks that record what the store tells
// the views, a readable dump of the tables, and a fresh recount of tallies.
#pragma once

#include "listing/listing_store.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Every hook call, in order: "Cleared", "CityAdded(0,Riverton)",
// "HouseAdded(3)", "HouseRowRemoved(1,7)", "Message(...)".
std::vector<std::string>& HookLog();
void BindRecordingHooks();

// The tables in use, one line per row, tallies included.
std::string DumpListing();

// What each city's tally must be: the first city of a name counts every
// house of that name, later cities of the same name count none.
std::vector<int> RecountTallies();
std::vector<int> CurrentTallies();

// Hands a copy of `text` (exactly its bytes, no terminator) to ParseListing.
bool ParseText(const std::string& text);

// Every test starts from an empty listing with recording hooks and an
// empty log.
class ListingTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};
