// Open, Save and Save As through the real file dialogs, with the files they
// read and write.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>

#include "dialogs/dialogs.h"
#include "listing/listing_file.h"
#include "listing/text_field.h"
#include "mainwin/app_state.h"
#include "tests/support/domivale_fixture.h"
#include "tests/support/test_files.h"
#include "tools/full_listing.h"

namespace {

constexpr int kNewCommand = 100;
constexpr int kOpenCommand = 101;
constexpr int kSaveCommand = 102;
constexpr int kSaveAsCommand = 103;

const char kSmallListing[] = "1\nRiverton\n1\n12 Elm Street,Riverton,950,3,2,Ann Smith,555-01\n";

QByteArray ComposedListing() {
    const ListingText text = GetDataBufferAndSize();
    return QByteArray(text.data.get(), static_cast<qsizetype>(text.length));
}

class FileCommands : public DomivaleTest {
  protected:
    void SetUp() override {
        DomivaleTest::SetUp();
        ASSERT_FALSE(folder_.Path().empty());
    }
    QString PathIn(const char* name) const { return QtFile(folder_, QString::fromUtf8(name)); }

    // Runs a file command whose dialog is given `path`; the message boxes it
    // showed come back.
    QStringList RunWithFile(int command, const QString& path, QList<QWidget*>* owners = nullptr) {
        ModalScript script;
        script.Then([path](QWidget* dialog) { ChooseFile(dialog, path); });
        SendCommand(command);
        EXPECT_EQ(script.StepsLeft(), 0) << "no file dialog opened";
        if (owners != nullptr)
            *owners = script.MessageOwners();
        return script.Messages();
    }

