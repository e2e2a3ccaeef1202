// Runs a program whose entry only answers 0.
#include "platform/window.h"

namespace {
const ProgramResources kProbe = {
    .programName = "probe", .texts = {}, .menus = {}, .images = {}, .dialogs = {}};
int Entry(Instance, ShowState) {
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    return RunProgram(argc, argv, &kProbe, Entry);
}
