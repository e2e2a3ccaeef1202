// domivale's real main window for the dialog tests, and ways to reach its
// views as a user would.
#pragma once

#include <string>

#include "listing/listing_store.h"

// Makes the main window once (the same window serves every test) and
// empties the listing.
void StartDomivale();
// Carries out a menu command as the menu bar would.
void RunMainCommand(int command);
// Replaces the listing with the text of a listing file.
void LoadListing(const std::string& text);
// Clicks the city tree's item of the city with this name.
void ClickCity(const char* name);
// Clicks the house list's row of this house (its table row); false when
// the list shows no such row.
bool ClickHouseRow(int house);
void ClearHouseSelection();
// The list position showing a house, -1 when none does.
int ListPositionOf(int house);
std::string WindowTitle();
