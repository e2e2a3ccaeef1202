// The listing store: one static listing, its tally rule and the hooks that
// keep the views in step.
#include "listing/listing_store.h"
#include "listing/house_record.h"
#include "listing/text_field.h"

#include <cstring>

namespace {

Listing gListing = {{}, 0, {}, 0, -1, -1};
ListingViews gViews = {};
ListingMessageHook gMessageHook = nullptr;
bool gUnsaved = false;
void (*gChangeHook)() = nullptr;

// Every change of the listing, and every change of its unsaved mark, is told.
void SetUnsaved(bool unsaved) {
    gUnsaved = unsaved;
    if (gChangeHook != nullptr)
        gChangeHook();
}

bool IsCityInUse(int index) {
    return index >= 0 && index < gListing.cityCount;
}
bool IsHouseInUse(int row) {
    return row >= 0 && row < gListing.houseCount;
}

// The city that tallies houses of this name: the first one that bears it.
int FindFirstCityNamed(const char* name) {
    for (int i = 0; i < gListing.cityCount; ++i)
        if (std::strcmp(gListing.cities[i].name, name) == 0)
            return i;
    return -1;
}

void UntallyHouse(int row) {
    if (!IsHouseInUse(row))
        return;
    const int city = FindFirstCityNamed(gListing.houses[row].city);
    if (city >= 0)
        --gListing.cities[city].houseCount;
}

int CountHousesNamed(const char* city) {
    int count = 0;
    for (int row = 0; row < gListing.houseCount; ++row)
        if (std::strcmp(gListing.houses[row].city, city) == 0)
            ++count;
    return count;
}

// The row a new house takes when every row is in use: the first removed
// house, unless a city named "deleted" lists the removed houses. -1 for none.
int FindReusableRow() {
    if (FindFirstCityNamed(kDeletedCity) >= 0)
        return -1;
    for (int row = 0; row < gListing.houseCount; ++row)
        if (std::strcmp(gListing.houses[row].city, kDeletedCity) == 0)
            return row;
    return -1;
}

int RowForNewHouse() {
    return gListing.houseCount < kMaxHouses ? gListing.houseCount : FindReusableRow();
}

} // namespace

void BindListingViews(const ListingViews& views) {
    gViews = views;
}

void BindListingMessageHook(ListingMessageHook hook) {
    gMessageHook = hook;
}

void ShowListingMessage(const char* text) {
    if (gMessageHook != nullptr)
        gMessageHook(text);
}

Listing& TheListing() {
    return gListing;
}

void ResetListing() {
    gListing.cityCount = 0;
    gListing.houseCount = 0;
    gListing.selectedCity = -1;
    gListing.currentHouse = -1;
    if (gViews.Cleared != nullptr)
        gViews.Cleared();
    SetUnsaved(false);
}

bool AddCity(const char* name) {
    if (gListing.cityCount >= kMaxCities)
        return false;
    const int index = gListing.cityCount;
    City& city = gListing.cities[index];
    CopyField(city.name, kCityNameSize, name);
    // Houses may already carry the name (typed in Add House, or "deleted");
    // they belong to this city only if no earlier city has the name.
    city.houseCount = FindFirstCityNamed(city.name) < 0 ? CountHousesNamed(city.name) : 0;
    if (gViews.CityAdded != nullptr)
        gViews.CityAdded(index, city.name);
    gListing.cityCount = index + 1;
    SetUnsaved(true);
    return true;
}

bool AddHouse(const House& newHouse) {
    const int row = RowForNewHouse();
    if (row < 0)
        return false;
    House& house = gListing.houses[row];
    house = newHouse;
    // Every text of the row ends within its field, whatever it was given.
    for (const HouseField& field : kHouseFields)
        if (field.kind == FieldKind::Text)
            FieldText(house, field)[field.size - 1] = '\0';
    if (gViews.HouseAdded != nullptr)
        gViews.HouseAdded(row);
    if (row == gListing.houseCount)
        gListing.houseCount = row + 1;
    // A reused row was tallied nowhere: no city bears the name "deleted".
    TallyHouse(row);
    SetUnsaved(true);
    return true;
}

bool HasRoomForHouse() {
    return RowForNewHouse() >= 0;
}

void RemoveHouse(int k) {
    if (!IsCityInUse(gListing.selectedCity) || k < 0)
        return;
    const CityHouses houses = HousesOfCity(gListing.selectedCity);
    if (k >= houses.count)
        return;
    const int row = houses.rows[k];
    // The house stays in the table as a tombstone and is saved like any other.
    SetHouseCity(row, kDeletedCity);
    if (gViews.HouseRowRemoved != nullptr)
        gViews.HouseRowRemoved(k, row);
    SetUnsaved(true);
}

void TallyHouse(int row) {
    if (!IsHouseInUse(row))
        return;
    const int city = FindFirstCityNamed(gListing.houses[row].city);
    if (city >= 0)
        ++gListing.cities[city].houseCount;
}

void SetHouseCity(int row, const char* city) {
    if (!IsHouseInUse(row))
        return;
    UntallyHouse(row);
    CopyField(gListing.houses[row].city, kCityNameSize, city);
    TallyHouse(row);
}

int FindHouseByAddress(const char* text) {
    if (text == nullptr)
        text = "";
    for (int row = 0; row < gListing.houseCount; ++row)
        if (std::strcmp(gListing.houses[row].address, text) == 0)
            return row;
    return gListing.houseCount;
}

CityHouses HousesOfCity(int cityIndex) {
    CityHouses result;
    result.count = 0;
    if (!IsCityInUse(cityIndex))
        return result;
    const char* name = gListing.cities[cityIndex].name;
    for (int row = 0; row < gListing.houseCount; ++row)
        if (std::strcmp(gListing.houses[row].city, name) == 0)
            result.rows[result.count++] = row;
    return result;
}

bool HasUnsavedChanges() {
    return gUnsaved;
}
void MarkListingChanged() {
    SetUnsaved(true);
}
void MarkListingSaved() {
    SetUnsaved(false);
}
void BindListingChangeHook(void (*hook)()) {
    gChangeHook = hook;
}

int CityCount() {
    return gListing.cityCount;
}
int HouseCount() {
    return gListing.houseCount;
}
int SelectedCity() {
    return gListing.selectedCity;
}
void SetSelectedCity(int index) {
    gListing.selectedCity = index;
}
int CurrentHouse() {
    return gListing.currentHouse;
}
void SetCurrentHouse(int row) {
    gListing.currentHouse = row;
}
const City& CityAt(int index) {
    return gListing.cities[index];
}
House& HouseAt(int row) {
    return gListing.houses[row];
}
