// The listing file: composing its text from the store and reading it back.
//
// Layout: the number of cities, one name per line, the number of houses,
// then one house per line as
//   address,city,price,bedrooms,bathrooms,agentName,agentPhone
// Lines end with "\n"; a "\r" before it is accepted when reading.
#include "listing/listing_file.h"

#include "listing/listing_store.h"
#include "listing/number.h"
#include "listing/text_field.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// ---- Composing ----

// Writes into a buffer that the caller made large enough (LongestText).
struct TextWriter {
    char* out = nullptr;
    size_t length = 0;

    void Put(const char* text, size_t n) {
        std::memcpy(out + length, text, n);
        length += n;
    }
    void PutField(const char* field, size_t size) { Put(field, strnlen(field, size)); }
    void PutNumber(int value) {
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        Put(digits, static_cast<size_t>(result.ptr - digits));
    }
    void PutChar(char c) { Put(&c, 1); }
};

// The longest text a listing of these counts can compose to: every field as
// long as its record allows, every number at its widest ("-2147483648"). The
// text is written in one pass into a buffer of this size.
constexpr size_t kWidestNumber = 11;
size_t LongestText(int cities, int houses) {
    constexpr size_t kCityLine = kCityNameSize + 1;
    constexpr size_t kHouseLine =
        kAddressSize + kCityNameSize + 3 * kWidestNumber + kAgentNameSize + kAgentPhoneSize + 7;
    return 2 * (kWidestNumber + 1) + static_cast<size_t>(cities) * kCityLine +
           static_cast<size_t>(houses) * kHouseLine;
}

int CitiesToWrite(const Listing& listing) {
    return std::clamp(listing.cityCount, 0, kMaxCities);
}
int HousesToWrite(const Listing& listing) {
    return std::clamp(listing.houseCount, 0, kMaxHouses);
}

void ComposeListing(const Listing& listing, TextWriter& writer) {
    const int cities = CitiesToWrite(listing);
    const int houses = HousesToWrite(listing);
    writer.PutNumber(cities);
    writer.PutChar('\n');
    for (int i = 0; i < cities; ++i) {
        writer.PutField(listing.cities[i].name, kCityNameSize);
        writer.PutChar('\n');
    }
    writer.PutNumber(houses);
    writer.PutChar('\n');
    for (int row = 0; row < houses; ++row) {
        const House& house = listing.houses[row];
        writer.PutField(house.address, kAddressSize);
        writer.PutChar(',');
        writer.PutField(house.city, kCityNameSize);
        writer.PutChar(',');
        writer.PutNumber(house.price);
        writer.PutChar(',');
        writer.PutNumber(house.bedrooms);
        writer.PutChar(',');
        writer.PutNumber(house.bathrooms);
        writer.PutChar(',');
        writer.PutField(house.agentName, kAgentNameSize);
        writer.PutChar(',');
        writer.PutField(house.agentPhone, kAgentPhoneSize);
        writer.PutChar('\n');
    }
}

// ---- Reading ----

struct Span {
    const char* begin;
    const char* end;

    bool IsEmpty() const { return begin == end; }
    size_t Length() const { return static_cast<size_t>(end - begin); }
};

// Hands out the text line by line; past the end every line is empty.
struct LineReader {
    const char* next;
    const char* end;
};

