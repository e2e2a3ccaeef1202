// The house fields of Add House and the property sheet's pages.
#include "dialogs/house_fields.h"

#include "dialogs/typed_fields.h"
#include "resources/resource_ids.h"

namespace {

// Texts have no number rule, numbers no text rule; theirs is never read.
constexpr TypedText kNoTextRule = {};
constexpr TypedNumber kNoNumberRule = {};

// Row order matters: ReadHouseFields stops at the first refused field, so with a bad address and a
// bad price only the address is reported.
const HouseControl kHouseControlTable[] = {
    {kAddressField, kHouseAddress, TypedText::Address, kNoNumberRule},
    {kCityField, kHouseCity, TypedText::HouseCity, kNoNumberRule},
    {kPriceField, kHousePrice, kNoTextRule, TypedNumber::Price},
    {kBedroomsField, kHouseBedrooms, kNoTextRule, TypedNumber::Bedrooms},
    {kBathroomsField, kHouseBathrooms, kNoTextRule, TypedNumber::Bathrooms},
};

const HouseControl kAgentControlTable[] = {
    {kAgentNameField, kHouseAgentName, TypedText::AgentName, kNoNumberRule},
    {kAgentPhoneField, kHouseAgentPhone, TypedText::AgentPhone, kNoNumberRule},
};

// A text is read straight into *house before it is checked, so a refused one has already
// overwritten the field there. Callers such as ReadPageFields therefore pass a working copy and
// store it only on true.
bool ReadHouseField(Window dialog, const HouseControl& control, House* house, const House* stored) {
    const HouseField& field = control.field;
    if (field.kind == FieldKind::Text)
        return ReadTypedText(dialog, control.control, control.text, FieldText(*house, field),
                             field.size, stored != nullptr ? FieldText(*stored, field) : nullptr);
    // A number goes through a local instead, so a refused one leaves its field in *house alone.
    int32_t value = 0;
    if (!ReadTypedNumber(dialog, control.control, control.number, &value))
        return false;
    SetFieldNumber(*house, field, value);
    return true;
}

} // namespace

// The extern declarations in the header let other files see these const objects; the tables behind
// them stay private to this file.
const std::span<const HouseControl> kHouseControls = kHouseControlTable;
const std::span<const HouseControl> kAgentControls = kAgentControlTable;

bool ReadHouseFields(Window dialog, std::span<const HouseControl> controls, House* house,
                     const House* stored) {
    for (const HouseControl& control : controls)
        if (!ReadHouseField(dialog, control, house, stored))
            return false;
    return true;
}

void ShowHouseFields(Window dialog, std::span<const HouseControl> controls, const House& house) {
    for (const HouseControl& control : controls) {
        const HouseField& field = control.field;
        if (field.kind == FieldKind::Number) {
            SetItemInt(dialog, control.control, FieldNumber(house, field), true);
            continue;
        }
        const char* text = FieldText(house, field);
        // The list must be filled first, as HouseInfoPageProc does with FillCityChoices on
        // InitDialog, or a city is not found and goes in as plain text.
        const int entry = FindListEntryExact(dialog, control.control, text);
        if (entry >= 0)
            SelectListEntry(dialog, control.control, entry);
        else
            SetItemText(dialog, control.control, text);
    }
}

void PutHouseFields(int row, const House& from, std::span<const HouseControl> controls) {
    for (const HouseControl& control : controls)
        PutHouseField(row, from, control.field);
}

// A text's size counts its terminator, so a 40-byte field would take 39 typed bytes;
// kNumberTextLimit leaves the terminator out already.
void LimitHouseFields(Window dialog, std::span<const HouseControl> controls) {
    for (const HouseControl& control : controls)
        SetItemTextLimit(dialog, control.control,
                         control.field.kind == FieldKind::Text ? control.field.size - 1
                                                               : kNumberTextLimit);
}

void FillCityChoices(Window dialog) {
    for (int i = 0; i < CityCount(); ++i)
        AddListEntry(dialog, kCityField, CityAt(i).name);
}
