// The recovery copy: written soon after every change while something is
// unsaved, removed once nothing is, and offered at the next start when a
// run ended without a word (killed, its display lost).
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dialogs/dialogs.h"
#include "listing/listing_file.h"
#include "listing/listing_store.h"
#include "mainwin/main_window.h"
#include "resources/resource_ids.h"
#include "tests/support/domivale_fixture.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

const char kFirst[] = "1\nRiverton\n1\nElm Street 12,Riverton,950,3,2,Ann,555-01\n";

// The copies in the state folder.
std::vector<fs::path> Copies(const fs::path& folder) {
    // Directory order is unspecified, so the tests compare this list only with an empty one or
    // with a single path.
    std::vector<fs::path> copies;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".recovery")
            copies.push_back(entry.path());
    return copies;
}

// Gives each test a main window, a claimed recovery copy and a listing file on disk. copy_
// describes the current claim only, so a test that claims again must read the path again.
class Recovery : public DomivaleTest {
  protected:
    void SetUp() override {
        DomivaleTest::SetUp();
        ASSERT_FALSE(dir_.Path().empty());
        // The claim comes before the path is read, because a new claim may bring a new path.
        ASSERT_TRUE(ClaimRecoveryCopy());
        copy_ = RecoveryCopyPath();
        state_ = copy_.parent_path();
        path_ = QtFile(dir_, "homes.txt").toStdString();
        WriteFile(path_, kFirst);
    }
    void TearDown() override {
        ReleaseRecoveryCopy(false);
        // Copies that a test left behind on purpose are removed, or the next test could find them
        // and be asked about them.
        for (const fs::path& left : Copies(state_))
            fs::remove(left);
        DomivaleTest::TearDown();
    }

    void OpenFile() {
        // The script is set up before the menu click, which returns only when the file dialog has
        // been dealt with, and it goes out of scope after that.
        ModalScript script;
        script.Then([this](QWidget* dialog) { ChooseFile(dialog, QString::fromStdString(path_)); });
        ChooseMenuItem(kCmdOpen);
    }
    void AddCityByDialog(const char* name) {
        ModalScript script;
        script.Then([name](QWidget* dialog) {
            TypeText(dialog, kCityField, name);
            ClickButton(dialog, 1);
        });
        ChooseMenuItem(kCmdAddCity);
        QApplication::processEvents(); // the copy follows once the command is done
    }
    // What the copy holds after its head: the listing's own text.
    std::string CopiedListing() const {
        const std::string copy = ReadFile(copy_);
        const std::string composed = ComposedListing().toStdString();
        // The head is cut off by length: with a copy of 100 bytes and a listing of 60, the text
        // from byte 40 on is returned. A copy shorter than the listing is returned whole, so the
        // comparison fails instead of substr() throwing.
        return copy.size() >= composed.size() ? copy.substr(copy.size() - composed.size()) : copy;
    }

    TempFolder dir_;
    fs::path copy_, state_;
    std::string path_;
};

TEST_F(Recovery, TheCopyFollowsTheUnsavedListingAndGoesWithIt) {
    struct Case {
        const char* how;
        void (*leave)(const std::string& path);
    };
    // The ways to leave a listing with nothing unsaved: one writes the changes, two throw them
    // away. The lambdas capture nothing, so they convert to the plain function pointer in Case.
    const Case cases[] = {
        {"Save", [](const std::string&) { ChooseMenuItem(kCmdSave); }},
        {"New, Discard",
         [](const std::string&) {
             ModalScript script;
             script.Answer("Discard");
             ClickToolButton(kCmdNew);
         }},
        {"Exit, Discard",
         [](const std::string&) {
             ModalScript script;
             script.Answer("Discard");
             ChooseMenuItem(kCmdExit);
             RunMessageLoop(); // the quit it asked for
         }},
    };
    EXPECT_FALSE(fs::exists(copy_));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        OpenFile();
        EXPECT_FALSE(fs::exists(copy_)) << "a listing just read is no change";
        AddCityByDialog("Hilltop");
        // Stops the test here if there is no copy, since the checks below read its contents.
        ASSERT_TRUE(fs::exists(copy_));
        EXPECT_EQ(CopiedListing(), ComposedListing().toStdString());
        EXPECT_NE(ReadFile(copy_).find(path_), std::string::npos) << "the copy names its file";
        AddCityByDialog("Seaview");
        EXPECT_EQ(CopiedListing(), ComposedListing().toStdString())
            << "the copy follows every change";
        c.leave(path_);
        // The copy is brought up to date after the command has finished, so pending events are run
        // before looking for the file.
        QApplication::processEvents();
        EXPECT_FALSE(fs::exists(copy_));
    }
}

