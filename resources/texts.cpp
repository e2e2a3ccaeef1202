// domivale's string table.
#include "resources/resource_ids.h"
#include "resources/resource_tables.h"

namespace {

const TextEntry kTexts[] = {
    {kTextRootLabel, "For Sale"},

    // Status bar labels; each ends with a blank.
    {kTextSelectedLabel, "Currently selected: "},
    {kTextCountLabel, "Number of houses: "},

    // Column titles of the house list.
    {kTextAddressTitle, "Address"},
    {kTextCityTitle, "City"},
    {kTextPriceTitle, "Price"},
    {kTextBedroomsTitle, "Bedrooms"},
    {kTextBathroomsTitle, "Bathrooms"},

    // Failures of the common file dialogs, by extended error code.
    {20, "Creation of CD failed on call to DialogBox()"},
    {21, "Invalid structure size passed to CD"},
    {22, "Failure initializing CD.  Possibly\n\r do to insufficient memory."},
    {23, "Failure finding custom template for CD"},
    {24, "Instance handle not passed to CD"},
    {25, "Failure loading specified string"},
    {26, "Failure finding specified resource"},
    {27, "Failure loading specified resource"},
    {28, "Failure locking specified resource"},
    {29, "Failure allocating memory for internal CD structure"},
    {30, "Failure locking memory for internal CD structure"},
    {31, "No hook function passed to CD but ENABLEHOOK\n\r was passed as a flag"},
    {32, "Failure setting up resources for CD"},
    {33, "Failure parsing strings in [devices]\n\rsection of WIN.INI"},
    {34, "PD_RETURNDEFAULT flag was set but either the \n\rhDevMode or hDevNames field was "
         "nonzero"},
    {35, "Failure loading the printers device driver"},
    {36, "The printer driver failed to initialize a DEVMODE data structure"},
    {37, "Print CD failed during initialization"},
    {38, "No printer device drivers were found"},
    {39, "No default printer was found"},
    {40, "Data in DEVMODE contradicts data in DEVNAMES"},
    {41, "Failure creating an IC"},
    {42, "Printer not found"},
    {43, "No fonts exist"},
    {44, "Failure subclassing during initialization of CD"},
    {45, "Invalide filename passed to FileOpen or FileSave"},
    {46, "Buffer passed to CD too small to accomodate string"},
    {48, "Unknown error."},

    // Add City and Add House when the tables are full.
    {kTextCitiesFull, "The listing already holds 16 cities."},
    {kTextHousesFull, "The listing already holds 256 houses."},

    // Tooltips of the toolbar buttons, numbered like their commands.
    {kCmdNew, "Creates a new listing book"},
    {kCmdOpen, "Opens an existing listing"},
    {kCmdSave, "Saves the current listings"},
    {kCmdLargeIcons, "Large icon view"},
    {kCmdSmallIcons, "Small icon view"},
    {kCmdListView, "List view"},
    {kCmdReportView, "Report view"},

    // Tab titles of the house property sheet.
    {kTextHouseListingTab, "House Listing"},
    {kTextListingAgentTab, "Listing Agent"},
};

} // namespace

const std::span<const TextEntry> kDomivaleTexts = kTexts;
