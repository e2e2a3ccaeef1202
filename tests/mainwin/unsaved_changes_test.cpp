// Unsaved changes: the "*" of the title, and the question that Exit, the
// close box, New and Open ask before they would drop them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <string>

#include "dialogs/dialogs.h"
#include "listing/listing_file.h"
#include "listing/listing_store.h"
#include "mainwin/main_window.h"
#include "platform/qt/qt_support.h"
#include "resources/resource_ids.h"
#include "tests/support/domivale_fixture.h"
#include "tests/support/test_files.h"

namespace {

const char kFirst[] = "1\nRiverton\n1\nElm Street 12,Riverton,950,3,2,Ann,555-01\n";
const char kSecond[] = "1\nLakeside\n1\nOak Avenue 4,Lakeside,875,2,1,Bob,555-02\n";

constexpr int kCloseBox = -1; // not a command: the window's close box

// Whether a quit was requested: a pending request ends the next loop at
// once with its code, else the loop runs until the probe's own request. The
// probe's timer goes with the call, so that it never fires in a later case.
bool QuitWasRequested() {
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, [] { RequestQuit(77); });
    probe.start(200);
    return RunMessageLoop() != 77;
}

class UnsavedChanges : public DomivaleTest {
  protected:
    void SetUp() override {
        DomivaleTest::SetUp();
        ASSERT_FALSE(dir_.Path().empty());
        QuitWasRequested(); // no request of an earlier test stays pending
        first_ = QtFile(dir_, "first.txt");
        second_ = QtFile(dir_, "second.txt");
        WriteFile(first_, kFirst);
        WriteFile(second_, kSecond);
    }

    void OpenFile(const QString& path) {
        ModalScript script;
        script.Then([path](QWidget* dialog) { ChooseFile(dialog, path); });
        ChooseMenuItem(kCmdOpen);
        ASSERT_EQ(script.Modals(), QStringList{"Open a File"});
    }

