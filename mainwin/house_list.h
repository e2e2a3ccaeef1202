// The house list: one row per house of the selected city, its tag the
// house's row in the listing; cell texts are produced when drawn.
#pragma once

#include "platform/platform.h"

Window LV_CreateHouseList(Window mainWindow, Instance instance);
bool LV_AddItem(Window list, int position, int house);
void LV_FillForCity(Window list, int cityIndex);
// Acts only on notifications of the house list; always answers 0.
long LV_Notify(Notification& notification);
int LV_CompareHouses(long tagA, long tagB, long column);
// command: 120 icons, 121 small icons, 122 list, 123 report; others do nothing.
void LV_SetView(Window list, int command);
// An address being edited in place is stored as Enter would store it; false
// when it was refused (its message shown).
bool LV_CommitEdit(Window list);
// Deletes the row whose tag is `house`, wherever a sort has put it.
void LV_DeleteHouseRow(Window list, int house);
void LV_DeleteAll(Window list);
