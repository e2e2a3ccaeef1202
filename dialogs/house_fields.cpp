// The house fields of Add House and the house page.
#include "dialogs/house_fields.h"

#include <cstring>

#include "listing/number.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kPriceTextSize = 12; // at most 11 characters, terminator included

} // namespace

HouseFields ReadHouseFields(Window dialog) {
    HouseFields fields = {};
    char price[kPriceTextSize] = "";
    GetItemText(dialog, kAddressField, fields.address, kAddressSize);
    GetItemText(dialog, kCityField, fields.city, kCityNameSize);
    GetItemText(dialog, kPriceField, price, kPriceTextSize);
    fields.price = ConvertNumber(price, std::strlen(price));
    fields.bedrooms = GetItemInt(dialog, kBedroomsField, true);
    fields.bathrooms = GetItemInt(dialog, kBathroomsField, true);
    return fields;
}

void FillCityChoices(Window dialog) {
    for (int i = 0; i < CityCount(); ++i)
        AddListEntry(dialog, kCityField, CityAt(i).name);
}
