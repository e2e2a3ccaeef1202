// Save and another program's change: a file changed on disk since it was
// opened or saved here is replaced only when the user says so.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <string>

#include "dialogs/dialogs.h"
#include "listing/listing_file.h"
#include "listing/listing_store.h"
#include "mainwin/main_window.h"
#include "resources/resource_ids.h"
#include "tests/support/domivale_fixture.h"
#include "tests/support/test_files.h"

namespace {

const char kFirst[] = "1\nRiverton\n1\nElm Street 12,Riverton,950,3,2,Ann,555-01\n";
// What another program (a second domivale) saved meanwhile.
const char kTheirs[] = "2\nRiverton\nHarbor\n1\nElm Street 12,Riverton,950,3,2,Ann,555-01\n";

// Each test starts with homes.txt opened through the menu and one city added since, so the listing
// in memory already differs from the file.
class ChangedOnDisk : public DomivaleTest {
  protected:
    void SetUp() override {
        DomivaleTest::SetUp();
        ASSERT_FALSE(dir_.Path().empty());
        path_ = QtFile(dir_, "homes.txt");
        WriteFile(path_, kFirst);
        // The script has to exist before the command is chosen, because the file must already be
        // open when ChooseMenuItem returns.
        ModalScript script;
        script.Then([this](QWidget* dialog) { ChooseFile(dialog, path_); });
        ChooseMenuItem(kCmdOpen);
        ASSERT_EQ(CityCount(), 1);
        ASSERT_TRUE(AddCity("Hilltop"));
        // AddCity is called on the store directly and not through a menu command, so the title is
        // brought up to date by hand.
        UpdateWindowTitle(appState.mainWindow);
    }

    TempFolder dir_;
    QString path_;
};

TEST_F(ChangedOnDisk, SaveAsksBeforeReplacingAnotherProgramsChange) {
    struct Case {
        const char* answer;
        bool replaced; // the file holds this listing afterwards
        bool savedElsewhere;
    };
    const Case cases[] = {
        {"Replace", true, false},   {"Save As…", false, true}, {"Cancel", false, false},
        {"<Escape>", false, false}, {"<Return>", false, true}, // Save As is the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The round before may have left other contents in the file, another current path or
        // unsaved changes. File, listing and path are therefore reset before the file is opened
        // again through the dialog.
        WriteFile(path_, kFirst);
        LoadListing(kFirst);
        SetCurrentFilePath("");
        {
            ModalScript script;
            script.Then([this](QWidget* dialog) { ChooseFile(dialog, path_); });
            ChooseMenuItem(kCmdOpen);
        }
        ASSERT_TRUE(AddCity("Hilltop"));
        UpdateWindowTitle(appState.mainWindow);
        // Taken before the save, as the bytes that whichever file gets written must hold.
        const QByteArray ours = ComposedListing();
        // Written after the open, so the disk no longer holds what was read from it.
        WriteFile(path_, kTheirs);
        // The pointer difference is the case's index, giving other0.txt to other4.txt: a fresh
        // name each round, so a file from an earlier round cannot satisfy the check.
        const QString elsewhere = QtFile(dir_, QString("other%1.txt").arg(&c - cases));

        ModalScript script;
        script.Answer(c.answer);
        // This step is used only if the answer leads to the Save As dialog; the check of Modals()
        // below tells whether it did.
        script.Then([elsewhere](QWidget* dialog) { ChooseFile(dialog, elsewhere); });
        ChooseMenuItem(kCmdSave);

        ASSERT_FALSE(script.Messages().isEmpty());
        EXPECT_EQ(script.Messages()[0], path_ + " was changed by another program since it was "
                                                "opened. Replace it with this listing?");
        EXPECT_EQ(script.MessageOwners()[0], Frame());
        EXPECT_EQ(script.MessageIcons()[0], static_cast<int>(QMessageBox::Warning));
        EXPECT_EQ(script.Modals(), c.savedElsewhere ? QStringList{"Save File As"} : QStringList{});
        // Saving elsewhere must leave the other program's version untouched, just as cancelling
        // does.
        EXPECT_EQ(ReadFile(path_), c.replaced ? ours : QByteArray(kTheirs));
        if (c.savedElsewhere) {
            EXPECT_EQ(ReadFile(elsewhere), ours);
        }
        // Either way of writing ends the unsaved state. After Cancel or Escape the change is still
        // pending and the title keeps its star.
        const bool written = c.replaced || c.savedElsewhere;
        EXPECT_EQ(HasUnsavedChanges(), !written);
        EXPECT_EQ(TitleText().back() == '*', !written);
    }
}

// What Save wrote, and a file deleted or only touched meanwhile, are saved
// without a question.
TEST_F(ChangedOnDisk, NoQuestionWhenNoOneElsesChangeWouldBeLost) {
    struct Case {
        const char* name;
        // A plain function pointer, which the lambdas convert to only because they capture
        // nothing; the path is passed in for that reason.
        void (*meanwhile)(const QString& path);
    };
    const Case cases[] = {
        {"saved here before", [](const QString&) {}},
        {"deleted", [](const QString& path) { QFile::remove(path); }},
        {"same bytes again", [](const QString& path) { WriteFile(path, ReadFile(path)); }},
    };
    {
        // This first save writes the city added in SetUp, so that the file on disk is one that
        // Save itself produced before the cases begin.
        ModalScript script;
        ChooseMenuItem(kCmdSave);
        EXPECT_TRUE(script.Messages().isEmpty());
    }
    // The cases share one file and build on each other: what one round saves is what the next
    // round's save finds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.meanwhile(path_);
        // Gives every round something new to save. The same name goes in three times, so the store
        // has to accept duplicate city names here.
        ASSERT_TRUE(AddCity("Town"));
        ModalScript script;
        ChooseMenuItem(kCmdSave);
        EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('\n').toStdString();
        EXPECT_EQ(ReadFile(path_), ComposedListing());
        EXPECT_FALSE(HasUnsavedChanges());
    }
}

} // namespace
