// Files read whole and replaced atomically: whatever goes wrong before the
// commit, the earlier file stays byte for byte.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "tests/support/qt_printing.h"
#include "tests/support/test_files.h"

namespace {

QByteArray Listing(int size, char fill) {
    return QByteArray(size, fill);
}

TEST(PdlgFiles, InputFileReadsTheWholeFile) {
    TempFolder dir;
    QByteArray text = Listing(5000, 'h');
    WriteFile(QtFile(dir, "homes.txt"), text);
    InputFile input;
    ASSERT_TRUE(input.Open(QFile::encodeName(QtFile(dir, "homes.txt"))));
    long long size = 0;
    ASSERT_TRUE(input.Size(&size));
    EXPECT_EQ(size, 5000);
    QByteArray buf(6000, '\0');
    EXPECT_EQ(input.Read(buf.data(), buf.size()), 5000);
    EXPECT_EQ(buf.left(5000), text);

    InputFile missing;
    EXPECT_FALSE(missing.Open(QFile::encodeName(QtFile(dir, "none.txt"))));
    EXPECT_FALSE(missing.Size(&size));
    EXPECT_EQ(missing.Read(buf.data(), 10), -1);
}

TEST(PdlgFiles, OutputFileReplacesOnlyOnCommit) {
    TempFolder dir;
    QString path = QtFile(dir, "homes.txt");
    QByteArray name = QFile::encodeName(path);
    WriteFile(path, "old listing");
    {
        OutputFile output;
        ASSERT_TRUE(output.Create(name));
        ASSERT_TRUE(output.Write("new", 3));
        EXPECT_EQ(ReadFile(path), "old listing") << "not before the commit";
    } // given up without a commit
    EXPECT_EQ(ReadFile(path), "old listing");
    {
        OutputFile output;
        ASSERT_TRUE(output.Create(name));
        ASSERT_TRUE(output.Write("new listing", 11));
        ASSERT_TRUE(output.Commit());
    }
    EXPECT_EQ(ReadFile(path), "new listing");
    EXPECT_EQ(QDir(QtPath(dir)).entryList(QDir::Files), QStringList{"homes.txt"});

    OutputFile nowhere;
    EXPECT_FALSE(nowhere.Create(QFile::encodeName(QtFile(dir, "no/such/folder/homes.txt"))));
    EXPECT_FALSE(nowhere.Write("x", 1));
    EXPECT_FALSE(nowhere.Commit());
}

// In a child process, replaces `path` with a text far larger than the file
// size limit allows, so that writing fails part way; the child's exit code
// tells what the calls answered (0: Create true, a Write false, Commit false).
// With `kill` set the child dies after writing instead, before its commit.
int ReplaceInChild(const QByteArray& path, bool kill) {
    pid_t child = fork();
    if (child == 0) {
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN); // the write fails instead of killing the process
        OutputFile output;
        if (!output.Create(path.constData()))
            _exit(10);
        QByteArray chunk = Listing(1000, 'n');
        bool failed = false;
        for (int i = 0; i < 10 && !failed && !kill; ++i)
            failed = !output.Write(chunk.constData(), chunk.size());
        if (kill) {
            output.Write(chunk.constData(), chunk.size());
            raise(SIGKILL);
        }
        if (!failed)
            _exit(11);
        _exit(output.Commit() ? 12 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return 100 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

TEST(PdlgFiles, AReplacementThatFailsPartWayLeavesTheEarlierFileWhole) {
    struct Case {
        bool kill;
        int expectedExit;
    };
    for (Case c : {Case{false, 0}, Case{true, 100 + SIGKILL}}) {
        SCOPED_TRACE(c.kill ? "killed before the commit" : "writes fail");
        TempFolder dir;
        QString path = QtFile(dir, "homes.txt");
        QByteArray earlier = Listing(3000, 'e');
        earlier.append("\r\nlast line without an end");
        WriteFile(path, earlier);
        EXPECT_EQ(ReplaceInChild(QFile::encodeName(path), c.kill), c.expectedExit);
        EXPECT_EQ(ReadFile(path), earlier);
    }
}

} // namespace
