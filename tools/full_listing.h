// The largest listing there is: 16 cities and 256 houses, every text field
// at its full width and every number at its widest.
#pragma once

// Fills the listing store. With `oneCity`, every house is in the first city
// (the house list's worst case); otherwise they are spread over all 16.
void MakeFullListing(bool oneCity);
