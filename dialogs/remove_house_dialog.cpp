// Remove House: lists the addresses of the selected city's houses in table
// order, the house of the list's selected row already chosen; OK tombstones
// the chosen one (nothing chosen changes nothing).
#include "dialogs/dialogs.h"
#include "dialogs/selected_house.h"
#include "listing/listing_store.h"
#include "resources/resource_ids.h"

namespace {

void FillHouseChoices(Window dialog) {
    const CityHouses houses = HousesOfCity(SelectedCity());
    const int selected = FindSelectedHouse(GetParentWindow(dialog));
    int chosen = -1;
    for (int i = 0; i < houses.count; ++i) {
        AddListEntry(dialog, kRemoveHouseList, HouseAt(houses.rows[i]).address);
        if (houses.rows[i] == selected && selected >= 0)
            chosen = i;
    }
    // With no row selected (or one of another city) nothing is chosen.
    if (chosen >= 0)
        SelectListEntry(dialog, kRemoveHouseList, chosen);
}

} // namespace

long RemoveHouseDlgProc(Window dialog, const Message& message) {
    switch (message.kind) {
    case MessageKind::InitDialog:
        FillHouseChoices(dialog);
        return 1;
    case MessageKind::Command:
        if (message.code != kCodeClicked)
            return 0;
        if (message.id == kOkButton) {
            RemoveHouse(GetListSelection(dialog, kRemoveHouseList));
            EndDialog(dialog, 1);
            return 1;
        }
        if (message.id == kCancelButton)
            EndDialog(dialog, 0);
        return 0;
    default:
        return 0;
    }
}
