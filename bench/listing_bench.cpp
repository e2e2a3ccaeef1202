// Reading and composing a full listing file, against a plain scan of the
// same bytes that finds each line and each comma.
#include "listing/listing_file.h"
#include "tools/full_listing.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

ListingText FullListingText() {
    MakeFullListing(FullListingKind::Spread);
    return GetDataBufferAndSize();
}

std::unique_ptr<char[]> CopyText(const ListingText& text) {
    std::unique_ptr<char[]> copy(new char[text.length]);
    std::memcpy(copy.get(), text.data.get(), text.length);
    return copy;
}

// The floor: every line and every comma found, nothing else done.
size_t ScanLinesAndCommas(const char* text, size_t length) {
    size_t found = 0;
    const char* end = text + length;
    for (const char* line = text; line < end;) {
        const void* feed = std::memchr(line, '\n', static_cast<size_t>(end - line));
        const char* stop = feed != nullptr ? static_cast<const char*>(feed) : end;
        for (const char* p = line; p < stop;) {
            const void* comma = std::memchr(p, ',', static_cast<size_t>(stop - p));
            if (comma == nullptr)
                break;
            ++found;
            p = static_cast<const char*>(comma) + 1;
        }
        ++found;
        line = stop + 1;
    }
    return found;
}

// The bytes are copied into a fresh buffer on every pass, as ParseListing
// takes its text over; the floor copies them too.
void BM_ListingFloorScan(benchmark::State& state) {
    const ListingText text = FullListingText();
    for (auto _ : state) {
        std::unique_ptr<char[]> copy = CopyText(text);
        benchmark::DoNotOptimize(ScanLinesAndCommas(copy.get(), text.length));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.length));
}

void BM_ListingParse(benchmark::State& state) {
    const ListingText text = FullListingText();
    for (auto _ : state) {
        if (!ParseListing(CopyText(text), text.length))
            state.SkipWithError("the full listing was refused");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.length));
}

void BM_ListingCompose(benchmark::State& state) {
    const ListingText full = FullListingText();
    for (auto _ : state) {
        ListingText text = GetDataBufferAndSize();
        if (text.length != full.length)
            state.SkipWithError("the listing composed differently");
        benchmark::DoNotOptimize(text.data.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * full.length));
}

} // namespace

BENCHMARK(BM_ListingFloorScan);
BENCHMARK(BM_ListingParse);
BENCHMARK(BM_ListingCompose);

BENCHMARK_MAIN();