// A run that ended without a word left its copy (and no longer holds its
// lock); the next start asks about it.
TEST_F(Recovery, ACopyLeftBehindIsOfferedAtTheNextStart) {
    struct Case {
        bool withFile;
        const char* answer;
    };
    // Both answers are tried for a listing with a file; the last case shows that a listing never
    // saved can be recovered as well.
    const Case cases[] = {{true, "Recover"}, {true, "Discard"}, {false, "Recover"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + (c.withFile ? " with a file" : " new"));
        if (c.withFile)
            OpenFile();
        AddCityByDialog("Hilltop");
        // Taken before the reset, as the text that a recovery must bring back exactly.
        const std::string left = ComposedListing().toStdString();
        const fs::path leftCopy = copy_;
        // The copy is let go before the listing is emptied, so that the reset belongs to the next
        // run and not to the copy left behind.
        ReleaseRecoveryCopy(true); // killed: the copy stays, the lock goes
        ResetListing();
        SetCurrentFilePath("");
        UpdateWindowTitle(appState.mainWindow);
        ASSERT_TRUE(ClaimRecoveryCopy()); // the next start
        copy_ = RecoveryCopyPath();
        // The two paths must differ, or the later checks could not tell the old copy, which has to
        // go, from the new run's own.
        ASSERT_NE(copy_, leftCopy);

        ModalScript script;
        script.Answer(c.answer);
        const bool recovered = OfferRecoveredListing(appState.mainWindow);
        QApplication::processEvents();
        const std::string to = c.withFile ? path_ : "a new listing";
        EXPECT_EQ(script.Messages(),
                  QStringList{QString::fromStdString(
                      "domivale was closed with unsaved changes to " + to + ". Recover them?")});
        EXPECT_EQ(script.MessageOwners(), QList<QWidget*>{Frame()});
        // The old copy goes with either answer, so the question is not asked twice about the same
        // run.
        EXPECT_FALSE(fs::exists(leftCopy));
        if (std::string(c.answer) == "Recover") {
            EXPECT_TRUE(recovered);
            EXPECT_EQ(ComposedListing().toStdString(), left);
            EXPECT_TRUE(HasUnsavedChanges());
            EXPECT_EQ(CurrentFilePath(), c.withFile ? path_ : std::string());
            // Dropping four characters takes off ".txt", so a path ending in "homes.txt" gives a
            // title ending in "homes*"; the star stands for the unsaved changes.
            EXPECT_EQ(TitleText(), (c.withFile ? path_.substr(0, path_.size() - 4)
                                               : std::string("Domivale Sample")) +
                                       "*");
            EXPECT_EQ(Copies(state_), std::vector<fs::path>{copy_}) << "now this run's own";
        } else {
            EXPECT_FALSE(recovered);
            EXPECT_EQ(CityCount(), 0);
            EXPECT_TRUE(Copies(state_).empty());
        }
        // After "Recover" the listing is still unsaved, so New asks about it; discarding it lets
        // the next case start from an empty listing.
        ModalScript discard;
        discard.Answer("Discard");
        ClickToolButton(kCmdNew);
    }
}

// The copy of a domivale that still runs is its own: never offered.
TEST_F(Recovery, TheCopyOfARunningDomivaleIsNotOffered) {
    AddCityByDialog("Hilltop");
    const fs::path running = copy_;
    // Keeps the file but gives up this run's lock, so that the test can take the same lock in the
    // role of another process.
    ReleaseRecoveryCopy(true);
    fs::path lockPath = running;
    // The lock file lies beside the copy and differs from it only in the extension.
    lockPath.replace_extension(".lock");
    // Stays in scope to the end of the test, so the lock is held while the offer is made.
    FileLock lock;
    ASSERT_TRUE(lock.Acquire(lockPath.c_str())); // as the other domivale holds it
    ASSERT_TRUE(ClaimRecoveryCopy());
    copy_ = RecoveryCopyPath();

    ModalScript script;
    EXPECT_FALSE(OfferRecoveredListing(appState.mainWindow));
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_TRUE(fs::exists(running));
}

} // namespace
