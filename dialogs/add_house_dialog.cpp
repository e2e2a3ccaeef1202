// Add House: address, city (from the list or typed), price and room counts;
// OK adds the house as entered.
#include "dialogs/dialogs.h"
#include "dialogs/house_fields.h"
#include "listing/listing_store.h"

namespace {

void AddEnteredHouse(Window dialog) {
    const HouseFields fields = ReadHouseFields(dialog);
    AddHouse(fields.address, fields.city, fields.price, fields.bedrooms, fields.bathrooms);
}

} // namespace

long AddHouseDlgProc(Window dialog, const Message& message) {
    switch (message.kind) {
    case MessageKind::InitDialog:
        FillCityChoices(dialog);
        return 1;
    case MessageKind::Command:
        if (message.code != kCodeClicked)
            return 0;
        if (message.id == kOkButton) {
            AddEnteredHouse(dialog);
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