Span ReadLine(LineReader& reader) {
    const char* start = reader.next;
    if (start == reader.end)
        return {start, start};
    const void* feed = std::memchr(start, '\n', static_cast<size_t>(reader.end - start));
    const char* stop = feed != nullptr ? static_cast<const char*>(feed) : reader.end;
    reader.next = feed != nullptr ? stop + 1 : reader.end;
    if (stop > start && stop[-1] == '\r')
        --stop;
    return {start, stop};
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool EndsWord(char c) {
    return IsBlank(c) || c == '\r' || c == '\n';
}

// Leading blanks skipped; the word ends at a blank, tab, CR or LF.
Span FirstWord(Span text) {
    const char* p = text.begin;
    while (p < text.end && IsBlank(*p))
        ++p;
    const char* stop = p;
    while (stop < text.end && !EndsWord(*stop))
        ++stop;
    return {p, stop};
}

// A count line must begin with a number: every file the writer writes does,
// and a file of random bytes or NULs is refused rather than read as an empty
// listing. false for a line without one.
bool ReadCount(LineReader& reader, int* count) {
    const Span word = FirstWord(ReadLine(reader));
    const char* digits = word.begin;
    if (digits < word.end && (*digits == '+' || *digits == '-'))
        ++digits;
    if (digits == word.end || *digits < '0' || *digits > '9')
        return false;
    *count = ConvertNumber(word.begin, word.Length());
    return true;
}

// A count line without a number: the file is no listing. Without a name,
// the message of the count's bounds.
void ShowNotAListing(const char* name, const char* boundsMessage) {
    if (name == nullptr) {
        ShowListingMessage(boundsMessage);
        return;
    }
    char message[320];
    std::snprintf(message, sizeof message, "%s is not a listing file.", name);
    ShowListingMessage(message);
}

void ClearHouse(House& house) {
    house.address[0] = '\0';
    house.city[0] = '\0';
    house.price = 0;
    house.bedrooms = 0;
    house.bathrooms = 0;
    house.agentName[0] = '\0';
    house.agentPhone[0] = '\0';
}

// Fields 1 to 6 run up to the next comma (or the line's end), field 7 is the
// first word after the sixth comma. The first empty or missing field ends
// the split; it and every later field stay empty or 0.
void SplitHouseLine(Span line, House& house) {
    ClearHouse(house);
    const char* p = line.begin;
    for (int field = 0; field < 6; ++field) {
        const void* found = std::memchr(p, ',', static_cast<size_t>(line.end - p));
        const char* comma = found != nullptr ? static_cast<const char*>(found) : line.end;
        // The record keeps a text up to a NUL byte, so a field that starts
        // with one is empty: it ends the split as it will when read again.
        // A NUL further on ends the text the same way: CopyField stops at
        // it, and so does ConvertNumber, at its first byte that is no digit.
        const Span text{p, comma};
        if (text.IsEmpty() || *p == '\0')
            return;
        switch (field) {
        case 0:
            CopyField(house.address, kAddressSize, text.begin, text.Length());
            break;
        case 1:
            CopyField(house.city, kCityNameSize, text.begin, text.Length());
            break;
        case 2:
            house.price = ConvertNumber(text.begin, text.Length());
            break;
        case 3:
            house.bedrooms = ConvertNumber(text.begin, text.Length());
            break;
        case 4:
            house.bathrooms = ConvertNumber(text.begin, text.Length());
            break;
        case 5:
            CopyField(house.agentName, kAgentNameSize, text.begin, text.Length());
            break;
        }
        if (comma == line.end)
            return; // the line ends here: every later field is missing
        p = comma + 1;
    }
    const Span phone = FirstWord({p, line.end});
    CopyField(house.agentPhone, kAgentPhoneSize, phone.begin, phone.Length());
}

// A file is read here in full before the store is touched, so that a
// refused file leaves the listing as it was.
Listing gStaging;

// Puts the staged listing into the store: the views are cleared and hear
// of every city in file order; houses are tallied, not added to the list.
void CommitStaging(int cities, int houses) {
    ResetListing();
    for (int i = 0; i < cities; ++i)
        AddCity(gStaging.cities[i].name);
    Listing& listing = TheListing();
    for (int row = 0; row < houses; ++row) {
        listing.houses[row] = gStaging.houses[row];
        listing.houseCount = row + 1;
        TallyHouse(row);
    }
    MarkListingSaved(); // the listing is what the file holds
}

} // namespace

ListingText GetDataBufferAndSize() {
    const Listing& listing = TheListing();
    ListingText text;
    text.data.reset(
        new (std::nothrow) char[LongestText(CitiesToWrite(listing), HousesToWrite(listing))]);
    if (text.data == nullptr) {
        ShowListingMessage("GlobalAlloc failed!");
        return text;
    }
    TextWriter writer;
    writer.out = text.data.get();
    ComposeListing(listing, writer);
    text.length = writer.length;
    return text;
}

bool ParseListing(std::unique_ptr<char[]> text, size_t length, const char* name) {
    static const char kCitiesMessage[] = "Number of cities must be between 1 and 16";
    static const char kHousesMessage[] = "Number of houses must be between 1 and 256";
    const char* begin = text.get();
    if (begin == nullptr)
        length = 0;
    LineReader reader{begin, begin + length};

    int cities = 0;
    if (!ReadCount(reader, &cities)) {
        ShowNotAListing(name, kCitiesMessage);
        return false;
    }
    if (cities < 0 || cities > kMaxCities) {
        ShowListingMessage(kCitiesMessage);
        return false;
    }
    for (int i = 0; i < cities; ++i) {
        const Span name = FirstWord(ReadLine(reader));
        CopyField(gStaging.cities[i].name, kCityNameSize, name.begin, name.Length());
    }

    int houses = 0;
    if (!ReadCount(reader, &houses)) {
        ShowNotAListing(name, kHousesMessage);
        return false;
    }
    if (houses < 0 || houses > kMaxHouses) {
        ShowListingMessage(kHousesMessage);
        return false;
    }
    for (int row = 0; row < houses; ++row)
        SplitHouseLine(ReadLine(reader), gStaging.houses[row]);

    text.reset();
    CommitStaging(cities, houses);
    return true;
}