    TempFolder folder_;
};

TEST_F(FileCommands, TheSampleOpensAndSavesToTheSameBytes) {
    const QByteArray sample = ReadFile(QStringLiteral(SAMPLE_LISTING));
    ASSERT_FALSE(sample.isEmpty());
    const QString copy = PathIn("homes.txt");
    WriteFile(copy, sample);

    EXPECT_TRUE(RunWithFile(kOpenCommand, copy).isEmpty());
    EXPECT_EQ(CityCount(), 4);
    EXPECT_EQ(HouseCount(), 10);
    EXPECT_EQ(CurrentFilePath(), copy.toStdString());
    EXPECT_EQ(TitleText(), copy.chopped(4).toStdString());
    for (int i = 0; i < CityCount(); ++i) // every house of the sample has its city
        EXPECT_GT(CityAt(i).houseCount, 0) << CityAt(i).name;

    // Another program's change is replaced once the user says so.
    WriteFile(copy, "overwritten");
    ModalScript script;
    script.Answer("Replace");
    SendCommand(kSaveCommand);
    EXPECT_EQ(script.Messages().size(), 1);
    EXPECT_EQ(ReadFile(copy), sample);
}

TEST_F(FileCommands, AFailedOpenLeavesListingTitleAndPathAsTheyWere) {
    const QString earlier = PathIn("earlier.txt");
    WriteFile(earlier, kSmallListing);
    ASSERT_TRUE(RunWithFile(kOpenCommand, earlier).isEmpty());
    const std::string title = TitleText();
    ASSERT_EQ(title, earlier.chopped(4).toStdString());
    const QByteArray listing = ComposedListing();

    struct Case {
        const char* name;
        QByteArray content;
        const char* message; // null: "<path> is not a listing file."
    };
    const Case cases[] = {
        {"empty.txt", "", "Zero bytes read."},
        {"cities.txt", "17\nA\n", "Number of cities must be between 1 and 16"},
        {"houses.txt", "1\nA\n300\n", "Number of houses must be between 1 and 256"},
        {"negative.txt", "-3\n", "Number of cities must be between 1 and 16"},
        {"letter.txt", "Dear Ann,\n", nullptr},
        {"no house count.txt", "1\nA\nmany\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(PathIn(c.name), c.content);
        QList<QWidget*> owners;
        const QString message = c.message != nullptr ? QString::fromUtf8(c.message)
                                                     : PathIn(c.name) + " is not a listing file.";
        EXPECT_EQ(RunWithFile(kOpenCommand, PathIn(c.name), &owners), QStringList({message}));
        // Every message stands over the main window.
        ASSERT_EQ(owners.size(), 1);
        EXPECT_EQ(owners[0], Frame());
        EXPECT_EQ(ComposedListing(), listing);
        EXPECT_EQ(TitleText(), title);
        EXPECT_EQ(CurrentFilePath(), earlier.toStdString());
    }

    // Save still writes to the file the listing came from.
    ASSERT_TRUE(AddCity("Lakeside"));
    SendCommand(kSaveCommand);
    EXPECT_EQ(ReadFile(earlier), ComposedListing());
    EXPECT_EQ(ReadFile(PathIn("cities.txt")), "17\nA\n");
}

TEST_F(FileCommands, CancelledDialogsShowNothingAndKeepThePath) {
    SetCurrentFilePath("/some/where.txt");
    LoadListing(kSmallListing);
    for (int command : {kOpenCommand, kSaveAsCommand}) {
        SCOPED_TRACE(command);
        ModalScript script;
        script.Then([](QWidget* dialog) { ClickButtonLabelled(dialog, "Cancel"); });
        SendCommand(command);
        EXPECT_TRUE(script.Messages().isEmpty());
        EXPECT_STREQ(CurrentFilePath(), "/some/where.txt");
        EXPECT_EQ(HouseCount(), 1);
    }
}

TEST_F(FileCommands, SaveAsAsksBeforeItReplacesAnExistingFile) {
    LoadListing(kSmallListing);
    const QString target = PathIn("list.txt");
    const QByteArray older = "an older file that is longer than the listing itself, by far\n";
    WriteFile(target, older);
    {
        // No: the dialog stays open, and its Cancel leaves the file alone.
        ModalScript script;
        script.Answer("No");
        script.Then([target](QWidget* dialog) {
            ChooseFile(dialog, target);
            QTimer::singleShot(50, dialog, [dialog] { ClickButtonLabelled(dialog, "Cancel"); });
        });
        SendCommand(kSaveAsCommand);
        ASSERT_EQ(script.Messages().size(), 1);
        EXPECT_TRUE(script.Messages()[0].contains("list.txt"))
            << script.Messages()[0].toStdString();
        EXPECT_EQ(ReadFile(target), older);
        EXPECT_STREQ(CurrentFilePath(), "");
    }
    ModalScript script;
    script.Answer("Yes");
    script.Then([target](QWidget* dialog) { ChooseFile(dialog, target); });
    SendCommand(kSaveAsCommand);
    EXPECT_EQ(script.Messages().size(), 1);
    EXPECT_EQ(ReadFile(target), kSmallListing);
    EXPECT_EQ(CurrentFilePath(), target.toStdString());
    EXPECT_EQ(TitleText(), target.toStdString()); // the whole path after Save As
    // Nothing left beside it.
    EXPECT_EQ(QDir(QtPath(folder_)).entryList(QDir::Files), QStringList({"list.txt"}));
}

TEST_F(FileCommands, SaveAsGivesTheTypedNameItsExtension) {
    LoadListing(kSmallListing);
    EXPECT_TRUE(RunWithFile(kSaveAsCommand, PathIn("plain")).isEmpty());
    EXPECT_EQ(ReadFile(PathIn("plain.txt")), kSmallListing);
    EXPECT_EQ(CurrentFilePath(), PathIn("plain.txt").toStdString());
}

TEST_F(FileCommands, AFileThatCannotBeCreatedIsNamedAndNothingElseChanges) {
    LoadListing(kSmallListing);
    SetCurrentFilePath(PathIn("kept.txt").toUtf8().constData());
    const QString missing = PathIn("no-such-folder/list.txt");
    const QStringList messages = RunWithFile(kSaveAsCommand, missing);
    // The dialog itself may refuse a missing folder; if it lets it through,
    // the save names the path.
    if (!messages.isEmpty()) {
        EXPECT_EQ(messages, QStringList({"Could not create file " + missing}));
    }
    EXPECT_EQ(CurrentFilePath(), PathIn("kept.txt").toStdString());
    EXPECT_FALSE(QFileInfo::exists(missing));

    // Save to a path in a missing folder says the same.
    SetCurrentFilePath(missing.toUtf8().constData());
    ModalScript script;
    SendCommand(kSaveCommand);
    EXPECT_EQ(script.Messages(), QStringList({"Could not create file " + missing}));
    ASSERT_EQ(script.MessageOwners().size(), 1);
    EXPECT_NE(script.MessageOwners()[0], nullptr);
}

// A path that is no valid UTF-8 (a Latin-1 name) opens from the command line
// and saves back to the same file, like any other.
TEST_F(FileCommands, APathThatIsNoUtf8OpensAndSavesLikeAnyOther) {
    const std::string path = folder_.Path().string() + "/caf\xe9.txt";
    WriteFile(std::filesystem::path(path), kSmallListing);
    ModalScript script;
    EXPECT_EQ(OpenListingFileAt(appState.mainWindow, path.c_str()), 1);
    EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('\n').toStdString();
    EXPECT_EQ(CurrentFilePath(), path);
    EXPECT_EQ(CityCount(), 1);
    AddCity("Hilltop");
    SendCommand(kSaveCommand);
    EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('\n').toStdString();
    EXPECT_EQ(ReadFile(std::filesystem::path(path)), ComposedListing().toStdString());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()),
                            std::filesystem::directory_iterator{}),
              1)
        << "the save left another file beside it";
}

