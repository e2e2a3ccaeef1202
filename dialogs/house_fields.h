// The fields of a house as the dialogs show them: Add House and the two
// pages of the property sheet. Each is a control of the dialog over a field
// of the house record, read, checked, shown and stored the same way.
#pragma once

#include <span>

#include "listing/house_record.h"
#include "listing/typed_text.h"
#include "platform/platform.h"

struct HouseControl {
    int control; // its number in the dialog
    HouseField field;
    TypedText text;     // how a text field is checked
    TypedNumber number; // how a number field is checked
};

// Add House and the house page: address, city, price, bedrooms, bathrooms.
extern const std::span<const HouseControl> kHouseControls;
// The agent page: the agent's name and phone number.
extern const std::span<const HouseControl> kAgentControls;

// Reads the fields into *house as the listing file can keep them: texts
// trimmed of blanks and tabs, numbers whole; the house's other fields are
// left alone. The first field that cannot be kept is refused where it is
// typed (a message, then its text selected) and false comes back. Texts
// that still show `stored`'s (null: none) pass as they stand.
bool ReadHouseFields(Window dialog, std::span<const HouseControl> controls, House* house,
                     const House* stored = nullptr);
// Shows the house in the fields. A field with a list shows the entry equal
// to its text when there is one, so that an untouched field reads back the
// same text.
void ShowHouseFields(Window dialog, std::span<const HouseControl> controls, const House& house);
// Copies the fields of the controls from `from` into house `row`.
void PutHouseFields(int row, const House& from, std::span<const HouseControl> controls);
// Typing in the fields stops at what their records hold.
void LimitHouseFields(Window dialog, std::span<const HouseControl> controls);
// Offers the listing's cities in the city field's list, in table order.
void FillCityChoices(Window dialog);
