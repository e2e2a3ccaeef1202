// Add House: address, city (from the list or typed), price and room counts;
// OK adds the house as entered.
#include <cstring>

#include "dialogs/dialog_controls.h"
#include "dialogs/dialogs.h"
#include "listing/listing_file.h"
#include "listing/listing_store.h"

namespace {

void FillCityChoices(Window dialog) {
    for (int i = 0; i < CityCount(); ++i)
        AddListEntry(dialog, kCityField, CityAt(i).name);
}

void AddEnteredHouse(Window dialog) {
    char address[kAddressSize] = "";
    char city[kCityNameSize] = "";
    char price[kPriceTextSize] = "";
    GetItemText(dialog, kAddressField, address, kAddressSize);
    GetItemText(dialog, kCityField, city, kCityNameSize);
    GetItemText(dialog, kPriceField, price, kPriceTextSize);
    const int bedrooms = GetItemInt(dialog, kBedroomsField, true);
    const int bathrooms = GetItemInt(dialog, kBathroomsField, true);
    AddHouse(address, city, ConvertNumber(price, std::strlen(price)), bedrooms, bathrooms);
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