// A file that may be written in a folder that takes no new file cannot be
// replaced whole: the message says to save it elsewhere, and the file stays.
TEST_F(FileCommands, AFolderThatTakesNoNewFileSaysToUseSaveAs) {
    if (geteuid() == 0)
        GTEST_SKIP() << "a folder's permissions do not bind root";
    const QString folder = PathIn("closed");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + "/homes.txt";
    WriteFile(path, kSmallListing);
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    LoadListing(kSmallListing);
    AddCity("Hilltop");
    SetCurrentFilePath(path.toUtf8().constData());
    ModalScript script;
    SendCommand(kSaveCommand);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(script.Messages(), QStringList{"Cannot save " + path +
                                             ": its folder does not allow new files. Use Save "
                                             "As to save it elsewhere."});
    EXPECT_EQ(ReadFile(path), kSmallListing);
    EXPECT_TRUE(HasUnsavedChanges());
}

// Save before any Open or Save As, and after New, asks for a file as Save As
// does; the last file is never written with the new listing.
TEST_F(FileCommands, SaveWithNoFileRunsSaveAs) {
    const QString earlier = PathIn("earlier.txt");
    WriteFile(earlier, kSmallListing);
    for (bool afterNew : {false, true}) {
        SCOPED_TRACE(afterNew ? "after New" : "before any file");
        if (afterNew) {
            ASSERT_TRUE(RunWithFile(kOpenCommand, earlier).isEmpty());
            SendCommand(kNewCommand);
            EXPECT_STREQ(CurrentFilePath(), "");
            EXPECT_EQ(TitleText(), "Domivale Sample");
        } else {
            LoadListing(kSmallListing);
        }
        ASSERT_TRUE(AddCity("Lakeside"));
        const QByteArray listing = ComposedListing();
        const QString target = PathIn(afterNew ? "second.txt" : "first.txt");
        ModalScript script;
        script.Then([target](QWidget* dialog) { ChooseFile(dialog, target); });
        SendCommand(kSaveCommand);
        EXPECT_EQ(script.Modals(), QStringList({"Save File As"}));
        EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('\n').toStdString();
        EXPECT_EQ(ReadFile(target), listing);
        EXPECT_EQ(ReadFile(earlier), kSmallListing);
        EXPECT_EQ(CurrentFilePath(), target.toStdString());
        EXPECT_EQ(TitleText(), target.toStdString()); // saved: no "*"
    }
}

TEST_F(FileCommands, AFullWidthListingIsWrittenWholeAndReadsBack) {
    MakeFullListing(FullListingKind::Spread);
    const QByteArray composed = ComposedListing();
    // 16 city lines of 16 bytes; 256 house lines of 63+15+11+11+11+15+15+6+1,
    // less one for the first house's bathrooms (the largest number, ten wide).
    EXPECT_EQ(composed.size(), 3 + 16 * 16 + 4 + 256 * 148 - 1);

    const QString target = PathIn("full.txt");
    EXPECT_TRUE(RunWithFile(kSaveAsCommand, target).isEmpty());
    EXPECT_EQ(ReadFile(target), composed);

    ResetListing();
    EXPECT_TRUE(RunWithFile(kOpenCommand, target).isEmpty());
    EXPECT_EQ(ComposedListing(), composed);
    EXPECT_EQ(CityAt(0).houseCount, kMaxHouses / kMaxCities);
}

// A save that fails part way (here: the file-size limit of the process is
// reached) reports it and leaves the earlier file whole.
TEST_F(FileCommands, AnInterruptedSaveLeavesTheEarlierFileWhole) {
    const QString target = PathIn("homes.txt");
    WriteFile(target, kSmallListing);
    SetCurrentFilePath(target.toUtf8().constData());
    MakeFullListing(FullListingKind::Spread);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ModalScript script;
    SendCommand(kSaveCommand);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(script.Messages(), QStringList({"Error writing file."}));
    EXPECT_EQ(ReadFile(target), kSmallListing);
    EXPECT_EQ(QDir(QtPath(folder_)).entryList(QDir::Files), QStringList({"homes.txt"}));
}

