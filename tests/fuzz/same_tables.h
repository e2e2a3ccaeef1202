// Shared by the listing's fuzz targets.
#pragma once

#include "listing/listing_store.h"

// The tables as the user sees them: counts, texts up to their terminators,
// numbers and tallies (not the selection).
bool SameTables(const Listing& a, const Listing& b);
