// Add House: address, city (from the list or typed), price and room counts;
// OK adds the house once every field is one the listing file can carry.
#include "dialogs/dialogs.h"
#include "dialogs/house_fields.h"
#include "listing/listing_store.h"

namespace {

// false when a field was refused: nothing is added then.
bool AddEnteredHouse(Window dialog) {
    HouseFields fields;
    if (!ReadHouseFields(dialog, &fields))
        return false;
    AddHouse(fields.address, fields.city, fields.price, fields.bedrooms, fields.bathrooms);
    return true;
}

} // namespace

long AddHouseDlgProc(Window dialog, const Message& message) {
    switch (message.kind) {
    case MessageKind::InitDialog:
        FillCityChoices(dialog);
        LimitHouseFields(dialog);
        return 1;
    case MessageKind::Command:
        if (message.code != kCodeClicked)
            return 0;
        if (message.id == kOkButton) {
            if (AddEnteredHouse(dialog))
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
