/*
 * Compares two listings by value, counts first, then cities and houses row by row, and stops at
 * the first difference.
 */
#include "tests/fuzz/same_tables.h"

#include <cstring>

bool SameTables(const Listing& a, const Listing& b) {
    // Must come first: the loops index b by a's counts. Rows past those counts are left out of the
    // comparison.
    if (a.cityCount != b.cityCount || a.houseCount != b.houseCount)
        return false;
    for (int i = 0; i < a.cityCount; ++i)
        if (std::strcmp(a.cities[i].name, b.cities[i].name) != 0 ||
            a.cities[i].houseCount != b.cities[i].houseCount)
            return false;
    for (int row = 0; row < a.houseCount; ++row) {
        const House& x = a.houses[row];
        const House& y = b.houses[row];
        if (std::strcmp(x.address, y.address) != 0 || std::strcmp(x.city, y.city) != 0 ||
            x.price != y.price || x.bedrooms != y.bedrooms || x.bathrooms != y.bathrooms ||
            std::strcmp(x.agentName, y.agentName) != 0 ||
            std::strcmp(x.agentPhone, y.agentPhone) != 0)
            return false;
    }
    return true;
}
