// The house list view.
#include "mainwin/house_list.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "listing/house_record.h"
#include "listing/listing_store.h"
#include "listing/text_field.h"
#include "listing/typed_text.h"
#include "mainwin/app_state.h"
#include "mainwin/layout.h"
#include "mainwin/main_window.h"
#include "mainwin/pending.h"
#include "resources/resource_ids.h"

namespace {

// The house icon is the first image LV_CreateHouseList adds to the small list and to the large
// one, so index 0 names it in both.
constexpr int kHouseImage = 0;

// A report column: its title, the house field its cells show and sort by,
// and for a number how a cell prints it (its 32 bits unsigned, so -5 shows
// as 4294967291). Texts sort without regard to ASCII case, numbers by value.
struct HouseColumn {
    int title; // text number
    HouseField field;
    // Null for a text column; otherwise it must take exactly one unsigned value, which CellText
    // passes to snprintf.
    const char* format;
};

// An entry's index is its column number: LV_CreateHouseList inserts the columns by it, and the
// cell and sort requests look the column up by it. Reordering entries therefore moves title, cells
// and sort order together.
constexpr HouseColumn kHouseColumns[] = {
    {kTextAddressTitle, kHouseAddress, nullptr},  // "12 Elm Street"
    {kTextCityTitle, kHouseCity, nullptr},        // "Riverton"
    {kTextPriceTitle, kHousePrice, "$%u"},        // "$950"
    {kTextBedroomsTitle, kHouseBedrooms, "%u"},   // "3"
    {kTextBathroomsTitle, kHouseBathrooms, "%u"}, // "2"
};
constexpr int kColumnCount = static_cast<int>(std::size(kHouseColumns));

// Evaluated at compile time by the assertion below; the range's end is exclusive.
constexpr bool TitlesInTheirRange() {
    for (const HouseColumn& column : kHouseColumns)
        if (column.title < kTextFirstColumnTitle || column.title >= kTextColumnTitleEnd)
            return false;
    return true;
}
static_assert(TitlesInTheirRange(), "column titles take numbers of the titles' range");

// The formatted cells of every row share one buffer, valid until the next
// request.
char cellText[16];

// Guards HouseAt against tags that match no current row of the listing, such as -1 or the house
// count itself.
bool IsHouseTag(long tag) {
    return tag >= 0 && tag < HouseCount();
}

// Byte-wise comparison with ASCII letters folded to lower case.
int CompareFolded(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        // Equal bytes that are both 0 end the loop with 0. A text that is a prefix of the other
        // sorts first: "Elm" against "Elms" gives 0 - 's', which is negative.
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

int CompareNumbers(int32_t a, int32_t b) {
    // Subtracting instead could overflow: for -2147483648 and 1 this gives 0 - 1 = -1.
    return (a > b) - (a < b);
}

// The column of that number; null for none.
const HouseColumn* FindColumn(long column) {
    return column >= 0 && column < kColumnCount ? &kHouseColumns[column] : nullptr;
}

const char* CellText(long tag, int number) {
    const HouseColumn* column = FindColumn(number);
    if (!IsHouseTag(tag) || column == nullptr)
        return nullptr;
    const House& house = HouseAt(static_cast<int>(tag));
    if (column->field.kind == FieldKind::Text)
        return FieldText(house, column->field);
    // The longest result, "$4294967295", takes 12 bytes with its terminator and so fits the
    // buffer.
    std::snprintf(cellText, sizeof cellText, column->format,
                  static_cast<unsigned>(FieldNumber(house, column->field)));
    return cellText;
}

// An address edited in place is checked as Add House checks it; a refused
// one leaves the house as it was and is handed back to the editor (false).
bool StoreEditedAddress(long tag, const char* edited) {
    // With no house behind the tag there is nothing to store, and the edit is not refused.
    if (!IsHouseTag(tag))
        return true;
    char address[kAddressSize];
    // The check trims its text in place, so it works on a local copy cut to the size of the
    // record's field.
    CopyField(address, kAddressSize, edited);
    if (const char* message = CheckTypedText(TypedText::Address, address)) {
        ShowError(appState.mainWindow, message);
        return false;
    }
    House& house = HouseAt(static_cast<int>(tag));
    // Compared after trimming, so adding only a trailing blank does not mark the listing as
    // changed.
    if (std::strcmp(house.address, address) == 0)
        return true;
    CopyField(house.address, kAddressSize, address);
    MarkListingChanged();
    // An edit in place does not pass through OnMainCommand, which refreshes the title after a
    // command, so it is done here.
    if (appState.mainWindow != nullptr)
        UpdateWindowTitle(appState.mainWindow);
    return true;
}

} // namespace

// Returns null when the control, an icon or a column cannot be made; the handle is released to the
// caller only after the last column is in.
Window LV_CreateHouseList(Window mainWindow, Instance instance) {
    int w = 0, h = 0;
    GetClientSize(mainWindow, &w, &h);
    const int width = w - TreeWidth(w);
    PendingControl list = {CreateListView(mainWindow, kHouseListId, TreeWidth(w), kViewTop, width,
                                          h - kListCreateMargin, ListMode::Report,
                                          kListBorder | kListEditLabels)};
    if (list.handle == nullptr)
        return nullptr;
    SetControlName(list.handle, "Houses");

    PendingImageList small = {CreateImageList(16, 16, true, 1, 0)};
    PendingImageList large = {CreateImageList(32, 32, false, 1, 0)};
    if (small.handle == nullptr || large.handle == nullptr ||
        AddIconImage(small.handle, instance, kIconHouse) < 0 ||
        AddIconImage(large.handle, instance, kIconHouse) < 0) {
        ShowError(nullptr, "ImageList_AddIcon failed");
        return nullptr;
    }
    SetListImageLists(list.handle, small.Release(), large.Release());
    SetListEditLimit(list.handle, kAddressSize - 1); // an address edited in place

    for (int column = 0; column < kColumnCount; ++column) {
        char title[64];
        LoadText(instance, kHouseColumns[column].title, title, sizeof title);
        // The extra pixel makes up for the division's remainder: a width of 303 gives five columns
        // of 61, 305 in all, where 60 each would leave 3 uncovered.
        if (!InsertListColumn(list.handle, column, title, width / kColumnCount + 1))
            return nullptr;
    }
    return list.Release();
}

// The house's row in the listing becomes the tag, by which cell texts, sorting and deletion find
// it again whatever its position. Row 0 is a valid result, hence the test against 0.
bool LV_AddItem(Window list, int position, int house) {
    // Every cell of the row asks for its text when drawn.
    return InsertListRow(list, position, house, kHouseImage) >= 0;
}

void LV_FillForCity(Window list, int cityIndex) {
    // Rows of the city shown before must go first, since the new ones are inserted from position
    // 0.
    LV_DeleteAll(list);
    const CityHouses houses = HousesOfCity(cityIndex);
    for (int position = 0; position < houses.count; ++position) {
        // A failed row is reported and the loop goes on with the remaining houses.
        if (!LV_AddItem(list, position, houses.rows[position]))
            ShowError(nullptr, "LV_AddItem failed!");
    }
}

// Answers travel back in the notification itself, as the cell's text or the refusal of an edit,
// not in the return value.
long LV_Notify(Notification& notification) {
    if (notification.controlId != kHouseListId)
        return 0;
    switch (notification.kind) {
    case NotifyKind::ListCellText:
        notification.text = CellText(notification.tag, notification.column);
        break;
    case NotifyKind::ListColumnClick:
        // The clicked column's number reaches LV_CompareHouses as its third argument. No direction
        // is remembered, so a second click on the same column asks for the same order.
        SortListRows(appState.houseList, LV_CompareHouses, notification.column);
        break;
    case NotifyKind::ListLabelEdited:
        // Without a text nothing is stored and the refused flag keeps its value.
        if (notification.text != nullptr)
            notification.refused = !StoreEditedAddress(notification.tag, notification.text);
        break;
    default:
        break;
    }
    return 0;
}

// Compares the records, not the printed cells: a price of -5 sorts before 0 although its cell
// reads $4294967291, and 950 sorts before 1000. An unknown tag or column counts as equal.
int LV_CompareHouses(long tagA, long tagB, long number) {
    const HouseColumn* column = FindColumn(number);
    if (!IsHouseTag(tagA) || !IsHouseTag(tagB) || column == nullptr)
        return 0;
    const House& a = HouseAt(static_cast<int>(tagA));
    const House& b = HouseAt(static_cast<int>(tagB));
    if (column->field.kind == FieldKind::Text)
        return CompareFolded(FieldText(a, column->field), FieldText(b, column->field));
    return CompareNumbers(FieldNumber(a, column->field), FieldNumber(b, column->field));
}

void LV_SetView(Window list, int command) {
    ListMode mode;
    switch (command) {
    case kCmdLargeIcons:
        mode = ListMode::Icon;
        break;
    case kCmdSmallIcons:
        mode = ListMode::SmallIcon;
        break;
    case kCmdListView:
        mode = ListMode::List;
        break;
    case kCmdReportView:
        mode = ListMode::Report;
        break;
    default:
        // Leaves before the mode, still unset here, could be read.
        return;
    }
    if (GetListMode(list) != mode)
        SetListMode(list, mode);
}

bool LV_CommitEdit(Window list) {
    return CommitListEdit(list);
}

void LV_DeleteHouseRow(Window list, int house) {
    DeleteListRowByTag(list, house);
}

void LV_DeleteAll(Window list) {
    // Only the view is emptied; the houses stay in the listing, from which LV_FillForCity can
    // rebuild the rows.
    DeleteAllListRows(list);
}
