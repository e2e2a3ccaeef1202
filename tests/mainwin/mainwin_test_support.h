// domivale's real main window for the main-window tests, and the widgets a
// user sees in it.
#pragma once

#include <QAbstractItemView>
#include <QAction>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

#include "mainwin/app_state.h"

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// A fresh main window for every test, made by the program's own start-up
// pieces; the listing starts empty.
class MainWindowTest : public ::testing::Test {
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

// Replaces the listing with the text of a listing file.
void LoadListing(const char* text);
// Opens the tree's root as a user would: click it, then the Right key.
void OpenTreeRoot();
void ClickTreeRoot();
void ClickCity(const char* name);
// Labels of the tree's top-level items and of the root's children.
QStringList TopLevelLabels();
QStringList CityLabels();

// The house list's rows, as texts of one column, top to bottom.
QStringList ColumnTexts(int column);
void ClickHouseRowAt(int position);
void ClickHeader(int column);

std::string StatusText(int part);
std::string TitleText();

// Watches for modal dialogs and popup menus while a command runs, and acts
// on each with the next step; message boxes are recorded and closed with OK.
class ModalScript {
  public:
    ModalScript();
    ~ModalScript();
    ModalScript& Then(std::function<void(QWidget*)> step);
    QStringList messages;            // texts of the message boxes seen
    QList<QPointer<QWidget>> owners; // their parent widgets
    QStringList popups;              // each popup's item texts, joined by '|'
    QStringList modals;              // window titles of the other modals seen
  private:
    void Poll();
    QTimer timer_;
    QList<std::function<void(QWidget*)>> steps_;
    QList<QPointer<QWidget>> seen_;
};

// Steps for ModalScript.
void CloseWithEscape(QWidget* widget);
void ChooseFirstPopupItem(QWidget* popup);
void ClickButtonLabelled(QWidget* dialog, const QString& label); // '&' ignored
void TypeIntoField(QWidget* dialog, int id, const QString& text);
void ClickDialogButton(QWidget* dialog, int id);
void ChooseListEntry(QWidget* dialog, int id, int index);
