// The listing file: composing its text from the store and reading it back.
//
// Layout: the number of cities, one name per line, the number of houses,
// then one house per line as
//   address,city,price,bedrooms,bathrooms,agentName,agentPhone
// Lines end with "\n"; a "\r" before it is accepted when reading.
#include "listing/listing_file.h"

#include "listing/house_record.h"
#include "listing/listing_store.h"
#include "listing/number.h"
#include "listing/text_field.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// ---- Composing ----

// "00" to "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233"
    "34353637383940414243444546474849505152535455565758596061626364656667"
    "6869707172737475767778798081828384858687888990919293949596979899";

int DigitCount(uint32_t value) {
    int count = 1;
    for (uint32_t power = 10; count < 10 && value >= power; power *= 10)
        ++count;
    return count;
}

// Writes the decimal digits of value at out, two at a time from the last;
// returns how many.
size_t PutDigits(char* out, uint32_t value) {
    const int count = DigitCount(value);
    char* at = out + count;
    while (value >= 100) {
        at -= 2;
        std::memcpy(at, kDigitPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (value >= 10) {
        at -= 2;
        std::memcpy(at, kDigitPairs + 2 * value, 2);
    } else {
        *--at = static_cast<char>('0' + value);
    }
    return static_cast<size_t>(count);
}

// strnlen over a record field; the short fields eight bytes at a time, in
// line (a NUL byte is found as the lowest byte whose bit 7 survives).
template <size_t kSize> size_t FieldLength(const char (&field)[kSize]) {
    if constexpr (kSize == 16 && std::endian::native == std::endian::little) {
        for (size_t at = 0; at < kSize; at += 8) {
            uint64_t bytes;
            std::memcpy(&bytes, field + at, sizeof bytes);
            const uint64_t zero = (bytes - 0x0101010101010101u) & ~bytes & 0x8080808080808080u;
            if (zero != 0)
                return at + static_cast<size_t>(std::countr_zero(zero)) / 8;
        }
        return kSize;
    } else {
        return strnlen(field, kSize);
    }
}

// Writes into a buffer that the caller made large enough (LongestText).
struct TextWriter {
    char* out = nullptr;
    size_t length = 0;

    void Put(const char* text, size_t n) {
        std::memcpy(out + length, text, n);
        length += n;
    }
    // The whole record field is copied, a copy of fixed size the compiler
    // makes a few moves of, and the text kept up to its terminator: the
    // buffer holds every field at its full size, so what lies past the text
    // is written over next or never counted.
    template <size_t kSize> void PutField(const char (&field)[kSize]) {
        std::memcpy(out + length, field, kSize);
        length += FieldLength(field);
    }
    void PutNumber(int value) {
        uint32_t magnitude = static_cast<uint32_t>(value);
        if (value < 0) {
            magnitude = 0u - magnitude;
            out[length++] = '-';
        }
        length += PutDigits(out + length, magnitude);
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
        writer.PutField(listing.cities[i].name);
        writer.PutChar('\n');
    }
    writer.PutNumber(houses);
    writer.PutChar('\n');
    for (int row = 0; row < houses; ++row) {
        const House& house = listing.houses[row];
        writer.PutField(house.address);
        writer.PutChar(',');
        writer.PutField(house.city);
        writer.PutChar(',');
        writer.PutNumber(house.price);
        writer.PutChar(',');
        writer.PutNumber(house.bedrooms);
        writer.PutChar(',');
        writer.PutNumber(house.bathrooms);
        writer.PutChar(',');
        writer.PutField(house.agentName);
        writer.PutChar(',');
        writer.PutField(house.agentPhone);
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
    if (name == nullptr)
        ShowListingMessage(boundsMessage);
    else
        ShowNotAListingFile(name);
}

// What every field of one text shares: where the text ends, and whether it
// holds a NUL byte anywhere (found in one search over the whole text).
struct TextBounds {
    const char* end;
    bool mayHoldNul;
};

// Copies a field's text into its record field. A text with no NUL that fits
// is a plain copy, of the record field's whole size where the text runs on
// that far (a copy of fixed size the compiler makes a few moves of);
// CopyField takes the rest (a NUL ends the text, a longer text is cut
// without splitting a UTF-8 character).
template <size_t kSize> void PutText(char (&field)[kSize], Span text, const TextBounds& bounds) {
    if (!bounds.mayHoldNul && text.Length() < kSize) {
        if (static_cast<size_t>(bounds.end - text.begin) >= kSize)
            std::memcpy(field, text.begin, kSize);
        else
            std::memcpy(field, text.begin, text.Length());
        field[text.Length()] = '\0';
        return;
    }
    CopyField(field, static_cast<int>(kSize), text.begin, text.Length());
}

// Bit 7 of each byte of `bytes` that equals `c`; exact for the lowest such
// byte, which is all the callers take.
uint64_t BytesEqual(uint64_t bytes, unsigned char c) {
    const uint64_t x = bytes ^ (0x0101010101010101u * c);
    return (x - 0x0101010101010101u) & ~x & 0x8080808080808080u;
}

// FirstWord, eight bytes at a time where the text runs on that far: a
// phone number is found in two steps rather than sixteen.
Span FirstWordOf(Span text, const TextBounds& bounds) {
    const char* p = text.begin;
    while (p < text.end && IsBlank(*p))
        ++p;
    const char* stop = p;
    if constexpr (std::endian::native == std::endian::little) {
        while (stop < text.end && bounds.end - stop >= 8) {
            uint64_t bytes;
            std::memcpy(&bytes, stop, sizeof bytes);
            const uint64_t ends = BytesEqual(bytes, ' ') | BytesEqual(bytes, '\t') |
                                  BytesEqual(bytes, '\r') | BytesEqual(bytes, '\n');
            if (ends != 0) {
                stop += std::countr_zero(ends) / 8;
                return {p, std::min(stop, text.end)};
            }
            stop += 8;
        }
        stop = std::min(stop, text.end);
    }
    while (stop < text.end && !EndsWord(*stop))
        ++stop;
    return {p, stop};
}

// Fields 1 to 6 run up to the next comma (or the line's end), field 7 is the
// first word after the sixth comma. The first empty or missing field ends
// the split; it and every later field stay empty or 0.
void SplitHouseLine(Span line, House& house, const TextBounds& bounds) {
    ClearHouse(house);
    const char* p = line.begin;
    for (int field = 0; field < 6; ++field) {
        // The record keeps a text up to a NUL byte, so a field that starts
        // with one is empty: it ends the split as it will when read again.
        // A NUL further on ends the text the same way: CopyField stops at
        // it, and so does the number conversion, at its first byte that is
        // no digit.
        if (p == line.end || *p == ',' || *p == '\0')
            return;
        const char* comma;
        if (field >= 2 && field <= 4) {
            // The digits are read where they stand; the comma is most often
            // the byte after them. No comma is a blank, a sign or a digit,
            // so reading on to the line's end stops where the field does.
            const char* stop = p;
            const int value = ConvertNumber(p, static_cast<size_t>(line.end - p), &stop);
            if (field == 2)
                house.price = value;
            else if (field == 3)
                house.bedrooms = value;
            else
                house.bathrooms = value;
            if (stop < line.end && *stop == ',') {
                comma = stop;
            } else {
                const void* found = std::memchr(stop, ',', static_cast<size_t>(line.end - stop));
                comma = found != nullptr ? static_cast<const char*>(found) : line.end;
            }
        } else {
            const void* found = std::memchr(p, ',', static_cast<size_t>(line.end - p));
            comma = found != nullptr ? static_cast<const char*>(found) : line.end;
            const Span text{p, comma};
            if (field == 0)
                PutText(house.address, text, bounds);
            else if (field == 1)
                PutText(house.city, text, bounds);
            else
                PutText(house.agentName, text, bounds);
        }
        if (comma == line.end)
            return; // the line ends here: every later field is missing
        p = comma + 1;
    }
    PutText(house.agentPhone, FirstWordOf({p, line.end}, bounds), bounds);
}

// The names of the cities in a small hash table, each leading to the first
// city that bears it: tallying a house costs one hash and, most often, one
// comparison.
class CityNames {
  public:
    explicit CityNames(const Listing& listing) : listing_(listing) {
        for (int& slot : slots_)
            slot = -1;
        for (int i = 0; i < listing.cityCount; ++i) {
            size_t at = Hash(listing.cities[i].name);
            while (slots_[at] >= 0 &&
                   std::strcmp(listing.cities[slots_[at]].name, listing.cities[i].name) != 0)
                at = (at + 1) % kSlots;
            if (slots_[at] < 0)
                slots_[at] = i; // a later city of the same name tallies nothing
        }
    }

    // The first city named `name`, -1 for none.
    int Find(const char* name) const {
        for (size_t at = Hash(name); slots_[at] >= 0; at = (at + 1) % kSlots)
            if (std::strcmp(listing_.cities[slots_[at]].name, name) == 0)
                return slots_[at];
        return -1;
    }

  private:
    static constexpr size_t kSlots = 2 * kMaxCities; // never more than half full

    // The length and three of the bytes: enough to tell the names of a
    // listing apart most of the time, and the comparison settles the rest.
    static size_t Hash(const char* name) {
        const size_t length = strnlen(name, kCityNameSize);
        if (length == 0)
            return 0;
        const auto byte = [name](size_t i) { return static_cast<unsigned char>(name[i]); };
        return (length * 131 + byte(0) * 31 + byte(length / 2) * 7 + byte(length - 1)) % kSlots;
    }

    const Listing& listing_;
    int slots_[kSlots];
};

// The city names of a file are read here before the store is touched, so
// that a refused file leaves the listing as it was; once the count of
// houses is read the file is taken, and the houses are read straight into
// the store.
char gStagedCities[kMaxCities][kCityNameSize];

} // namespace

void ShowNotAListingFile(const char* name) {
    char message[320];
    std::snprintf(message, sizeof message, "%s is not a listing file.", name);
    ShowListingMessage(message);
}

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
    // One search for a NUL over the whole text: a text without one (any file
    // the writer wrote) needs no search of its own in any field.
    const TextBounds bounds{begin + length,
                            length > 0 && std::memchr(begin, '\0', length) != nullptr};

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
        PutText(gStagedCities[i], FirstWordOf(ReadLine(reader), bounds), bounds);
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

    // The views are cleared and hear of every city in file order; houses
    // are tallied, not added to the list.
    ResetListing();
    for (int i = 0; i < cities; ++i)
        AddCity(gStagedCities[i]);
    Listing& listing = TheListing();
    for (int row = 0; row < houses; ++row)
        SplitHouseLine(ReadLine(reader), listing.houses[row], bounds);
    listing.houseCount = houses;
    const CityNames names(listing);
    for (int row = 0; row < houses; ++row) {
        const int city = names.Find(listing.houses[row].city);
        if (city >= 0)
            ++listing.cities[city].houseCount;
    }
    MarkListingSaved(); // the listing is what the file holds
    return true;
}
