// The house property sheet: page 1 edits the house itself, page 2 its
// agent. Every page writes its fields into the house whenever the user
// leaves it or applies; Cancel puts back what each page showed first.
#include <cstring>

#include "dialogs/dialogs.h"
#include "dialogs/house_fields.h"
#include "dialogs/selected_house.h"
#include "dialogs/typed_fields.h"
#include "listing/listing_store.h"
#include "listing/text_field.h"
#include "resources/resource_ids.h"

namespace {

// The house as it stood when a page was first shown; each page puts back
// only its own fields.
struct PageBackup {
    bool taken;
    House house;
};

PageBackup houseBackup;
PageBackup agentBackup;

const SheetPage kHouseSheetPages[] = {
    {kHouseInfoPage, kTextHouseListingTab, HouseInfoPageProc},
    {kAgentInfoPage, kTextListingAgentTab, AgentInfoPageProc},
};

// The house the sheet edits; -1 when currentHouse names no row in use.
int EditedRow() {
    const int row = CurrentHouse();
    return row >= 0 && row < HouseCount() ? row : -1;
}

// With no house to edit a page keeps nothing, but never holds the sheet open.
long AcceptWithoutHouse(const Message& message) {
    return message.kind == MessageKind::PageDeactivate || message.kind == MessageKind::PageApply;
}

void TakeBackup(PageBackup& backup, const House& house) {
    backup.house = house;
    backup.taken = true;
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

// Puts the house page's fields into the house; a new city takes the
// house's tally with it.
void PutHouseFields(int row, const char* address, const char* city, int32_t price, int32_t bedrooms,
                    int32_t bathrooms) {
    House& house = HouseAt(row);
    CopyField(house.address, kAddressSize, address);
    if (std::strcmp(house.city, city) != 0)
        SetHouseCity(row, city);
    house.price = price;
    house.bedrooms = bedrooms;
    house.bathrooms = bathrooms;
}

// Every field is checked before anything is stored: a refused field leaves
// the house as it was. Fields still showing the house's own texts pass as
// they stand.
bool StoreHouseFields(Window page, int row) {
    HouseFields fields;
    if (!ReadHouseFields(page, &fields, &HouseAt(row)))
        return false;
    PutHouseFields(row, fields.address, fields.city, fields.price, fields.bedrooms,
                   fields.bathrooms);
    return true;
}

void RestoreHouseBackup(int row) {
    const House& saved = houseBackup.house;
    PutHouseFields(row, saved.address, saved.city, saved.price, saved.bedrooms, saved.bathrooms);
}

bool StoreAgentFields(Window page, House& house) {
    char name[kAgentNameSize] = "";
    char phone[kAgentPhoneSize] = "";
    if (!ReadTypedText(page, kAgentNameField, TypedText::AgentName, name, kAgentNameSize,
                       house.agentName) ||
        !ReadTypedText(page, kAgentPhoneField, TypedText::AgentPhone, phone, kAgentPhoneSize,
                       house.agentPhone))
        return false;
    // The name's field is where the missing name goes.
    if (const char* message = CheckAgent(name, phone)) {
        RefuseField(page, kAgentNameField, message);
        return false;
    }
    CopyField(house.agentName, kAgentNameSize, name);
    CopyField(house.agentPhone, kAgentPhoneSize, phone);
    return true;
}

bool SameHouse(const House& a, const House& b) {
    return std::strcmp(a.address, b.address) == 0 && std::strcmp(a.city, b.city) == 0 &&
           a.price == b.price && a.bedrooms == b.bedrooms && a.bathrooms == b.bathrooms &&
           std::strcmp(a.agentName, b.agentName) == 0 &&
           std::strcmp(a.agentPhone, b.agentPhone) == 0;
}

// The house as it stood when the sheet opened, and whether the listing had
// unsaved changes then.
House houseBeforeSheet;
bool unsavedBeforeSheet;

// A page that wrote into the house: a house that now differs is a change at
// once (the title shows it while the sheet is still open).
bool NoteStoredPage(int row) {
    if (!SameHouse(houseBeforeSheet, HouseAt(row)))
        MarkListingChanged();
    return true;
}

void RestoreAgentBackup(House& house) {
    std::memcpy(house.agentName, agentBackup.house.agentName, kAgentNameSize);
    std::memcpy(house.agentPhone, agentBackup.house.agentPhone, kAgentPhoneSize);
}

} // namespace

int ShowHouseProperties(Window owner) {
    const int row = FindSelectedHouse(owner);
    if (row < 0)
        return 0;
    SetCurrentHouse(row);
    houseBackup.taken = false;
    agentBackup.taken = false;
    houseBeforeSheet = HouseAt(row);
    unsavedBeforeSheet = HasUnsavedChanges();
    const long result = RunPropertySheet(GetWindowInstance(owner), owner,
                                         "House Listing Properties", kHouseSheetPages);
    // Only a house that now differs is a change: an OK without edits, or a
    // Cancel that put everything back (even after Apply), leaves the listing
    // as it was.
    if (row < HouseCount() && !SameHouse(houseBeforeSheet, HouseAt(row)))
        MarkListingChanged();
    else if (!unsavedBeforeSheet && HasUnsavedChanges())
        MarkListingSaved();
    return result == 1 ? 1 : 0;
}

long HouseInfoPageProc(Window page, const Message& message) {
    const int row = EditedRow();
    if (row < 0)
        return AcceptWithoutHouse(message);
    switch (message.kind) {
    case MessageKind::InitDialog:
        FillCityChoices(page);
        LimitHouseFields(page);
        TakeBackup(houseBackup, HouseAt(row));
        return 1;
    case MessageKind::PageActivate:
        ShowHouseFields(page, HouseAt(row));
        return 0;
    case MessageKind::PageDeactivate:
    case MessageKind::PageApply:
        return StoreHouseFields(page, row) && NoteStoredPage(row) ? 1 : 0;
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
        SetItemTextLimit(page, kAgentNameField, kAgentNameSize - 1);
        SetItemTextLimit(page, kAgentPhoneField, kAgentPhoneSize - 1);
        TakeBackup(agentBackup, HouseAt(row));
        return 1;
    case MessageKind::PageActivate:
        SetItemText(page, kAgentNameField, HouseAt(row).agentName);
        SetItemText(page, kAgentPhoneField, HouseAt(row).agentPhone);
        return 0;
    case MessageKind::PageDeactivate:
    case MessageKind::PageApply:
        return StoreAgentFields(page, HouseAt(row)) && NoteStoredPage(row) ? 1 : 0;
    case MessageKind::PageCancel:
        if (agentBackup.taken)
            RestoreAgentBackup(HouseAt(row));
        return 0;
    default:
        return 0;
    }
}
