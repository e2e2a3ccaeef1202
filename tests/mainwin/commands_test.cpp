// Commands of the main window: what follows Open, Save As, New and the
// dialogs, the capacity refusals, the title rule and the status bar.
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <string>

#include "dialogs/dialogs.h"
#include "listing/listing_store.h"
#include "mainwin/main_window.h"
#include "platform/qt/qt_support.h"
#include "tests/support/domivale_fixture.h"
#include "tests/support/test_files.h"

namespace {

const char kListing[] = "3\nRiverton\nLakeside\nHilltop\n"
                        "5\n"
                        "Elm Street 12,Riverton,950,3,2,Ann,555-01\n"
                        "Oak Avenue 4,Lakeside,875,2,1,Bob,555-02\n"
                        "Birch Lane 9,Lakeside,600,4,3,Cy,555-03\n"
                        "Pine Road 22,Hilltop,300,1,1,Di,555-04\n"
                        "Aspen Court 1,Lakeside,250,3,2,Ed,555-05\n";

// Control numbers of the dialogs' fields.
constexpr int kCityField = 501;
constexpr int kAddressField = 701;
constexpr int kPriceField = 702;
constexpr int kHouseChoice = 801;

// Remove House, choosing the first house its dialog lists; the titles of
// the dialogs that ran come back.
QStringList RemoveFirstListedHouse() {
    ModalScript script;
    script.Then([](QWidget* dialog) {
        ChooseListEntry(dialog, kHouseChoice, 0);
        ClickButton(dialog, kOkButton);
    });
    ChooseMenuItem(111);
    return script.Modals();
}

void ExpectStatus(const std::string& city, const std::string& count) {
    EXPECT_EQ(StatusText(0), "Currently selected:  " + city);
    EXPECT_EQ(StatusText(1), "Number of houses:  " + count);
}

TEST(MainwinTitle, OpenedPathGivesTheTitle) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"C:\\data\\homes.txt", "C:\\data\\homes"},
        {"C:\\data\\HOMES.TXT", "C:\\data\\HOMES.TXT"},
        {"C:\\a.txt\\list.dat", "C:\\a.txt\\list"},
        {"/home/ann/listing", "/home/ann/listing"},
        {".txt", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        char title[260] = "x";
        MakeTitleFromOpenedPath(c.path, title, sizeof title);
        EXPECT_STREQ(title, c.title) << c.path;
    }
    char small[6];
    MakeTitleFromOpenedPath("C:\\data\\homes.txt", small, sizeof small);
    EXPECT_STREQ(small, "C:\\da");
}

using CommandTest = DomivaleTest;

TEST_F(CommandTest, OpenAndSaveAsSetTitleAndMenuItems) {
    TempFolder dir;
    const std::string path = dir.File("homes.txt").string();
    WriteFile(path, kListing);
    {
        ModalScript script;
        script.Then([&](QWidget* dialog) { ChooseFile(dialog, QString::fromStdString(path)); });
        ClickToolButton(101);
        EXPECT_EQ(script.Modals(), QStringList{"Open a File"});
        EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('\n').toStdString();
    }
    EXPECT_EQ(TitleText(), path.substr(0, path.size() - 4));
    EXPECT_TRUE(MenuItem(102)->isEnabled());
    EXPECT_TRUE(MenuItem(111)->isEnabled());
    EXPECT_FALSE(MenuItem(100)->isEnabled());
    EXPECT_FALSE(MenuItem(113)->isEnabled());
    EXPECT_EQ(CityLabels(), (QStringList{"Hilltop", "Lakeside", "Riverton"}));

    const std::string saved = dir.File("out.txt").string();
    {
        ModalScript script;
        script.Then([&](QWidget* dialog) { ChooseFile(dialog, QString::fromStdString(saved)); });
        ChooseMenuItem(103);
        EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('\n').toStdString();
    }
    EXPECT_EQ(TitleText(), saved);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(saved)));
}

// What a user sees after an Open: messages, title, menu items, cities.
struct AfterOpen {
    QStringList messages;
    std::string title;
    bool save, removeHouse;
    QStringList cities;
    std::string currentPath;
    int houses;
};

