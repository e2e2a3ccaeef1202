// Open with files that cannot be read or are no listings, through domivale's
// real main window and file dialog. Each gives its message, or is read into a
// listing that is whole; nothing crashes, and whatever is refused leaves the
// listing, the window title and the current file as they were.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "dialogs/dialogs.h"
#include "listing/listing_file.h"
#include "listing/listing_store.h"
#include "tests/support/domivale_fixture.h"
#include "tests/support/test_files.h"

namespace {

constexpr int kOpenCommand = 101;
constexpr int kSaveCommand = 102;

const char kEarlierListing[] = "2\nRiverton\nLakeside\n2\n"
                               "12 Elm Street,Riverton,950,3,2,Ann Smith,555-01\n"
                               "4 Oak Avenue,Lakeside,875,2,1,Bob Jones,555-02\n";

const char kCitiesRefused[] = "Number of cities must be between 1 and 16";
const char kHousesRefused[] = "Number of houses must be between 1 and 256";

std::string ComposedListing() {
    const ListingText text = GetDataBufferAndSize();
    return std::string(text.data.get(), text.length);
}

// Each city's tally against a fresh count: the first city of a name counts
// every house of that name.
bool TalliesAreTrue() {
    for (int i = 0; i < CityCount(); ++i) {
        bool first = true;
        for (int j = 0; j < i; ++j)
            first = first && std::strcmp(CityAt(j).name, CityAt(i).name) != 0;
        int count = 0;
        for (int row = 0; first && row < HouseCount(); ++row)
            count += std::strcmp(HouseAt(row).city, CityAt(i).name) == 0 ? 1 : 0;
        if (CityAt(i).houseCount != count)
            return false;
    }
    return true;
}

class OpenFaults : public DomivaleTest {
  protected:
    void SetUp() override {
        DomivaleTest::SetUp();
        ASSERT_FALSE(folder_.Path().empty());
        earlier_ = PathIn("earlier.txt");
        WriteFile(earlier_, kEarlierListing);
        ASSERT_TRUE(Open(earlier_).isEmpty());
        ASSERT_EQ(ComposedListing(), kEarlierListing);
        title_ = TitleText();
    }

    QString PathIn(const char* name) const { return QtFile(folder_, QString::fromUtf8(name)); }

    // Runs Open with `path` typed into its dialog; `beforeRead` runs once the
    // dialog has taken the name and before the command reads the file. The
    // message boxes shown come back.
    QStringList Open(const QString& path, std::function<void()> beforeRead = {}) {
        ModalScript script;
        script.Then([path, beforeRead](QWidget* dialog) {
            if (beforeRead) {
                auto* files = qobject_cast<QFileDialog*>(dialog);
                EXPECT_NE(files, nullptr) << "the Open dialog is no file dialog";
                if (files != nullptr)
                    QObject::connect(files, &QFileDialog::fileSelected, files, beforeRead);
            }
            ChooseFile(dialog, path);
        });
        SendCommand(kOpenCommand);
        EXPECT_EQ(script.StepsLeft(), 0) << "no file dialog opened";
        return script.Messages();
    }

    void ExpectAsBefore() {
        EXPECT_EQ(ComposedListing(), kEarlierListing);
        EXPECT_EQ(TitleText(), title_);
        EXPECT_EQ(CurrentFilePath(), earlier_.toStdString());
    }

    // A file that was read: the listing is whole, its tallies true, and it is
    // now the current file; saving it and reading it back changes nothing.
    void ExpectReadWhole(const QString& path) {
        EXPECT_TRUE(TalliesAreTrue());
        EXPECT_EQ(CurrentFilePath(), path.toStdString());
        const std::string read = ComposedListing();
        const QString copy = PathIn("resaved.txt");
        SetCurrentFilePath(copy.toUtf8().constData());
        SendCommand(kSaveCommand);
        EXPECT_EQ(ReadFile(copy).toStdString(), read);
        ResetListing();
        EXPECT_TRUE(Open(copy).isEmpty());
        EXPECT_EQ(ComposedListing(), read);
    }

    TempFolder folder_;
    QString earlier_;
    std::string title_;
};

TEST_F(OpenFaults, FilesThatCannotBeReadSayFileOpenFailed) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> spoil; // after the dialog, before the read
    };
    const Case cases[] = {
        {"a file that vanishes", [](const QString& path) { QFile::remove(path); }},
        {"a folder in its place",
         [](const QString& path) {
             QFile::remove(path);
             QDir().mkdir(path);
         }},
        {"a link that loops",
         [](const QString& path) {
             QFile::remove(path);
             const QByteArray name = QFile::encodeName(path);
             EXPECT_EQ(symlink(name.constData(), name.constData()), 0);
         }},
        // Nobody ever writes to it: opening it must not wait for a writer.
        {"a named pipe in its place",
         [](const QString& path) {
             QFile::remove(path);
             EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathIn("spoilt.txt");
        QFile::remove(path);
        QDir(path).removeRecursively();
        WriteFile(path, "1\nRiverton\n1\n9 Ash Way,Riverton,1,1,1,Al,555\n");
        EXPECT_EQ(Open(path, [&c, path] { c.spoil(path); }), QStringList({"File open failed."}));
        ExpectAsBefore();
    }
}

// What is no regular file, chosen in the dialog itself, is refused at once:
// a named pipe that nobody writes to, a device that never ends.
TEST_F(OpenFaults, ANamedPipeOrADeviceChosenIsRefusedAtOnce) {
    const QString pipe = PathIn("pipe.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString device = PathIn("zero.txt"); // beside it: the dialog need not list /dev
    ASSERT_EQ(symlink("/dev/zero", QFile::encodeName(device).constData()), 0);
    for (const QString& path : {pipe, device}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(Open(path), QStringList({"File open failed."}));
        ExpectAsBefore();
    }
}

// Root reads any file whatever its mode; run as root, the command reads the
// file as the unprivileged user "nobody" (the folder, root's alone, is then
// closed to it too).
TEST_F(OpenFaults, AnUnreadableFileSaysFileOpenFailed) {
    const QString path = PathIn("locked.txt");
    WriteFile(path, kEarlierListing);
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0), 0);
    const bool root = geteuid() == 0;
    std::function<void()> dropRights;
    if (root)
        dropRights = [] { EXPECT_EQ(seteuid(65534), 0); };
    const QStringList messages = Open(path, dropRights);
    if (root) {
        ASSERT_EQ(seteuid(0), 0);
    }
    EXPECT_EQ(messages, QStringList({"File open failed."}));
    ExpectAsBefore();
}

