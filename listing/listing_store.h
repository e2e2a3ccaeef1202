// The one listing that domivale works on: a fixed table of cities and one of
// houses, with the selection state that the views and dialogs share.
// Standard C++ only; the views are reached through the ListingViews hooks.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kMaxCities = 16;
constexpr int kMaxHouses = 256;

// Field widths, terminator included.
constexpr int kCityNameSize = 16;
constexpr int kAddressSize = 64;
constexpr int kAgentNameSize = 16;
constexpr int kAgentPhoneSize = 16;

// The city text that marks a removed house.
constexpr const char kDeletedCity[] = "deleted";

struct City {
    char name[kCityNameSize];
    int32_t houseCount;
};

struct House {
    char address[kAddressSize];
    char city[kCityNameSize];
    int32_t price;
    int32_t bedrooms;
    int32_t bathrooms;
    char agentName[kAgentNameSize];
    char agentPhone[kAgentPhoneSize];
};

struct Listing {
    City cities[kMaxCities];
    int cityCount;
    House houses[kMaxHouses];
    int houseCount;
    int selectedCity; // -1 for none (or the tree's root)
    int currentHouse; // the house the property sheet edits, or -1
};

// Hooks through which the store keeps the views in step; a null hook does
// nothing. The main window binds them when it creates the views.
struct ListingViews {
    void (*CityAdded)(int index, const char* name);
    void (*HouseAdded)(int index);
    // position: among the houses of the selected city in table order;
    // tableRow: the removed house's row in the house table.
    void (*HouseRowRemoved)(int position, int tableRow);
    void (*Cleared)();
};

// The listing's messages to the user ("Number of cities must be ..."), shown
// with no owner window. Unbound, messages are dropped.
using ListingMessageHook = void (*)(const char* text);

void BindListingViews(const ListingViews& views);
void BindListingMessageHook(ListingMessageHook hook);
void ShowListingMessage(const char* text);

// The store itself; every part of domivale reads it through these.
Listing& TheListing();

// Empties the listing; it then has no unsaved changes.
void ResetListing();
// Adding and removing mark the listing as changed.
// false (and nothing changes, no hook is called) when the table is full.
bool AddCity(const char* name);
// Stores `house` as it is given, every field (Add House gives it no agent).
// With every row in use, the new house takes the row of the first removed
// house, as long as no city is named "deleted" (such a city lists removed
// houses). false when there is no row for it (see HasRoomForHouse).
bool AddHouse(const House& house);
bool HasRoomForHouse();
// k: position among the houses of the selected city, in table order.
void RemoveHouse(int k);
void TallyHouse(int row);
// Moves a house to another city text, moving its tally with it.
void SetHouseCity(int row, const char* city);
int FindHouseByAddress(const char* text);

// Rows of the houses of one city, in table order; -1 gives none.
struct CityHouses {
    int rows[kMaxHouses];
    int count;
};
CityHouses HousesOfCity(int cityIndex);

// Whether the listing has changes that are not saved. A successful read of
// a file and ResetListing clear it; so does saving (MarkListingSaved).
bool HasUnsavedChanges();
void MarkListingChanged();
void MarkListingSaved();
// Called after every change of the listing and of its unsaved mark (the
// main window keeps its title and the recovery copy in step); null: none.
void BindListingChangeHook(void (*hook)());

// Plain readers.
int CityCount();
int HouseCount();
int SelectedCity();
void SetSelectedCity(int index);
int CurrentHouse();
void SetCurrentHouse(int row);
const City& CityAt(int index);
House& HouseAt(int row);