// Paths as long as the system takes them: one of 300 bytes opens, saves and
// saves as; one beyond PATH_MAX is refused by name, from the dialog and from
// the command line, and the current file stays.
// A path pasted into the dialog's file-name field, then Enter: typed, long
// paths would take seconds.
QStringList RunWithPastedFile(int command, const QString& path) {
    ModalScript script;
    script.Then([path](QWidget* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus(Qt::OtherFocusReason);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
    SendCommand(command);
    EXPECT_EQ(script.StepsLeft(), 0) << "no file dialog opened";
    return script.Messages();
}

TEST_F(FileCommands, LongPathsOpenAndSaveAndTooLongOnesAreNamed) {
    QString folder = QtPath(folder_);
    while (folder.size() < 300)
        folder += QStringLiteral("/") + QString(60, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/homes.txt");
    const QString other = folder + QStringLiteral("/other.txt");
    ASSERT_GE(path.toUtf8().size(), 300);
    WriteFile(path, kSmallListing);

    EXPECT_TRUE(RunWithPastedFile(kOpenCommand, path).isEmpty());
    EXPECT_EQ(CurrentFilePath(), path.toStdString());
    EXPECT_EQ(TitleText(), path.chopped(4).toStdString());
    // Gone meanwhile: Save writes it again without a question.
    ASSERT_TRUE(QFile::remove(path));
    {
        ModalScript save;
        SendCommand(kSaveCommand);
        EXPECT_TRUE(save.Messages().isEmpty());
    }
    EXPECT_EQ(ReadFile(path), kSmallListing);
    EXPECT_TRUE(RunWithPastedFile(kSaveAsCommand, other).isEmpty());
    EXPECT_EQ(ReadFile(other), kSmallListing);
    EXPECT_EQ(CurrentFilePath(), other.toStdString());

    // Folders of names the system takes, that need not exist for Save As.
    QString tooLong = QtPath(folder_);
    while (tooLong.size() <= PATH_MAX)
        tooLong += QStringLiteral("/") + QString(200, QLatin1Char('x'));
    tooLong += QStringLiteral("/list.txt");
    EXPECT_EQ(RunWithPastedFile(kSaveAsCommand, tooLong),
              QStringList({"The file name is too long."}));
    ModalScript atStart;
    EXPECT_EQ(OpenListingFileAt(appState.mainWindow, tooLong.toUtf8().constData()), 0);
    EXPECT_EQ(atStart.Messages(), QStringList({"The file name is too long."}));
    EXPECT_EQ(CurrentFilePath(), other.toStdString());
}

// A file that reads otherwise than it stands is named once after Open, with
// the first lines that change and what is kept of them; the file is left as
// it is. A file that reads back as it stands says nothing.
TEST_F(FileCommands, OpenWarnsOfWhatTheListingCannotKeep) {
    struct Case {
        const char* file;
        const char* shown; // null: nothing is said
    };
    const Case cases[] = {
        {"1\nNew York\n0\n", "Line 2: New"},
        {"1\nA\n1\n1 Elm,A,950,3,2,Ann,555 0101 ext 9\n", "Line 4: 1 Elm,A,950,3,2,Ann,555"},
        {"1\nA\n1\n1 Elm,A,99999999999,3,2,Ann,5\n", "Line 4: 1 Elm,A,2147483647,3,2,Ann,5"},
        {"1\nA\n1\n1 Elm,A,9,3,2,Ann,5\n2 Elm,A,9,3,2,Ann,5\n", "Line 5: dropped"},
        {"1\nA\n2\n1 Elm,A,9,3,2,Ann,5\n", "Line 5: ,,0,0,0,,"},
        {"2\nA B\nC D\n0\n", "Line 2: A\nLine 3: C"},
        {"1\r\nA\r\n1\r\n1 Elm,A,9,3,2,Ann,5\r\n", nullptr}, // CRLF reads back
        {"1\nA\n0", nullptr},                                // no last line feed
        {"1\nA\n0\n\n\n", nullptr},                          // empty lines at the end
    };
    const QString path = PathIn("read.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(path, c.file);
        QList<QWidget*> owners;
        const QStringList messages = RunWithFile(kOpenCommand, path, &owners);
        EXPECT_EQ(CurrentFilePath(), path.toStdString());
        EXPECT_EQ(ReadFile(path), QByteArray(c.file)) << "the file was changed";
        if (c.shown == nullptr) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
            continue;
        }
        EXPECT_EQ(messages, QStringList{"Some of " + path +
                                        " cannot be kept as it stands: saving it will change "
                                        "it.\n\n" +
                                        QString::fromUtf8(c.shown)});
        EXPECT_EQ(owners, QList<QWidget*>{Frame()});
    }
    // The sample, also with CRLF line ends.
    QByteArray sample = ReadFile(QStringLiteral(SAMPLE_LISTING));
    for (const QByteArray& text : {sample, sample.replace("\n", "\r\n")}) {
        WriteFile(path, text);
        EXPECT_TRUE(RunWithFile(kOpenCommand, path).isEmpty());
    }
}

} // namespace
