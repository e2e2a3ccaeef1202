// The programs' command line: what each kind of word does, read alone and
// through RunProgram, which answers --help and --version before any display
// is needed and hands the toolkit only its own words.
#include <QApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/platform.h"
#include "tests/support/qt_printing.h"

namespace {

const ProgramHelp kHelp = {"[FILE]", "Does one thing.\n"};

// argv as a program gets it: words that may be changed, then a null.
struct Argv {
    std::vector<std::string> words;
    std::vector<char*> pointers;
    explicit Argv(std::vector<std::string> given) : words(std::move(given)) {
        words.insert(words.begin(), "/usr/bin/prog");
        for (std::string& word : words)
            pointers.push_back(word.data());
        pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words.size()); }
    char** argv() { return pointers.data(); }
};

std::vector<std::string> ToolkitWords(const CommandLine& line) {
    std::vector<std::string> words;
    for (size_t i = 1; i + 1 < line.toolkitArgs.size(); ++i)
        words.push_back(line.toolkitArgs[i]);
    EXPECT_EQ(line.toolkitArgs.back(), nullptr);
    return words;
}

TEST(CommandLine, EachKindOfWord) {
    using A = CommandLineAction;
    const struct {
        std::vector<std::string> words;
        A action;
        const char* file; // null: none
        std::vector<std::string> toolkit;
        const char* text; // the start of the answer, for Help, Version and Refuse
    } cases[] = {
        {{}, A::Run, nullptr, {}, ""},
        {{"homes.txt"}, A::Run, "homes.txt", {}, ""},
        {{"my homes.txt"}, A::Run, "my homes.txt", {}, ""},
        {{"-"}, A::Run, "-", {}, ""},
        {{"--help"}, A::Help, nullptr, {}, "Usage: prog [OPTION...] [FILE]\nDoes one thing.\n"},
        {{"homes.txt", "--help"}, A::Help, nullptr, {}, "Usage: prog"},
        {{"--version"}, A::Version, nullptr, {}, "prog 1.2.3\n"},
        {{"--bogus"}, A::Refuse, nullptr, {}, "prog: unknown option '--bogus'"},
        {{"--help=all"}, A::Refuse, nullptr, {}, "prog: unknown option '--help=all'"},
        {{"--platform", "offscreen"}, A::Refuse, nullptr, {}, "prog: unknown option '--platform'"},
        {{"a.txt", "b.txt"}, A::Refuse, nullptr, {}, "prog: one file at most: 'b.txt'"},
        {{"--", "a.txt", "b.txt"}, A::Refuse, nullptr, {}, "prog: one file at most"},
        // After "--" every word is a file, even one that looks like an option.
        {{"--", "--help"}, A::Run, "--help", {}, ""},
        {{"--", "-style"}, A::Run, "-style", {}, ""},
        {{"--", "--"}, A::Run, "--", {}, ""},
        // Single-dash words are the toolkit's, with the values of its options.
        {{"-platform", "offscreen", "homes.txt"},
         A::Run,
         "homes.txt",
         {"-platform", "offscreen"},
         ""},
        {{"-style", "fusion", "-reverse", "x.txt"},
         A::Run,
         "x.txt",
         {"-style", "fusion", "-reverse"},
         ""},
        {{"-display", ":3", "-style=fusion"},
         A::Run,
         nullptr,
         {"-display", ":3", "-style=fusion"},
         ""},
        {{"-qwindowtitle", "a.txt", "b.txt"}, A::Run, "b.txt", {"-qwindowtitle", "a.txt"}, ""},
        {{"-platform"}, A::Run, nullptr, {"-platform"}, ""}, // the toolkit says what is missing
    };
    for (const auto& c : cases) {
        Argv args(c.words);
        std::string shown;
        for (const std::string& word : c.words)
            shown += " [" + word + "]";
        SCOPED_TRACE("prog" + shown);
        CommandLine line = ParseCommandLine(args.argc(), args.argv(), "prog", "1.2.3", kHelp);
        ASSERT_EQ(line.action, c.action);
        if (c.action != A::Run) {
            EXPECT_EQ(line.text.rfind(c.text, 0), 0u) << line.text;
            continue;
        }
        EXPECT_EQ(line.hasFile, c.file != nullptr);
        if (c.file != nullptr) {
            EXPECT_EQ(line.file, c.file);
        }
        EXPECT_EQ(ToolkitWords(line), c.toolkit);
        EXPECT_EQ(std::string(line.toolkitArgs.front()), "/usr/bin/prog");
    }
}

