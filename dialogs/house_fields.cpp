// The house fields of Add House and the house page.
#include "dialogs/house_fields.h"

#include "dialogs/typed_fields.h"
#include "resources/resource_ids.h"

bool ReadHouseFields(Window dialog, HouseFields* fields, const House* stored) {
    *fields = {};
    return ReadTypedText(dialog, kAddressField, TypedText::Address, fields->address, kAddressSize,
                         stored != nullptr ? stored->address : nullptr) &&
           ReadTypedText(dialog, kCityField, TypedText::HouseCity, fields->city, kCityNameSize,
                         stored != nullptr ? stored->city : nullptr) &&
           ReadTypedNumber(dialog, kPriceField, TypedNumber::Price, &fields->price) &&
           ReadTypedNumber(dialog, kBedroomsField, TypedNumber::Bedrooms, &fields->bedrooms) &&
           ReadTypedNumber(dialog, kBathroomsField, TypedNumber::Bathrooms, &fields->bathrooms);
}

void FillCityChoices(Window dialog) {
    for (int i = 0; i < CityCount(); ++i)
        AddListEntry(dialog, kCityField, CityAt(i).name);
}

void LimitHouseFields(Window dialog) {
    SetItemTextLimit(dialog, kAddressField, kAddressSize - 1);
    SetItemTextLimit(dialog, kCityField, kCityNameSize - 1);
    SetItemTextLimit(dialog, kPriceField, kNumberTextLimit);
    SetItemTextLimit(dialog, kBedroomsField, kNumberTextLimit);
    SetItemTextLimit(dialog, kBathroomsField, kNumberTextLimit);
}