// Texts that are no listing: a count line without a number is refused with
// the cities message and nothing changes; random bytes after a number are
// either refused with a count message or read into a whole listing.
TEST_F(OpenFaults, RandomBytesAndNulBytesAreRefusedOrReadWhole) {
    std::mt19937 random(7);
    auto randomBytes = [&random](int size, bool digitsFirst) {
        QByteArray bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() & 0xFF);
        if (digitsFirst)
            bytes.prepend(QByteArray::number(static_cast<int>(random() % 40) - 10) + "\n");
        return bytes;
    };
    const char kNulListing[] = "2\nRiv\0rton\nLake\n3\n\0Gone,Lake,1,1,1,Al,555\n"
                               "a\0b,Lake,1,1,1,n\0m,5\0\n9 Ash,Lake,\0,2,3,Bo,556\n";
    struct Case {
        const char* name;
        QByteArray content;
        bool mustBeRefused;
    };
    std::vector<Case> cases = {
        {"NUL bytes only", QByteArray(4096, '\0'), true},
        {"NUL bytes in every field", QByteArray(kNulListing, sizeof kNulListing - 1), false},
        {"a picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true},
    };
    for (int i = 0; i < 6; ++i) {
        QByteArray bytes = randomBytes(1 + static_cast<int>(random() % 8192), i % 2);
        // Without a number first, random bytes must not read as a listing.
        const bool number = bytes[0] == '+' || bytes[0] == '-' ||
                            (bytes[0] >= '0' && bytes[0] <= '9') || bytes[0] == ' ' ||
                            bytes[0] == '\t';
        cases.push_back({"random bytes", bytes, !number});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathIn("junk.txt");
        WriteFile(path, c.content);
        const QStringList messages = Open(path);
        const QString notAListing = path + " is not a listing file.";
        // A file read says what the listing cannot keep of it.
        const QString readWithChanges = "Some of " + path + " cannot be kept as it stands";
        if (c.mustBeRefused) {
            EXPECT_EQ(messages, QStringList({notAListing}));
            ExpectAsBefore();
        } else if (!messages.isEmpty() && !messages[0].startsWith(readWithChanges)) {
            EXPECT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0] == kCitiesRefused || messages[0] == kHousesRefused ||
                        messages[0] == notAListing)
                << messages[0].toStdString();
            ExpectAsBefore();
        } else {
            EXPECT_LE(messages.size(), 1);
            ExpectReadWhole(path);
        }
        // Back to the earlier listing for the next case.
        ASSERT_TRUE(Open(earlier_).isEmpty());
    }
}

// Several hundred megabytes of nothing (a sparse file): refused as no
// listing, no crash, and no memory kept (the sanitizer build reports any
// leak).
TEST_F(OpenFaults, AHugeFileIsRefusedWithoutACrash) {
    const QString path = PathIn("huge.txt");
    {
        const int fd = open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        const bool sized = ftruncate(fd, off_t{384} << 20) == 0;
        close(fd);
        ASSERT_TRUE(sized);
    }
    const QStringList messages = Open(path);
    EXPECT_EQ(messages, QStringList({path + " is not a listing file."}));
    ExpectAsBefore();
    QFile::remove(path);
}

// A file that starts with a listing and runs on in NUL bytes (sparse) is
// read when no larger than a listing file can be, and refused unread beyond
// that: its listing would be accepted if it were read.
TEST_F(OpenFaults, AFileLargerThanAnyListingIsRefusedUnread) {
    const char kListing[] = "1\nHillcrest\n1\n3 Birch Lane,Hillcrest,410,2,1,Dee,555-04\n";
    struct Case {
        long long size;
        bool read;
    };
    const Case cases[] = {
        {kMaxListingFileSize, true},
        {kMaxListingFileSize + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QString path = PathIn("long.txt");
        WriteFile(path, kListing);
        ASSERT_EQ(truncate(QFile::encodeName(path).constData(), static_cast<off_t>(c.size)), 0);
        const QStringList messages = Open(path);
        if (c.read) {
            // Read, and told that the NUL bytes after the listing would go.
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].startsWith("Some of " + path + " cannot be kept as it stands"))
                << messages[0].toStdString();
            EXPECT_EQ(ComposedListing(), kListing);
            EXPECT_EQ(CurrentFilePath(), path.toStdString());
            ASSERT_TRUE(Open(earlier_).isEmpty());
        } else {
            EXPECT_EQ(messages, QStringList({path + " is not a listing file."}));
            ExpectAsBefore();
        }
        QFile::remove(path);
    }
}

} // namespace
