/*
 * Brings up the application's main window inside the test process and works its views with mouse
 * clicks on the Qt item views behind the platform handles. StartDomivale has to come first,
 * because the helpers that touch the window take their handles from appState. The window lives on
 * from test to test, so each start puts back only the listing, the file path and the title.
 */
#include "tests/dialogs/domivale_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/dialogs.h"
#include "listing/listing_file.h"
#include "mainwin/main_window.h"
#include "platform/qt/qt_support.h"
#include "resources/resource_tables.h"

namespace {

// The visible item view inside a view control.
QAbstractItemView* VisibleItemView(Window control) {
    QWidget* widget = AsWidget(control);
    if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        return view;
    // A control can hold several item views, of which the visible one is wanted. With none visible
    // the first is taken, and with none at all the result is null.
    const QList<QAbstractItemView*> views = widget->findChildren<QAbstractItemView*>();
    for (QAbstractItemView* view : views)
        if (view->isVisible())
            return view;
    return views.isEmpty() ? nullptr : views.first();
}

void ClickIndex(QAbstractItemView* view, const QModelIndex& index) {
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

} // namespace

void StartDomivale() {
    if (appState.mainWindow == nullptr) {
        appState.instance = MakeInstance(&kDomivaleResources);
        ASSERT_TRUE(RegisterMainClass(appState.instance));
        ASSERT_TRUE(CreateMainWindow(appState.instance, ShowState::Normal));
        QApplication::processEvents();
    }
    ResetListing();
    SetCurrentFilePath("");
    SetWindowTitle(appState.mainWindow, "Domivale Sample");
}

void RunMainCommand(int command) {
    Message message{};
    message.kind = MessageKind::Command;
    message.id = command;
    message.code = kCodeClicked;
    OnMainCommand(appState.mainWindow, message);
}

void LoadListing(const std::string& text) {
    // The buffer has no terminating zero, so its length travels with it; ownership passes to
    // ParseListing.
    std::unique_ptr<char[]> data(new char[text.size()]);
    std::copy(text.begin(), text.end(), data.get());
    ASSERT_TRUE(ParseListing(std::move(data), text.size()));
}

void ClickCity(const char* name) {
    auto* view = qobject_cast<QTreeView*>(VisibleItemView(appState.cityTree));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    // The search covers the whole tree but stops at the first hit, so the size check below catches
    // a missing name, not a duplicate.
    const QModelIndexList found =
        model->match(model->index(0, 0), Qt::DisplayRole, QString::fromUtf8(name), 1,
                     Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << "no city item " << name;
    // An item under a collapsed parent has no rectangle to click, so all its ancestors are
    // expanded first.
    for (QModelIndex parent = found.first().parent(); parent.isValid(); parent = parent.parent())
        view->expand(parent);
    ClickIndex(view, found.first());
}

int ListPositionOf(int house) {
    // A row is recognised by its tag, the house's row in the table, and not by its place in the
    // list.
    for (int position = 0; position < ListRowCount(appState.houseList); ++position)
        if (ListRowTag(appState.houseList, position) == house)
            return position;
    return -1;
}

bool ClickHouseRow(int house) {
    const int position = ListPositionOf(house);
    QAbstractItemView* view = VisibleItemView(appState.houseList);
    if (position < 0 || view == nullptr)
        return false;
    ClickIndex(view, view->model()->index(position, 0));
    // Reads the selection back, so true means that the click really selected the row.
    return GetSelectedListRow(appState.houseList) == position;
}

void ClearHouseSelection() {
    QAbstractItemView* view = VisibleItemView(appState.houseList);
    if (view != nullptr)
        view->clearSelection();
}

std::string WindowTitle() {
    char title[300] = "";
    GetWindowTitle(appState.mainWindow, title, sizeof title);
    return title;
}
