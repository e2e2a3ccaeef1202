// domivale's real main window for a GUI test, and its parts as a user
// reaches them. A test of domivale derives its fixture from DomivaleTest;
// the dialogs it opens are driven through gui_driver.h.
#pragma once

#include <QAbstractItemView>
#include <QAction>
#include <QByteArray>
#include <QStringList>
#include <QToolBar>
#include <QTreeView>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "listing/listing_store.h"
#include "mainwin/app_state.h"
#include "tests/support/gui_driver.h"

// A fresh main window for every test, made by the program's own start-up
// pieces, with an empty listing and no file; it is destroyed after the test.
class DomivaleTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

QWidget* Frame();
QTreeView* CityTreeView();
QTreeView* ReportView();
// The item view of the house list that is showing.
QAbstractItemView* ShownListView();
QToolBar* Toolbar();

// The menu bar's item for a command, null when there is none.
QAction* MenuItem(int command);
// Chooses a menu bar item with the mouse: the menu's title, then the item.
void ChooseMenuItem(int command);
void ClickToolButton(int command);
// Hands a command straight to the main window's handler, as the menu bar
// does, whether or not its item is enabled.
void SendCommand(int command);

// Replaces the listing with the text of a listing file.
void LoadListing(std::string_view text);
// The text of the listing as Save would write it.
QByteArray ComposedListing();

// The city tree: its root clicked, or clicked and opened with the Right key
// as a user would; a city's item (its parents opened) clicked.
void ClickTreeRoot();
void OpenTreeRoot();
void ClickCity(const char* name);
// Labels of the tree's top-level items and of the root's children.
QStringList TopLevelLabels();
QStringList CityLabels();

// The house list: its rows as texts of one column of the report view, top
// to bottom; the row at a list position clicked; the row of a house (its
// table row) clicked, false when the list shows no such row or the click
// did not select it.
QStringList ColumnTexts(int column);
void ClickHouseRowAt(int position);
bool ClickHouseRow(int house);
void ClearHouseSelection();
// The list position showing a house, -1 when none does.
int ListPositionOf(int house);
void ClickHeader(int column);

std::string StatusText(int part);
std::string TitleText();
