// The house list: filling it for a city of 256 houses and sorting it by each
// column, each with the paint of the rows in view. The fill's floor is the
// same list view filled with fixed texts of the same widths; a sort's floor
// is the least a sort of the list can cost: the same keys sorted in a plain
// array, and the repaint of the rows in view that any sort ends with.
#include "listing/listing_store.h"
#include "listing/text_field.h"
#include "mainwin/house_list.h"
#include "mainwin/main_window.h"
#include "resources/resource_ids.h"
#include "resources/resource_tables.h"
#include "tools/full_listing.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kFloorListId = 1;
constexpr int kColumns = 5;

Instance TheInstance() {
    static Instance instance = MakeInstance(&kDomivaleResources);
    return instance;
}

// domivale's main window with every house in its first city.
bool MakeMainWindow() {
    if (appState.mainWindow != nullptr)
        return true;
    if (!RegisterMainClass(TheInstance()) || !CreateMainWindow(TheInstance(), ShowState::Normal))
        return false;
    MakeFullListing(FullListingKind::OneCity);
    QApplication::processEvents();
    return HousesOfCity(0).count == kMaxHouses;
}

// --- The floor: the same list view whose owner answers fixed texts ----------

// The texts of the first house, as the house list shows them: every row of
// the floor shows texts of the same widths, so that drawing them costs the
// same and only what the house list does to produce its texts differs.
char fixedTexts[kColumns][kAddressSize];

void TakeFixedTexts() {
    for (int column = 0; column < kColumns; ++column) {
        Notification ask{kHouseListId, NotifyKind::ListCellText};
        ask.tag = HousesOfCity(0).rows[0];
        ask.column = column;
        LV_Notify(ask);
        CopyField(fixedTexts[column], kAddressSize, ask.text);
    }
}

long FloorWindowProc(Window window, const Message& message) {
    if (message.kind == MessageKind::Notify && message.notify->kind == NotifyKind::ListCellText) {
        const int column = message.notify->column;
        message.notify->text = column >= 0 && column < kColumns ? fixedTexts[column] : nullptr;
        return 0;
    }
    return DefaultWindowProc(window, message);
}

// A window of the main window's size with a list view of the house list's
// size, style, columns and image.
Window MakeFloorList() {
    static Window list = nullptr;
    if (list != nullptr)
        return list;
    WindowClass windowClass{"BenchFloorClass", FloorWindowProc, 0,      TheInstance(), 0,
                            CursorKind::Arrow, 0xFFFFFF,        nullptr};
    if (!RegisterWindowClass(windowClass))
        return nullptr;
    Window window =
        CreateTopWindow("BenchFloorClass", "Floor", 50, 50, 500, 400, nullptr, TheInstance());
    if (window == nullptr)
        return nullptr;
    ShowWindow(window, ShowState::Normal);
    int listWidth = 0, listHeight = 0;
    GetClientSize(appState.houseList, &listWidth, &listHeight);
    list = CreateListView(window, kFloorListId, 0, 0, listWidth, listHeight, ListMode::Report,
                          kListBorder | kListEditLabels);
    ImageList small = CreateImageList(16, 16, true, 1, 0);
    ImageList large = CreateImageList(32, 32, false, 1, 0);
    AddIconImage(small, TheInstance(), kIconHouse);
    AddIconImage(large, TheInstance(), kIconHouse);
    SetListImageLists(list, small, large);
    TakeFixedTexts();
    for (int column = 0; column < kColumns; ++column) {
        char title[64];
        LoadText(TheInstance(), kTextFirstColumnTitle + column, title, sizeof title);
        InsertListColumn(list, column, title, listWidth / 5 + 1);
    }
    QApplication::processEvents();
    return list;
}

void FillFloor(Window list) {
    DeleteAllListRows(list);
    for (int row = 0; row < kMaxHouses; ++row)
        InsertListRow(list, row, row, 0);
}

// The sort key of one house in one column, as a plain value: text folded to
// lower case (as the house list compares it) or a number.
struct SortKey {
    char text[kAddressSize];
    int32_t number;
};

std::vector<SortKey> SortKeys(int column) {
    std::vector<SortKey> keys;
    const CityHouses houses = HousesOfCity(0);
    for (int i = 0; i < houses.count; ++i) {
        const House& house = HouseAt(houses.rows[i]);
        SortKey key{};
        const char* text = column == 0 ? house.address : column == 1 ? house.city : "";
        for (size_t at = 0; at + 1 < sizeof key.text && text[at] != '\0'; ++at)
            key.text[at] = static_cast<char>(
                text[at] >= 'A' && text[at] <= 'Z' ? text[at] - 'A' + 'a' : text[at]);
        key.number = column == 2 ? house.price : column == 3 ? house.bedrooms : house.bathrooms;
        keys.push_back(key);
    }
    return keys;
}

// --- The benchmarks ----------------------------------------------------------

void BM_HouseListFloorFill(benchmark::State& state) {
    if (!MakeMainWindow())
        return state.SkipWithError("no main window");
    Window list = MakeFloorList();
    for (auto _ : state) {
        FillFloor(list);
        PaintWindowNow(list);
    }
}

void BM_HouseListFill(benchmark::State& state) {
    if (!MakeMainWindow())
        return state.SkipWithError("no main window");
    for (auto _ : state) {
        LV_FillForCity(appState.houseList, 0);
        PaintWindowNow(appState.houseList);
    }
    if (ListRowCount(appState.houseList) != kMaxHouses)
        state.SkipWithError("the list did not fill");
}

// The keys of the column sorted in table order (stably, as the list
// sorts), then the rows in view of the floor's list repainted. The keys are
// taken out of the time.
void BM_HouseListFloorSort(benchmark::State& state) {
    if (!MakeMainWindow())
        return state.SkipWithError("no main window");
    Window list = MakeFloorList();
    const int column = static_cast<int>(state.range(0));
    const std::vector<SortKey> keys = SortKeys(column);
    std::vector<const SortKey*> order(keys.size());
    FillFloor(list);
    PaintWindowNow(list);
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < keys.size(); ++i)
            order[i] = &keys[i];
        state.ResumeTiming();
        if (column < 2)
            std::stable_sort(order.begin(), order.end(), [](const SortKey* a, const SortKey* b) {
                return std::strcmp(a->text, b->text) < 0;
            });
        else
            std::stable_sort(order.begin(), order.end(), [](const SortKey* a, const SortKey* b) {
                return a->number < b->number;
            });
        benchmark::DoNotOptimize(order.data());
        RepaintWindow(list);
        PaintWindowNow(list);
    }
}

// Sorting starts from table order every time: the fill is left out of the time.
void BM_HouseListSort(benchmark::State& state) {
    if (!MakeMainWindow())
        return state.SkipWithError("no main window");
    const long column = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        LV_FillForCity(appState.houseList, 0);
        PaintWindowNow(appState.houseList);
        state.ResumeTiming();
        SortListRows(appState.houseList, LV_CompareHouses, column);
        PaintWindowNow(appState.houseList);
    }
}

} // namespace

// CPU time of the user-interface thread. Qt hands large fills (the scroll
// bar's gradients) to threads of its own, the same for the floor and for
// ours; waking them makes the whole process's time swing by a factor of two.
BENCHMARK(BM_HouseListFloorFill);
BENCHMARK(BM_HouseListFill);
BENCHMARK(BM_HouseListFloorSort)->DenseRange(0, kColumns - 1);
BENCHMARK(BM_HouseListSort)->DenseRange(0, kColumns - 1);
