/*
 * Hands the command line, resource tables, help text and ClipDemoMain to RunProgram, whose result
 * becomes the exit status.
 */
#include "clipdemo/clipdemo.h"
#include "platform/command_line.h"

namespace {

const ProgramHelp kHelp = {
    "[FILE]",
    "Plays, stops and steps through a video clip (an AVI file) in a demo dialog.\n"
    "Without FILE, Options > Run Demo! plays TARVO.AVI of the current folder;\n"
    "with FILE, the dialog opens at once and plays FILE instead.\n",
};

} // namespace

int main(int argc, char** argv) {
    return RunProgram(argc, argv, &kClipDemoResources, ClipDemoMain, &kHelp);
}
