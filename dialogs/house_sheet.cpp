// The house property sheet: page 1 edits the house itself, page 2 its
// agent. Every page writes its fields into the house whenever the user
// leaves it or applies; Cancel puts back what each page showed first.
#include <cstdint>
#include <cstring>

#include "dialogs/dialog_controls.h"
#include "dialogs/dialogs.h"
#include "listing/listing_file.h"
#include "listing/listing_store.h"
#include "mainwin/app_state.h"
#include "resources/resource_ids.h"

namespace {

// What the house held when a page was first shown.
struct HousePageBackup {
    bool taken;
    char address[kAddressSize];
    char city[kCityNameSize];
    int32_t price;
    int32_t bedrooms;
    int32_t bathrooms;
};

struct AgentPageBackup {
    bool taken;
    char agentName[kAgentNameSize];
    char agentPhone[kAgentPhoneSize];
};

HousePageBackup houseBackup;
AgentPageBackup agentBackup;

const SheetPage kHouseSheetPages[] = {
    {kHouseInfoPage, kTextHouseListingTab, HouseInfoPageProc},
    {kAgentInfoPage, kTextListingAgentTab, AgentInfoPageProc},
};
constexpr int kHouseSheetPageCount = sizeof kHouseSheetPages / sizeof kHouseSheetPages[0];

// The house of the house list's selected row, known by the row's tag; -1
// when no row is selected or the tag names no row in use.
int FindSelectedHouse() {
    const int position = GetSelectedListRow(appState.houseList);
    if (position < 0)
        return -1;
    const long tag = ListRowTag(appState.houseList, position);
    if (tag < 0 || tag >= HouseCount())
        return -1;
    return static_cast<int>(tag);
}

// The house the sheet edits; -1 when currentHouse names no row in use.
int EditedRow() {
    const int row = CurrentHouse();
    return row >= 0 && row < HouseCount() ? row : -1;
}

// With no house to edit a page keeps nothing, but never holds the sheet open.
long AcceptWithoutHouse(const Message& message) {
    return message.kind == MessageKind::PageDeactivate || message.kind == MessageKind::PageApply;
}

void FillCityChoices(Window page) {
    for (int i = 0; i < CityCount(); ++i)
        AddListEntry(page, kCityField, CityAt(i).name);
}

void TakeHouseBackup(const House& house) {
    std::memcpy(houseBackup.address, house.address, kAddressSize);
    std::memcpy(houseBackup.city, house.city, kCityNameSize);
    houseBackup.price = house.price;
    houseBackup.bedrooms = house.bedrooms;
    houseBackup.bathrooms = house.bathrooms;
    houseBackup.taken = true;
}

// The city field shows the house's own city: the list entry equal to it
// when there is one, else its text, so that an untouched field reads back
// the same city.
void ShowHouseFields(Window page, const House& house) {
    SetItemText(page, kAddressField, house.address);
    const int entry = FindListEntryExact(page, kCityField, house.city);
    if (entry >= 0)
        SelectListEntry(page, kCityField, entry);
    else
        SetItemText(page, kCityField, house.city);
    SetItemInt(page, kPriceField, house.price, true);
    SetItemInt(page, kBedroomsField, house.bedrooms, true);
    SetItemInt(page, kBathroomsField, house.bathrooms, true);
}

void StoreHouseFields(Window page, int row) {
    char address[kAddressSize] = "";
    char city[kCityNameSize] = "";
    char price[kPriceTextSize] = "";
    GetItemText(page, kAddressField, address, kAddressSize);
    GetItemText(page, kCityField, city, kCityNameSize);
    GetItemText(page, kPriceField, price, kPriceTextSize);

    House& house = HouseAt(row);
    CopyField(house.address, kAddressSize, address);
    // A new city takes the house's tally with it.
    if (std::strcmp(house.city, city) != 0)
        SetHouseCity(row, city);
    house.price = ConvertNumber(price, std::strlen(price));
    house.bedrooms = GetItemInt(page, kBedroomsField, true);
    house.bathrooms = GetItemInt(page, kBathroomsField, true);
}

void RestoreHouseBackup(int row) {
    House& house = HouseAt(row);
    std::memcpy(house.address, houseBackup.address, kAddressSize);
    if (std::strcmp(house.city, houseBackup.city) != 0)
        SetHouseCity(row, houseBackup.city);
    house.price = houseBackup.price;
    house.bedrooms = houseBackup.bedrooms;
    house.bathrooms = houseBackup.bathrooms;
}

void TakeAgentBackup(const House& house) {
    std::memcpy(agentBackup.agentName, house.agentName, kAgentNameSize);
    std::memcpy(agentBackup.agentPhone, house.agentPhone, kAgentPhoneSize);
    agentBackup.taken = true;
}

void StoreAgentFields(Window page, House& house) {
    char name[kAgentNameSize] = "";
    char phone[kAgentPhoneSize] = "";
    GetItemText(page, kAgentNameField, name, kAgentNameSize);
    GetItemText(page, kAgentPhoneField, phone, kAgentPhoneSize);
    CopyField(house.agentName, kAgentNameSize, name);
    CopyField(house.agentPhone, kAgentPhoneSize, phone);
}

void RestoreAgentBackup(House& house) {
    std::memcpy(house.agentName, agentBackup.agentName, kAgentNameSize);
    std::memcpy(house.agentPhone, agentBackup.agentPhone, kAgentPhoneSize);
}

} // namespace

int ShowHouseProperties(Window owner) {
    const int row = FindSelectedHouse();
    if (row < 0)
        return 0;
    SetCurrentHouse(row);
    houseBackup.taken = false;
    agentBackup.taken = false;
    const long result = RunPropertySheet(appState.instance, owner, "House Listing Properties",
                                         kHouseSheetPages, kHouseSheetPageCount);
    return result == 1 ? 1 : 0;
}

long HouseInfoPageProc(Window page, const Message& message) {
    const int row = EditedRow();
    if (row < 0)
        return AcceptWithoutHouse(message);
    switch (message.kind) {
    case MessageKind::InitDialog:
        FillCityChoices(page);
        TakeHouseBackup(HouseAt(row));
        return 1;
    case MessageKind::PageActivate:
        ShowHouseFields(page, HouseAt(row));
        return 0;
    case MessageKind::PageDeactivate:
    case MessageKind::PageApply:
        StoreHouseFields(page, row);
        return 1;
    case MessageKind::PageCancel:
        if (houseBackup.taken)
            RestoreHouseBackup(row);
        return 0;
    default:
        return 0;
    }
}

long AgentInfoPageProc(Window page, const Message& message) {
    const int row = EditedRow();
    if (row < 0)
        return AcceptWithoutHouse(message);
    switch (message.kind) {
    case MessageKind::InitDialog:
        TakeAgentBackup(HouseAt(row));
        return 1;
    case MessageKind::PageActivate:
        SetItemText(page, kAgentNameField, HouseAt(row).agentName);
        SetItemText(page, kAgentPhoneField, HouseAt(row).agentPhone);
        return 0;
    case MessageKind::PageDeactivate:
    case MessageKind::PageApply:
        StoreAgentFields(page, HouseAt(row));
        return 1;
    case MessageKind::PageCancel:
        if (agentBackup.taken)
            RestoreAgentBackup(HouseAt(row));
        return 0;
    default:
        return 0;
    }
}