    // Adds a city through its dialog, as a user would.
    void AddCityByDialog(const char* name) {
        ModalScript script;
        script.Then([name](QWidget* dialog) {
            TypeText(dialog, kCityField, name);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        ChooseMenuItem(kCmdAddCity);
    }

    TempFolder dir_;
    QString first_;
    QString second_;
};

TEST_F(UnsavedChanges, TheTitleShowsAStarWhileChangesAreUnsaved) {
    EXPECT_EQ(TitleText(), "Domivale Sample");
    AddCityByDialog("Hilltop");
    EXPECT_EQ(TitleText(), "Domivale Sample*");
    {
        ModalScript script;
        script.Answer("Discard");
        ClickToolButton(kCmdNew);
    }
    EXPECT_EQ(TitleText(), "Domivale Sample");

    OpenFile(first_);
    const std::string opened = first_.chopped(4).toStdString();
    EXPECT_EQ(TitleText(), opened);
    AddCityByDialog("Hilltop");
    EXPECT_EQ(TitleText(), opened + "*");
    ChooseMenuItem(kCmdSave);
    EXPECT_EQ(TitleText(), opened);
    EXPECT_EQ(ReadFile(first_), ComposedListing());
}

// Each command that would drop the listing, with each answer.
TEST_F(UnsavedChanges, ExitCloseBoxNewAndOpenAskFirst) {
    struct Case {
        int command;
        const char* answer;
        bool carriedOut;
        bool saved;
    };
    const Case cases[] = {
        {kCmdExit, "Save", true, true},
        {kCmdExit, "Discard", true, false},
        {kCmdExit, "Cancel", false, false},
        {kCloseBox, "Save", true, true},
        {kCloseBox, "Discard", true, false},
        {kCloseBox, "Cancel", false, false},
        {kCmdNew, "Save", true, true},
        {kCmdNew, "Discard", true, false},
        {kCmdNew, "Cancel", false, false},
        {kCmdOpen, "Save", true, true},
        {kCmdOpen, "Discard", true, false},
        {kCmdOpen, "Cancel", false, false},
        // Enter is Save, Escape is Cancel.
        {kCmdExit, "<Return>", true, true},
        {kCmdExit, "<Escape>", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " " + c.answer);
        if (appState.mainWindow == nullptr) // the close box took the last one
            DomivaleTest::SetUp();
        MarkListingSaved(); // what the case before left unsaved
        WriteFile(first_, kFirst);
        OpenFile(first_);
        ASSERT_TRUE(AddCity("Hilltop"));
        UpdateWindowTitle(appState.mainWindow);
        const QByteArray changed = ComposedListing();
        QWidget* const owner = Frame(); // compared only: the close box may take it
        QPointer<QWidget> frame = Frame();

        ModalScript script;
        script.Answer(c.answer);
        if (c.command == kCmdOpen)
            script.Then([this](QWidget* dialog) { ChooseFile(dialog, second_); });
        if (c.command == kCloseBox)
            Frame()->close();
        else if (c.command == kCmdNew)
            ClickToolButton(kCmdNew);
        else
            ChooseMenuItem(c.command);
        QApplication::processEvents();

        // The question comes first, over the main window, with the question
        // icon and Save as its default.
        ASSERT_FALSE(script.SeenInTurn().isEmpty());
        EXPECT_EQ(script.SeenInTurn()[0], "Save the changes to " + first_ + "?");
        ASSERT_FALSE(script.MessageOwners().isEmpty());
        EXPECT_EQ(script.MessageOwners()[0], owner);
        EXPECT_EQ(script.MessageIcons()[0], static_cast<int>(QMessageBox::Question));
        EXPECT_EQ(script.DefaultButtons()[0], "Save");
        EXPECT_EQ(script.Messages().size(), 1) << script.Messages().join('\n').toStdString();

        EXPECT_EQ(ReadFile(first_), c.saved ? changed : QByteArray(kFirst));
        switch (c.command) {
        case kCmdExit:
            EXPECT_EQ(QuitWasRequested(), c.carriedOut);
            break;
        case kCloseBox:
            EXPECT_EQ(frame.isNull(), c.carriedOut);
            if (frame.isNull()) {
                appState.mainWindow = nullptr;
                EXPECT_TRUE(QuitWasRequested());
            }
            break;
        case kCmdNew:
            EXPECT_EQ(CityCount(), c.carriedOut ? 0 : 2);
            break;
        case kCmdOpen:
            EXPECT_EQ(script.Modals(), c.carriedOut ? QStringList{"Open a File"} : QStringList{});
            EXPECT_EQ(ComposedListing(), c.carriedOut ? QByteArray(kSecond) : changed);
            break;
        }
        if (appState.mainWindow != nullptr && !c.carriedOut) {
            EXPECT_EQ(TitleText(), first_.chopped(4).toStdString() + "*");
        }
    }
}

// Without a current file, Save in the question asks for one; cancelling that
// dialog cancels the command too.
TEST_F(UnsavedChanges, SaveInTheQuestionWithoutAFileRunsSaveAs) {
    AddCityByDialog("Hilltop");
    {
        ModalScript script;
        script.Answer("Save");
        script.Then([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        ChooseMenuItem(kCmdExit);
        EXPECT_EQ(script.SeenInTurn(),
                  (QStringList{"Save the changes to this listing?", "Save File As"}));
    }
    EXPECT_FALSE(QuitWasRequested());
    EXPECT_EQ(CityCount(), 1);

    const QString target = QtFile(dir_, "new.txt");
    {
        ModalScript script;
        script.Answer("Save");
        script.Then([target](QWidget* dialog) { ChooseFile(dialog, target); });
        ClickToolButton(kCmdNew);
    }
    EXPECT_EQ(CityCount(), 0);
    EXPECT_EQ(ReadFile(target), QByteArray("1\nHilltop\n0\n"));
}

// An address typed in place without Enter is committed before the question
// and before Save; one that would be refused stops the command.
TEST_F(UnsavedChanges, AnAddressTypedInPlaceCountsBeforeExitAndSave) {
    struct Case {
        int command;
        const char* typed;
        const char* refusal; // null: stored
    };
    const Case cases[] = {
        {kCmdExit, "Elm Street 99", nullptr},
        {kCmdSave, "Elm Street 98", nullptr},
        {kCloseBox, "Elm Street 97", nullptr},
        {kCmdExit, "Elm, Rear", "The address cannot hold a comma."},
        {kCmdSave, " ", "The address cannot be empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (appState.mainWindow == nullptr) // the close box took the last one
            DomivaleTest::SetUp();
        MarkListingSaved();
        WriteFile(first_, kFirst);
        OpenFile(first_);
        OpenTreeRoot();
        ClickCity("Riverton");
        ClickHouseRowAt(0);
        QTreeView* view = ReportView();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F2);
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : view->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromUtf8(c.typed));
        QPointer<QWidget> frame = Frame();

        ModalScript script;
        if (c.refusal == nullptr)
            script.Answer("Save");
        if (c.command == kCloseBox)
            Frame()->close();
        else if (c.command == kCmdSave)
            QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        else
            QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
        QApplication::processEvents();

        if (c.refusal != nullptr) {
            EXPECT_EQ(script.Messages(), QStringList{c.refusal});
            EXPECT_EQ(ReadFile(first_), QByteArray(kFirst));
            EXPECT_FALSE(frame.isNull());
            EXPECT_FALSE(QuitWasRequested());
            // The refused text goes back into its editor; Escape drops it.
            QApplication::processEvents();
            for (QLineEdit* e : view->findChildren<QLineEdit*>())
                if (e->isVisible())
                    QTest::keyClick(e, Qt::Key_Escape);
            continue;
        }
        EXPECT_EQ(ReadFile(first_).split('\n')[3].split(',')[0], QByteArray(c.typed));
        if (c.command == kCmdExit) {
            EXPECT_TRUE(QuitWasRequested());
        }
        if (c.command == kCloseBox) {
            EXPECT_TRUE(frame.isNull());
            appState.mainWindow = nullptr;
            EXPECT_TRUE(QuitWasRequested());
        }
    }
}

TEST_F(UnsavedChanges, NothingIsAskedWithoutChanges) {
    OpenFile(first_);
    ModalScript script;
    ChooseMenuItem(kCmdExit);
    EXPECT_TRUE(script.SeenInTurn().isEmpty());
    EXPECT_TRUE(QuitWasRequested());
}

} // namespace
