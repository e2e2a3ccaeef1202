/*
 * Hands the command line, the resource tables and the help text to RunProgram, with AppMain passed
 * as the program's entry.
 */
#include "mainwin/main_window.h"
#include "platform/command_line.h"
#include "resources/resource_tables.h"

namespace {

const ProgramHelp kHelp = {
    "[FILE]",
    "Keeps a real-estate listing: cities, and the houses for sale in them.\n"
    "FILE, a listing file, is opened at start as File > Open opens it.\n",
};

} // namespace

int main(int argc, char** argv) {
    return RunProgram(argc, argv, &kDomivaleResources, AppMain, &kHelp);
}