TEST(CommandLine, RefusalsAreOneLine) {
    for (const char* word : {"--bogus", "second.txt"}) {
        Argv args({"first.txt", word});
        CommandLine line = ParseCommandLine(args.argc(), args.argv(), "prog", "1", kHelp);
        ASSERT_EQ(line.action, CommandLineAction::Refuse);
        ASSERT_FALSE(line.text.empty());
        EXPECT_EQ(line.text.find('\n'), line.text.size() - 1) << line.text;
    }
}

const ProgramResources kProgram = {.programName = "prog",
                                   .texts = {},
                                   .menus = {},
                                   .images = {},
                                   .dialogs = {},
                                   .desktopId = "org.example.prog"};

// What the entry saw of the program it ran in.
std::string seenFile;
QStringList seenArguments;
QString seenDesktopFileName;
bool entered = false;

int RecordingEntry(Instance, ShowState) {
    entered = true;
    seenFile = ProgramFile() != nullptr ? ProgramFile() : "<none>";
    seenArguments = QCoreApplication::arguments();
    seenDesktopFileName = QGuiApplication::desktopFileName();
    return 7;
}

TEST(CommandLine, RunProgramAnswersAndHandsOn) {
    const struct {
        std::vector<std::string> words;
        int code;         // RunProgram's result
        const char* out;  // the start of standard output
        const char* err;  // the start of standard error
        const char* file; // what ProgramFile() gave the entry; null: the entry did not run
    } cases[] = {
        // No display is named: these answer all the same.
        {{"--help"}, 0, "Usage: prog [OPTION...] [FILE]\n", "", nullptr},
        {{"--version"},
         0,
         "prog 1.0\nCopyright (C) 2026 The Domivale developers.\nLicense MIT: ",
         "",
         nullptr},
        {{"--frobnicate"}, 2, "", "prog: unknown option '--frobnicate'", nullptr},
        {{"a.txt", "b.txt"}, 2, "", "prog: one file at most", nullptr},
        {{"a.txt"}, 1, "", "prog: cannot open a display\n", nullptr},
        // -platform names one; the file and "--" never reach the toolkit.
        {{"-platform", "offscreen", "--", "-reverse"}, 7, "", "", "-reverse"},
        {{"-platform", "offscreen", "-reverse", "homes.txt"}, 7, "", "", "homes.txt"},
        {{"-platform", "offscreen"}, 7, "", "", "<none>"},
    };
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("DISPLAY");
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("WAYLAND_DISPLAY");
    for (const auto& c : cases) {
        Argv args(c.words);
        std::string shown;
        for (const std::string& word : c.words)
            shown += " [" + word + "]";
        SCOPED_TRACE("prog" + shown);
        entered = false;
        seenArguments.clear();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = RunProgram(args.argc(), args.argv(), &kProgram, RecordingEntry, &kHelp);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(out.rfind(c.out, 0), 0u) << out;
        if (c.err[0] != '\0') {
            EXPECT_EQ(err.rfind(c.err, 0), 0u) << err;
        }
        if (c.code == 2) {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
        EXPECT_EQ(entered, c.file != nullptr);
        if (c.file != nullptr) {
            EXPECT_EQ(seenFile, c.file);
            // The toolkit took -platform and -reverse as its own; nothing is left.
            EXPECT_EQ(seenArguments, QStringList{QStringLiteral("/usr/bin/prog")});
            // Desktops match the windows to the entry of this name.
            EXPECT_EQ(seenDesktopFileName, QStringLiteral("org.example.prog"));
        }
    }
    qputenv("DISPLAY", display);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    if (!wayland.isEmpty())
        qputenv("WAYLAND_DISPLAY", wayland);
}

} // namespace
