// Numbers shared by domivale's resources and the code that uses them:
// command numbers of the menus and the toolbar, the main window's child
// controls, the dialog templates and their controls, texts and images.
#pragma once

// Commands: 100s File, 110s Options, 120s View, 130 Help.
constexpr int kCmdNew = 100;
constexpr int kCmdOpen = 101;
constexpr int kCmdSave = 102;
constexpr int kCmdSaveAs = 103;
constexpr int kCmdExit = 104;
constexpr int kCmdAddHouse = 110;
constexpr int kCmdRemoveHouse = 111;
constexpr int kCmdAddCity = 112;
constexpr int kCmdHouseProperties = 113;
constexpr int kCmdLargeIcons = 120;
constexpr int kCmdSmallIcons = 121;
constexpr int kCmdListView = 122;
constexpr int kCmdReportView = 123;
constexpr int kCmdAbout = 130;

// Texts. Tooltips of toolbar buttons use the button's command number.
constexpr int kTextRootLabel = 1;     // "For Sale"
constexpr int kTextSelectedLabel = 2; // "Currently selected: "
constexpr int kTextCountLabel = 3;    // "Number of houses: "
// 5 to 19: the house list's column titles, one for each column, in order.
constexpr int kTextFirstColumnTitle = 5;
constexpr int kTextColumnTitleEnd = 20; // the first number after the range
constexpr int kTextAddressTitle = 5;
constexpr int kTextCityTitle = 6;
constexpr int kTextPriceTitle = 7;
constexpr int kTextBedroomsTitle = 8;
constexpr int kTextBathroomsTitle = 9;
// 20 to 48: failures of the file dialogs, by extended error code.
constexpr int kTextCitiesFull = 49;       // Add City with every city row in use
constexpr int kTextHousesFull = 50;       // Add House with every house row in use
constexpr int kTextHouseListingTab = 901; // tab titles of the property sheet
constexpr int kTextListingAgentTab = 1001;

// Images.
constexpr int kIconConifer = 400; // the main window's icon
constexpr int kIconHouse = 401;   // a row of the house list
constexpr int kBitmapForSale = 404;
constexpr int kBitmapCity = 405;
constexpr int kBitmapCityGrey = 406;

// The main window's child controls.
constexpr int kStatusBarId = 1000;
constexpr int kToolbarId = 1001;
constexpr int kHouseListId = 1002;
constexpr int kCityTreeId = 1003;

// Dialog templates and property-sheet pages.
constexpr int kAddCityDialog = 500;
constexpr int kAddHouseDialog = 700;
constexpr int kRemoveHouseDialog = 800;
constexpr int kHouseInfoPage = 900;
constexpr int kAgentInfoPage = 1000;
constexpr const char kAboutDialog[] = "AboutBox";

// Their controls; OK and Cancel carry the platform's numbers (dialog.h).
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
