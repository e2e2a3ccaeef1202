/*
 * Goes from the selected list position to that row's tag, and accepts the tag as a house row only
 * below HouseCount().
 */
#include "dialogs/selected_house.h"

#include "listing/listing_store.h"
#include "resources/resource_ids.h"

int FindSelectedHouse(Window mainWindow) {
    Window houseList = FindChild(mainWindow, kHouseListId);
    const int position = GetSelectedListRow(houseList);
    if (position < 0)
        return -1;
    const long tag = ListRowTag(houseList, position);
    if (tag < 0 || tag >= HouseCount())
        return -1;
    return static_cast<int>(tag);
}