AfterOpen SeenAfterOpen(const ModalScript& script) {
    return {script.Messages(),
            TitleText(),
            MenuItem(102)->isEnabled(),
            MenuItem(111)->isEnabled(),
            CityLabels(),
            CurrentFilePath(),
            HouseCount()};
}

void StartAfresh() {
    ClickToolButton(100); // New
    SetWindowTitle(appState.mainWindow, "Domivale Sample");
    SetMenuItemEnabled(GetWindowMenu(appState.mainWindow), 102, false);
    SetCurrentFilePath("");
    OpenTreeRoot();
}

// Chooses the entry that a file dialog's list shows as `name`: a click on
// it, then Enter.
void ChooseListedFile(QWidget* dialog, const QString& name) {
    for (auto* view : dialog->findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() ||
            (view->objectName() != "treeView" && view->objectName() != "listView"))
            continue;
        QModelIndexList found;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
            found = view->model()->match(first, Qt::DisplayRole, name, 1, Qt::MatchExactly);
            return !found.isEmpty();
        })) << name.toStdString()
            << " is not listed";
        if (found.isEmpty())
            return;
        ClickIndex(view, found.first());
        QTest::keyClick(view, Qt::Key_Return);
        return;
    }
    ADD_FAILURE() << "no folder view";
}

// The command line's FILE, given relative to the current folder, ends as
// the same file chosen in File > Open's dialog does, refusals included.
TEST_F(CommandTest, TheStartFileOpensAsFileOpenDoes) {
    TempFolder dir;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    std::string sixteen = "17\n";
    for (int i = 0; i < 17; ++i)
        sixteen += "Town" + std::to_string(i) + "\n";
    const struct {
        const char* name;
        std::string text;
        const char* message; // null: the listing opens
    } cases[] = {
        {"homes.txt", kListing, nullptr},
        {"my homes.TXT", kListing, nullptr},
        {"empty.txt", "", "Zero bytes read."},
        {"crowded.txt", sixteen, "Number of cities must be between 1 and 16"},
        {"caf\xe9.txt", kListing, nullptr}, // no UTF-8: chosen from the dialog's list
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name).string();
        WriteFile(path, c.text);
        StartAfresh();
        AfterOpen byDialog;
        {
            ModalScript script;
            script.Then([&](QWidget* dialog) {
                if (QString::fromUtf8(c.name).toUtf8() == c.name)
                    ChooseFile(dialog, QString::fromStdString(path));
                else
                    ChooseListedFile(dialog, QString::fromLatin1(c.name));
            });
            ChooseMenuItem(101);
            byDialog = SeenAfterOpen(script);
        }
        StartAfresh();
        AfterOpen byFile;
        {
            ModalScript script;
            OpenStartFile(appState.mainWindow, c.name);
            QTest::qWait(50); // the script's last look
            byFile = SeenAfterOpen(script);
        }
        EXPECT_EQ(byFile.messages, byDialog.messages);
        EXPECT_EQ(byFile.title, byDialog.title);
        EXPECT_EQ(byFile.save, byDialog.save);
        EXPECT_EQ(byFile.removeHouse, byDialog.removeHouse);
        EXPECT_EQ(byFile.cities, byDialog.cities);
        EXPECT_EQ(byFile.currentPath, byDialog.currentPath);
        EXPECT_EQ(byFile.houses, byDialog.houses);
        if (c.message == nullptr) {
            EXPECT_TRUE(byFile.messages.isEmpty()) << byFile.messages.join('\n').toStdString();
            EXPECT_EQ(byFile.currentPath, path); // absolute
            EXPECT_EQ(byFile.cities, (QStringList{"Hilltop", "Lakeside", "Riverton"}));
            EXPECT_EQ(byFile.houses, 5);
        } else {
            EXPECT_EQ(byFile.messages.value(0).toStdString().rfind(c.message, 0), 0u)
                << byFile.messages.join('\n').toStdString();
            EXPECT_EQ(byFile.title, "Domivale Sample");
            EXPECT_FALSE(byFile.save);
        }
    }

    // A file that is not there, which the dialog would not let through.
    StartAfresh();
    {
        ModalScript script;
        OpenStartFile(appState.mainWindow, "missing.txt");
        QTest::qWait(50);
        EXPECT_EQ(script.Messages(), QStringList{"File open failed."});
    }
    EXPECT_EQ(TitleText(), "Domivale Sample");
    EXPECT_TRUE(CityLabels().isEmpty());
    EXPECT_STREQ(CurrentFilePath(), "");
    std::filesystem::current_path(previous);
}

