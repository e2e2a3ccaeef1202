// The programs' command line: --help, --version, one FILE, and the
// single-dash words that belong to the toolkit (-platform, -style, -display).
#pragma once

#include <string>
#include <vector>

// What --help says of a program.
struct ProgramHelp {
    const char* operand;     // "[FILE]": shown after the options in the usage line
    const char* description; // lines after the usage line, each ending in '\n'
};

enum class CommandLineAction {
    Run,     // start the program
    Help,    // print `text` on standard output and end with 0 (1 when it cannot be written)
    Version, // print `text` on standard output and end with 0 (1 when it cannot be written)
    Refuse,  // print `text` (one line) on standard error and end with 2
};

struct CommandLine {
    CommandLineAction action = CommandLineAction::Run;
    std::string text;
    bool hasFile = false;
    std::string file; // the FILE as given
    // argv[0] and the words left to the toolkit, in their order, then a null.
    std::vector<char*> toolkitArgs;
};

// Reads argv. Double-dash words are the program's: --help, --version and
// "--", after which the next word is the FILE; a lone "-" is a FILE too. Other
// words that begin with a dash go to the toolkit, with the value that
// follows those of its options that take one.
CommandLine ParseCommandLine(int argc, char** argv, const char* programName, const char* version,
                             const ProgramHelp& help);
