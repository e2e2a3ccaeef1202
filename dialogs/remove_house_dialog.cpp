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

// Nothing chosen removes nothing.
bool RemoveChosenHouse(Window dialog) {
    RemoveHouse(GetListSelection(dialog, kRemoveHouseList));
    return true;
}

const DialogButtons kRemoveHouseButtons = {RemoveChosenHouse, true};

} // namespace

long RemoveHouseDlgProc(Window dialog, const Message& message) {
    switch (message.kind) {
    case MessageKind::InitDialog:
        FillHouseChoices(dialog);
        return 1;
    case MessageKind::Command:
        return AnswerDialogButtons(dialog, message, kRemoveHouseButtons);
    default:
        return 0;
    }
}