// Save As over a listing whose name is no UTF-8, chosen from the dialog's
// list: the question first, then the listing in that very file.
TEST_F(CommandTest, SaveAsOverAListingNamedInNoUtf8AsksAndWritesThatFile) {
    TempFolder dir;
    const std::string path = dir.File("caf\xe9.txt").string();
    WriteFile(path, "old");
    LoadListing(kListing);
    SetCurrentFilePath(dir.File("homes.txt").c_str()); // the dialog starts in its folder
    ModalScript script;
    script.Answer("Yes").Then(
        [](QWidget* dialog) { ChooseListedFile(dialog, QString::fromLatin1("caf\xe9.txt")); });
    ChooseMenuItem(103);
    EXPECT_EQ(script.Messages(), QStringList{QString::fromLatin1(
                                     "caf\xe9.txt already exists.\nDo you want to replace it?")});
    EXPECT_EQ(ReadFile(path).rfind("3\nRiverton\n", 0), 0u);
    EXPECT_EQ(CurrentFilePath(), path);
}

TEST_F(CommandTest, NewEmptiesTheViewsAndGraysRemoveHouseOnly) {
    LoadListing(kListing);
    OpenTreeRoot();
    ClickCity("Lakeside");
    {
        // Add House, even when cancelled, makes Remove House available.
        ModalScript script;
        ChooseMenuItem(110);
        EXPECT_EQ(script.Modals(), QStringList{"Add a House to the Listings"});
    }
    ASSERT_TRUE(MenuItem(111)->isEnabled());
    SetWindowTitle(appState.mainWindow, "homes");

    ClickToolButton(100);
    EXPECT_EQ(TopLevelLabels(), QStringList{"For Sale"});
    EXPECT_TRUE(CityLabels().isEmpty());
    EXPECT_TRUE(ColumnTexts(0).isEmpty());
    EXPECT_EQ(CityCount(), 0);
    EXPECT_EQ(SelectedCity(), -1);
    ExpectStatus("None", "0");
    EXPECT_FALSE(MenuItem(111)->isEnabled());
    EXPECT_FALSE(MenuItem(102)->isEnabled());
    // The new listing belongs to no file.
    EXPECT_EQ(TitleText(), "Domivale Sample");
    EXPECT_STREQ(CurrentFilePath(), "");
}

