// The city tree: the root "For Sale" with one item per city, each tagged
// with its city's index in the listing.
#pragma once

#include "platform/platform.h"

Window TV_CreateCityTree(Window mainWindow, Instance instance);
void TV_InsertRoot(Instance instance, Window tree);
TreeItem TV_InsertItem(const char* label, Window tree, long tag);
void TV_DeleteAll(Window tree);
