// The house property sheet: page 1 edits the house itself, page 2 its
// agent. Every page writes its fields into the house whenever the user
// leaves it or applies; Cancel puts back what each page showed first.
#include "dialogs/dialogs.h"
#include "dialogs/house_fields.h"
#include "dialogs/selected_house.h"
#include "dialogs/typed_fields.h"
#include "listing/house_record.h"
#include "listing/listing_store.h"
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

// Every field of a page is checked before anything is stored: a refused
// field leaves the house as it was. Fields still showing the house's own
// texts pass as they stand.
bool ReadPageFields(Window page, std::span<const HouseControl> controls, int row, House* edited) {
    *edited = HouseAt(row);
    return ReadHouseFields(page, controls, edited, &HouseAt(row));
}

bool StoreHouseFields(Window page, int row) {
    House edited;
    if (!ReadPageFields(page, kHouseControls, row, &edited))
        return false;
    PutHouseFields(row, edited, kHouseControls);
    return true;
}

bool StoreAgentFields(Window page, int row) {
    House edited;
    if (!ReadPageFields(page, kAgentControls, row, &edited))
        return false;
    // The name's field is where the missing name goes.
    if (const char* message = CheckAgent(edited.agentName, edited.agentPhone)) {
        RefuseField(page, kAgentNameField, message);
        return false;
    }
    PutHouseFields(row, edited, kAgentControls);
    return true;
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
        LimitHouseFields(page, kHouseControls);
        TakeBackup(houseBackup, HouseAt(row));
        return 1;
    case MessageKind::PageActivate:
        ShowHouseFields(page, kHouseControls, HouseAt(row));
        return 0;
    case MessageKind::PageDeactivate:
    case MessageKind::PageApply:
        return StoreHouseFields(page, row) && NoteStoredPage(row) ? 1 : 0;
    case MessageKind::PageCancel:
        if (houseBackup.taken)
            PutHouseFields(row, houseBackup.house, kHouseControls);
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
        LimitHouseFields(page, kAgentControls);
        TakeBackup(agentBackup, HouseAt(row));
        return 1;
    case MessageKind::PageActivate:
        ShowHouseFields(page, kAgentControls, HouseAt(row));
        return 0;
    case MessageKind::PageDeactivate:
    case MessageKind::PageApply:
        return StoreAgentFields(page, row) && NoteStoredPage(row) ? 1 : 0;
    case MessageKind::PageCancel:
        if (agentBackup.taken)
            PutHouseFields(row, agentBackup.house, kAgentControls);
        return 0;
    default:
        return 0;
    }
}