TEST_F(CommandTest, StatusBarFollowsEveryChangeOfTheListing) {
    TempFolder dir;
    const std::string path = dir.File("homes.txt").string();
    WriteFile(path, kListing);
    LoadListing("1\nOldtown\n1\nMain Street 1,Oldtown,1,1,1,Al,555\n");
    OpenTreeRoot();
    ClickCity("Oldtown");
    ExpectStatus("Oldtown", "1");

    {
        ModalScript script;
        script.Then([&](QWidget* dialog) { ChooseFile(dialog, QString::fromStdString(path)); });
        ChooseMenuItem(101);
    }
    ExpectStatus("None", "0"); // nothing is selected in the new tree

    OpenTreeRoot();
    ClickCity("Lakeside");
    ExpectStatus("Lakeside", "3");

    {
        ModalScript script;
        script.Then([](QWidget* dialog) {
            TypeText(dialog, kAddressField, "Fir Road 2");
            TypeText(dialog, kCityField, "Lakeside");
            TypeText(dialog, kPriceField, "500");
            ClickButton(dialog, kOkButton);
        });
        ChooseMenuItem(110);
    }
    ExpectStatus("Lakeside", "4");
    EXPECT_EQ(ColumnTexts(0).last(), "Fir Road 2");

    EXPECT_EQ(RemoveFirstListedHouse(), QStringList{"Remove a house from the listing"});
    ExpectStatus("Lakeside", "3");
    EXPECT_FALSE(ColumnTexts(0).contains("Oak Avenue 4"));

    // The property sheet, reached through the popup, moves a house to
    // another city and its tally with it.
    ClickHouseRowAt(0);
    {
        ModalScript script;
        script.Then(ChooseFirstPopupItem).Then([](QWidget* sheet) {
            TypeText(sheet, kCityField, "Hilltop");
            ClickButtonLabelled(sheet, "OK");
        });
        QAbstractItemView* list = ShownListView();
        QTest::mouseClick(list->viewport(), Qt::RightButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        EXPECT_EQ(script.Modals(), QStringList{"House Listing Properties"});
    }
    ExpectStatus("Lakeside", "2");

    {
        ModalScript script;
        script.Answer("Discard");
        ClickToolButton(100);
        EXPECT_EQ(script.Messages(),
                  QStringList{"Save the changes to " + QString::fromStdString(path) + "?"});
    }
    ExpectStatus("None", "0");
}

TEST_F(CommandTest, RemovalAfterASortTakesTheRemovedHousesOwnRow) {
    LoadListing(kListing);
    OpenTreeRoot();
    ClickCity("Lakeside");
    ClickHeader(2); // by price: Aspen Court 1, Birch Lane 9, Oak Avenue 4
    SetMenuItemEnabled(GetWindowMenu(appState.mainWindow), 111, true); // as Open leaves it
    ASSERT_EQ(ColumnTexts(0).first(), "Aspen Court 1");
    // The dialog lists the city's houses in table order: Oak Avenue 4 first.
    EXPECT_EQ(RemoveFirstListedHouse(), QStringList{"Remove a house from the listing"});
    EXPECT_STREQ(HouseAt(1).city, "deleted");
    EXPECT_EQ(ColumnTexts(0), (QStringList{"Aspen Court 1", "Birch Lane 9"}));
    ExpectStatus("Lakeside", "2");
}

TEST_F(CommandTest, FullTablesRefuseAdditionsWithAMessage) {
    std::string cities = "16\n";
    for (int i = 0; i < 16; ++i)
        cities += "Town" + std::to_string(i) + "\n";
    std::string houses = cities + "256\n";
    for (int i = 0; i < 256; ++i)
        houses += "Lane " + std::to_string(i) + ",Town1,1,1,1,Al,555\n";

    const struct {
        std::string listing;
        int command;
        const char* message;
    } cases[] = {
        {cities + "1\nLane 1,Town1,1,1,1,Al,555\n", 112, "The listing already holds 16 cities."},
        {houses, 110, "The listing already holds 256 houses."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        LoadListing(c.listing.c_str());
        SetMenuItemEnabled(GetWindowMenu(appState.mainWindow), 111, false);
        ModalScript script;
        ChooseMenuItem(c.command);
        EXPECT_EQ(script.Messages(), QStringList{c.message});
        ASSERT_EQ(script.MessageOwners().size(), 1);
        EXPECT_EQ(script.MessageOwners()[0], Frame());
        EXPECT_TRUE(script.Modals().isEmpty()); // no dialog ran
        EXPECT_EQ(CityCount(), 16);
        EXPECT_EQ(HouseCount(), c.command == 110 ? 256 : 1);
        EXPECT_EQ(MenuItem(111)->isEnabled(), c.command == 110);
    }
}

// A full table whose removed houses (rows 2 and 5, in Town1's list after
// Town0's) give their rows to new houses, while no city is named "deleted";
// the new house shows as the list's last row and counts where it belongs.
TEST_F(CommandTest, AddHouseReusesARemovedHousesRowWhenTheTableIsFull) {
    for (bool deletedCity : {false, true}) {
        SCOPED_TRACE(deletedCity ? "a city named deleted" : "no city named deleted");
        std::string listing =
            deletedCity ? "3\nTown0\nTown1\ndeleted\n256\n" : "2\nTown0\nTown1\n256\n";
        for (int i = 0; i < 256; ++i) {
            const char* city = i == 2 || i == 5 ? "deleted" : i % 2 == 0 ? "Town0" : "Town1";
            listing += "Lane " + std::to_string(i) + "," + city + ",1,1,1,Al,555\n";
        }
        LoadListing(listing);
        OpenTreeRoot();
        ClickCity("Town1");
        ModalScript script;
        script.Then([](QWidget* dialog) {
            TypeText(dialog, kAddressField, "New Lane 1");
            TypeText(dialog, kCityField, "Town1");
            ClickButton(dialog, kOkButton);
        });
        ChooseMenuItem(110);
        EXPECT_EQ(HouseCount(), 256);
        if (deletedCity) {
            EXPECT_EQ(script.Messages(), QStringList{"The listing already holds 256 houses."});
            EXPECT_TRUE(script.Modals().isEmpty());
            EXPECT_STREQ(HouseAt(2).city, "deleted");
            continue;
        }
        EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('\n').toStdString();
        EXPECT_STREQ(HouseAt(2).address, "New Lane 1");
        EXPECT_STREQ(HouseAt(5).city, "deleted");
        ASSERT_GT(ListRowCount(appState.houseList), 0);
        EXPECT_EQ(ListRowTag(appState.houseList, ListRowCount(appState.houseList) - 1), 2);
        EXPECT_EQ(ColumnTexts(0).last(), "New Lane 1");
        // Each town had 127 houses; Town1 now one more.
        ExpectStatus("Town1", "128");
        EXPECT_EQ(CityAt(1).houseCount, 128);
        EXPECT_EQ(CityAt(0).houseCount, 127);
    }
}

// F2 on a row edits its address in place, in a field named "Address"; what
// Add House would refuse is refused and handed back to the editor, typed
// text selected; the rest is stored and is a change to save.
TEST_F(CommandTest, TheAddressEditedInPlaceIsCheckedAndStored) {
    LoadListing(kListing);
    OpenTreeRoot();
    ClickCity("Riverton");
    const struct {
        const char* typed;
        const char* message; // null: stored
        const char* stored;
    } cases[] = {
        {"3 Elm, Apt 2", "The address cannot hold a comma.", "Elm Street 12"},
        {"  ", "The address cannot be empty.", "Elm Street 12"},
        // (A Tab typed into the row's editor would move it to the next row.)
        {"  Elm Street 14 ", nullptr, "Elm Street 14"},
        // Typing stops at the record's 63 bytes.
        {"Elm Street 16 at the far end of the lane beyond the old mill and the pond", nullptr,
         "Elm Street 16 at the far end of the lane beyond the old mill an"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ClearHouseSelection(); // a click on a selected row would start an edit itself
        ClickHouseRowAt(0);
        QTreeView* view = ReportView();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F2);
        // The editor of an earlier case may linger until it is deleted.
        auto shownEditor = [view] {
            QLineEdit* editor = nullptr;
            for (QLineEdit* e : view->findChildren<QLineEdit*>())
                if (e->isVisible())
                    editor = e;
            return editor;
        };
        QLineEdit* editor = shownEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->accessibleName(), "Address");
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromUtf8(c.typed));
        ModalScript script;
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(50);
        if (c.message != nullptr) {
            EXPECT_EQ(script.Messages(), QStringList{c.message});
            ASSERT_EQ(script.MessageOwners().size(), 1);
            EXPECT_EQ(script.MessageOwners()[0], Frame());
            EXPECT_EQ(TitleText(), "Domivale Sample");
            QLineEdit* again = shownEditor();
            ASSERT_NE(again, nullptr) << "the editor did not open again";
            EXPECT_EQ(again->text(), QString::fromUtf8(c.typed));
            EXPECT_EQ(again->selectedText(), QString::fromUtf8(c.typed));
            EXPECT_TRUE(again->hasFocus());
            QTest::keyClick(again, Qt::Key_Escape);
            QTest::qWait(20);
        } else {
            EXPECT_TRUE(script.Messages().isEmpty());
            EXPECT_EQ(TitleText(), "Domivale Sample*");
        }
        EXPECT_STREQ(HouseAt(0).address, c.stored);
        EXPECT_EQ(ColumnTexts(0).first(), c.stored);
    }
}

} // namespace
