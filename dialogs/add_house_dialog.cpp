// Add House: address, city (from the list or typed), price and room counts;
// OK adds the house once every field is one the listing file can carry.
#include "dialogs/dialogs.h"
#include "dialogs/house_fields.h"
#include "listing/listing_store.h"

namespace {

// false when a field was refused: nothing is added then.
bool AddEnteredHouse(Window dialog) {
    House house = {}; // no agent yet
    if (!ReadHouseFields(dialog, kHouseControls, &house))
        return false;
    AddHouse(house);
    return true;
}

const DialogButtons kAddHouseButtons = {AddEnteredHouse, true};

} // namespace

long AddHouseDlgProc(Window dialog, const Message& message) {
    switch (message.kind) {
    case MessageKind::InitDialog:
        FillCityChoices(dialog);
        LimitHouseFields(dialog, kHouseControls);
        return 1;
    case MessageKind::Command:
        return AnswerDialogButtons(dialog, message, kAddHouseButtons);
    default:
        return 0;
    }
}
