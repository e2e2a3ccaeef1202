// The command line of both programs, read before the toolkit starts, so that
// --help and --version answer without a display.
#include "platform/command_line.h"

#include <cstring>

namespace {

// The toolkit's options that take the next word as their value; the rest of
// its single-dash options stand alone (-reverse, -nograb).
const char* const kToolkitOptionsWithValue[] = {
    "-platform",
    "-platformpluginpath",
    "-platformtheme",
    "-plugin",
    "-qwindowgeometry",
    "-geometry",
    "-qwindowtitle",
    "-title",
    "-qwindowicon",
    "-icon",
    "-session",
    "-display",
    "-name",
    "-visual",
    "-style",
    "-stylesheet",
};

// Below the name and version, as GNU programs print them.
const char kCopyright[] = "Copyright (C) 2026 The Domivale developers.\n"
                          "License MIT: <https://opensource.org/licenses/MIT>.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n";

// Compares the whole word, so "-style" matches but "-style=x" does not: a value joined with '='
// stays in its one word and the next word is left alone.
bool TakesValue(const char* word) {
    for (const char* option : kToolkitOptionsWithValue) {
        if (std::strcmp(word, option) == 0)
            return true;
    }
    return false;
}

std::string Usage(const char* programName, const ProgramHelp& help) {
    std::string text = "Usage: ";
    text += programName;
    text += " [OPTION...]";
    // A null or empty operand adds nothing, not even the blank before it, so the usage line then
    // ends at "[OPTION...]".
    if (help.operand != nullptr && help.operand[0] != '\0') {
        text += ' ';
        text += help.operand;
    }
    text += "\n";
    if (help.description != nullptr)
        text += help.description;
    text += "\nOptions:\n"
            "  --help       show this help and end\n"
            "  --version    show the program's name and version and end\n"
            "  --           end of options: the next word is the file name, even when it\n"
            "               begins with a dash\n"
            "The toolkit's own options (-platform NAME, -style NAME, -display DISPLAY\n"
            "and the like) are passed on to it.\n";
    return text;
}

// Starts from a fresh CommandLine, so a refusal carries no file and no toolkit words, not even the
// closing null.
CommandLine Refuse(const char* programName, const std::string& why) {
    CommandLine line;
    line.action = CommandLineAction::Refuse;
    line.text = std::string(programName) + ": " + why + " (try '" + programName + " --help')\n";
    return line;
}

} // namespace

// Goes through the words once, left to right, and the first --help, --version or refusal ends the
// reading. For example, "prog -style x a.txt" gives the file "a.txt" and toolkitArgs {"prog",
// "-style", "x", null}.
CommandLine ParseCommandLine(int argc, char** argv, const char* programName, const char* version,
                             const ProgramHelp& help) {
    CommandLine line;
    if (argc > 0 && argv != nullptr && argv[0] != nullptr)
        line.toolkitArgs.push_back(argv[0]);
    bool optionsEnded = false;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        char* word = argv[i];
        // After "--" every word is a file, whatever it begins with. An empty word counts as a file
        // too, because its first character is not a dash.
        const bool isOption = !optionsEnded && word[0] == '-' && word[1] != '\0';
        if (!isOption) {
            if (line.hasFile)
                return Refuse(programName, std::string("one file at most: '") + word + "'");
            line.hasFile = true;
            line.file = word;
            continue;
        }
        if (word[1] != '-') {
            line.toolkitArgs.push_back(word);
            // The value is taken unseen, even when it begins with a dash: in "-style --help" both
            // words go to the toolkit and no help is shown. An option that ends the line is passed
            // on alone.
            if (TakesValue(word) && i + 1 < argc && argv[i + 1] != nullptr)
                line.toolkitArgs.push_back(argv[++i]);
            continue;
        }
        if (std::strcmp(word, "--") == 0) {
            optionsEnded = true;
        } else if (std::strcmp(word, "--help") == 0) {
            CommandLine answer;
            answer.action = CommandLineAction::Help;
            answer.text = Usage(programName, help);
            return answer;
        } else if (std::strcmp(word, "--version") == 0) {
            CommandLine answer;
            answer.action = CommandLineAction::Version;
            answer.text = std::string(programName) + " " + version + "\n" + kCopyright;
            return answer;
        } else {
            return Refuse(programName, std::string("unknown option '") + word + "'");
        }
    }
    // The null ends the list as it ends argv, so the count of words is size() - 1. The entries are
    // argv's own pointers, not copies, and argv must outlive them.
    line.toolkitArgs.push_back(nullptr);
    return line;
}
