#include "clipdemo/clipdemo.h"

int main(int argc, char** argv) {
    return RunProgram(argc, argv, &kClipDemoResources, ClipDemoMain);
}
