// Runs a program whose entry only answers 0.
#include "platform/window.h"

namespace {
const ProgramResources kProbe = {"probe", nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};
int Entry(Instance, ShowState) {
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    return RunProgram(argc, argv, &kProbe, Entry);
}
