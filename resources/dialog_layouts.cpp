// domivale's dialog layouts: the edit dialogs, the two pages of the house
// property sheet and the About box. Places and sizes are in dialog units;
// labels are never addressed and carry the number -1. A label's underlined
// letter moves the focus to the field after it (no two alike in a dialog;
// the sheet's two pages count as one).
#include "platform/dialog.h"
#include "resources/resource_ids.h"
#include "resources/resource_tables.h"

namespace {

// Holds constant data only: one ControlDef array for each dialog or page, a kDialogs row that
// joins the array to its id, caption and size, and a span through which kDomivaleResources takes
// in the table. The rows point at the arrays rather than copy them, so each array stands above
// kDialogs and has to live as long as the program.
constexpr int kLabel = -1;

// After the text come left, top, width, height and style: the label ends at 6 + 14 = 20, just
// before the edit field at 21.
const ControlDef kAddCityControls[] = {
    {ControlKind::Static, kLabel, "&City:", 6, 16, 14, 7, 0},
    {ControlKind::Edit, kCityField, "", 21, 13, 92, 12, kControlBorder},
    {ControlKind::DefaultButton, kOkButton, "OK", 131, 6, 50, 14, 0},
    {ControlKind::Button, kCancelButton, "Cancel", 131, 23, 50, 14, 0},
};

// Bathrooms is marked at its t because Bedrooms has the B. kCityField is a ComboBox here but an
// Edit in Add City, so the number alone does not tell the control's kind.
const ControlDef kAddHouseControls[] = {
    {ControlKind::Static, kLabel, "&Address:", 10, 10, 30, 7, 0},
    {ControlKind::Edit, kAddressField, "", 41, 7, 161, 12, kControlBorder},
    {ControlKind::Static, kLabel, "&City:", 10, 31, 19, 9, 0},
    {ControlKind::ComboBox, kCityField, "", 42, 28, 101, 12, 0},
    {ControlKind::Static, kLabel, "&Price:", 10, 54, 22, 7, 0},
    {ControlKind::Edit, kPriceField, "", 42, 50, 66, 12, kControlBorder},
    {ControlKind::Static, kLabel, "&Bedrooms:", 10, 73, 37, 7, 0},
    {ControlKind::Edit, kBedroomsField, "", 59, 71, 21, 12, kControlBorder},
    {ControlKind::Static, kLabel, "Ba&throoms:", 118, 74, 46, 7, 0},
    {ControlKind::Edit, kBathroomsField, "", 165, 71, 17, 12, kControlBorder},
    {ControlKind::DefaultButton, kOkButton, "OK", 7, 98, 50, 14, 0},
    {ControlKind::Button, kCancelButton, "Cancel", 66, 98, 50, 14, 0},
};

const ControlDef kRemoveHouseControls[] = {
    {ControlKind::Static, kLabel, "&Remove this house from the listing:", 5, 6, 124, 10, 0},
    {ControlKind::ListBox, kRemoveHouseList, "", 4, 22, 121, 70, kControlBorder},
    {ControlKind::DefaultButton, kOkButton, "OK", 131, 6, 50, 14, 0},
    {ControlKind::Button, kCancelButton, "Cancel", 131, 23, 50, 14, 0},
};

// No OK or Cancel here: a page hears of them as PageApply and PageCancel.
const ControlDef kHouseInfoControls[] = {
    {ControlKind::Static, kLabel, "&Address:", 3, 7, 30, 7, 0},
    {ControlKind::Edit, kAddressField, "", 34, 4, 161, 12, kControlBorder},
    {ControlKind::Static, kLabel, "&City:", 3, 24, 19, 9, 0},
    {ControlKind::ComboBox, kCityField, "", 35, 23, 117, 30, 0},
    {ControlKind::Static, kLabel, "&Price:", 3, 47, 22, 7, 0},
    {ControlKind::Edit, kPriceField, "", 35, 43, 66, 12, kControlBorder},
    {ControlKind::Static, kLabel, "&Bedrooms:", 3, 66, 37, 7, 0},
    {ControlKind::Edit, kBedroomsField, "", 52, 64, 21, 12, kControlBorder},
    {ControlKind::Static, kLabel, "Ba&throoms:", 111, 67, 46, 7, 0},
    {ControlKind::Edit, kBathroomsField, "", 158, 64, 17, 12, kControlBorder},
};

// Phone is marked at its h because Price, on the other page, has the P.
const ControlDef kAgentInfoControls[] = {
    {ControlKind::Static, kLabel, "Agent &Name:", 5, 18, 48, 11, 0},
    {ControlKind::Edit, kAgentNameField, "", 57, 18, 121, 12, kControlBorder},
    {ControlKind::Static, kLabel, "P&hone number:", 5, 43, 51, 7, 0},
    {ControlKind::Edit, kAgentPhoneField, "", 59, 41, 118, 12, kControlBorder},
};

// The lines and the button share a centre near x = 74, as in 28 + 92 / 2 and 54 + 40 / 2; widening
// one means moving its x left by half the added width.
const ControlDef kAboutControls[] = {
    {ControlKind::Static, kLabel, "Domivale Sample version 1.0", 28, 17, 92, 8, 0},
    {ControlKind::Static, kLabel, "By the Domivale team", 36, 27, 76, 8, 0},
    {ControlKind::Static, kLabel, "Built with Qt 6 and C++20", 25, 37, 99, 8, 0},
    {ControlKind::DefaultButton, kOkButton, "OK", 54, 51, 40, 14, 0},
};

// Where hasPlace is false the 0, 0 is not used. About alone has a place, and its id is a name, not
// a number.
const DialogDef kDialogs[] = {
    {kAddCityDialog, "Add a new city to the listing", 0, 0, 187, 50, false, kAddCityControls},
    {kAddHouseDialog, "Add a House to the Listings", 0, 0, 207, 119, false, kAddHouseControls},
    {kRemoveHouseDialog, "Remove a house from the listing", 0, 0, 187, 95, false,
     kRemoveHouseControls},
    {kHouseInfoPage, "House Information", 0, 0, 212, 82, false, kHouseInfoControls},
    {kAgentInfoPage, "Agent Information", 0, 0, 186, 61, false, kAgentInfoControls},
    {kAboutDialog, "About Domivale Sample", 160, 78, 144, 77, true, kAboutControls},
};

} // namespace

// Constant initialization makes this span ready before kDomivaleResources, in another source file,
// copies it during start-up.
const std::span<const DialogDef> kDomivaleDialogs = kDialogs;
