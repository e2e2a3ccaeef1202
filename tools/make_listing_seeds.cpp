// Writes the seed corpus of the listing fuzzer: listings composed by the
// listing's own writer (empty, small, full to every limit) and hand-made
// texts for each corner of the reader.
//
//   make_listing_seeds DIR
#include "listing/listing_file.h"
#include "listing/listing_store.h"
#include "tools/full_listing.h"

#include <cstdio>
#include <string>

namespace {

// Writes the text byte for byte. Binary mode keeps CR LF pairs as given on every platform, and the
// length comes from text.size(), so NUL bytes inside a seed reach the file too. The folder must
// already exist, since fopen creates only the file.
bool WriteSeed(const std::string& folder, const char* name, const std::string& text) {
    const std::string path = folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closed even after a short write, so the handle is not leaked. Buffered bytes may reach the
    // disk only here, so a full disk can show up as a failed close after fwrite reported success.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        std::fprintf(stderr, "%s: could not write\n", path.c_str());
    return written && closed;
}

// Turns whatever the shared listing holds now into a string, so callers must set the listing up
// first. The bytes are copied by length while the local result still holds the buffer.
std::string ComposeCurrent() {
    const ListingText text = GetDataBufferAndSize();
    return std::string(text.data.get(), text.length);
}

// 16 cities and 256 houses, every text at its full width, every fourth
// house a tombstone.
std::string ComposeFullListing() {
    MakeFullListing(FullListingKind::EveryFourthGone);
    return ComposeCurrent();
}

// The reset comes first because the listing is shared between the composers: without it, entries
// left by an earlier one could end up in this seed.
std::string ComposeCitiesOnly() {
    ResetListing();
    AddCity("Riverton");
    AddCity("Lakeside");
    return ComposeCurrent();
}

std::string ComposeEmpty() {
    ResetListing();
    return ComposeCurrent();
}

// The plain form that the hand-made seeds vary: a city count, one name a line, a house count, then
// one house a line with seven comma-separated fields, the second naming its city.
const char kSample[] = "2\nRiverton\nLakeside\n2\n"
                       "12 Elm Street,Riverton,950,3,2,Ann Smith,555-01\n"
                       "4 Oak Avenue,Lakeside,875,2,1,Bob Jones,555-02\n";

// NUL bytes inside names, fields and at a line's end.
const char kNulBytes[] = "2\nRiv\0rton\nLake\n2\na\0b,Lake,1,1,1,n\0m,5\0\n\0c,Lake,1,1,1,n,5\n";

struct HandMadeSeed {
    const char* name;
    std::string text;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];

    const std::string longAddress = std::string(90, 'x');
    // 2 + 13 + 4 = 19 bytes; a cut after 16 or 18 bytes splits a two-byte character.
    const std::string utf8City =
        "\xc3\xa9" + std::string(13, 'e') + "\xc3\xa9\xc3\xa9"; // cut mid-char
    // Braced initializers run in order, so each composer finishes with the shared listing before
    // the next one changes it. The NUL seed passes its size explicitly, as a string built from the
    // bare array would end at the first NUL.
    const HandMadeSeed seeds[] = {
        {"composed-full", ComposeFullListing()},
        {"composed-cities-only", ComposeCitiesOnly()},
        {"composed-empty", ComposeEmpty()},
        {"sample", kSample},
        {"sample-crlf", "2\r\nRiverton\r\nLakeside\r\n2\r\n"
                        "12 Elm Street,Riverton,950,3,2,Ann Smith,555-01\r\n"
                        "4 Oak Avenue,Lakeside,875,2,1,Bob Jones,555-02\r\n"},
        {"blanks", "  2 cities\nNew York\n\tLakeside  \n 2\n"
                   "1 Broad St,New York,10,1,1,Al Bee,555 0101\n"
                   "2 Lake Rd,Lakeside, 20 ,2,2, Cy Dee ,  555-02  tail\n"},
        {"comma-in-address", "1\nRiverton\n1\n12 Elm Street, Apt 4,Riverton,950,3,2,Ann,555\n"},
        {"apostrophe", "1\nRiverton\n1\nO'Neil Lane,Riverton,950,3,2,Ann O'Hara,555\n"},
        {"empty-price", "1\nRiverton\n1\n7 Pine Road,Riverton,,2,1,Ann,555\n"},
        {"short-lines", "1\nRiverton\n4\n7 Pine Road\n8 Pine Road,Riverton\n,Riverton,1,1,1,A,5\n"
                        "9 Pine Road,Riverton,1,2,3\n"},
        {"missing-lines", "3\nRiverton\n"},
        {"cities-refused-negative", "-3\nRiverton\n1\na,Riverton,1,1,1,b,5\n"},
        {"cities-refused-many", "17\n"},
        {"houses-refused", "1\nRiverton\n300\na,Riverton,1,1,1,b,5\n"},
        {"houses-refused-negative", "1\nRiverton\n-1\n"},
        {"overflow", "1\nRiverton\n2\na,Riverton,99999999999,-99999999999,2147483648,b,5\n"
                     "b,Riverton,+12abc,-0,  -7,c,6\n"},
        {"long-fields", "1\n" + utf8City + "\n1\n" + longAddress + "," + utf8City +
                            ",1,1,1,Anna Maria Longname,555-0101-0202-0303\n"},
        {"duplicate-cities", "3\nRiverton\nRiverton\ndeleted\n3\na,Riverton,1,1,1,b,5\n"
                             "b,deleted,1,1,1,b,5\nc,Riverton,1,1,1,b,5\n"},
        {"nul-bytes", std::string(kNulBytes, sizeof kNulBytes - 1)},
        {"no-line-feed", "1\nRiverton\n1\na,Riverton,1,1,1,b,555"},
        {"carriage-returns", "1\r\r\nRiverton\r\n1\r\na\r,Riverton\r,1\r,1,1,b\r,5\r\r\n"},
        {"not-a-listing", "Dear Ann,\n"},
        {"no-house-count", "1\nRiverton\nmany\n"},
    };
    bool ok = true;
    // WriteSeed stands left of && so that it runs even when ok is already false; one failed seed
    // does not stop the rest.
    for (const HandMadeSeed& seed : seeds)
        ok = WriteSeed(folder, seed.name, seed.text) && ok;
    return ok ? 0 : 1;
}
