#include "mainwin/main_window.h"
#include "resources/resource_tables.h"

int main(int argc, char** argv) {
    return RunProgram(argc, argv, &kDomivaleResources, AppMain);
}
