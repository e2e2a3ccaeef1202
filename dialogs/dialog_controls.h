// Control and text numbers of domivale's dialogs and property-sheet pages,
// shared by the dialog handlers and the dialog layouts.
#pragma once

// Buttons of every dialog.
constexpr int kOkButton = 1;
constexpr int kCancelButton = 2;

// Add City, Add House and the house page.
constexpr int kCityField = 501;
// Add House and the house page.
constexpr int kAddressField = 701;
constexpr int kPriceField = 702;
constexpr int kBedroomsField = 703;
constexpr int kBathroomsField = 704;
// Remove House.
constexpr int kRemoveHouseList = 801;
// The agent page.
constexpr int kAgentNameField = 1002;
constexpr int kAgentPhoneField = 1004;

// Buffer sizes of the fields read back, terminator included.
constexpr int kPriceTextSize = 12; // at most 11 characters
