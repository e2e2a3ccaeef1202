// Entry of the in-process GUI tests: one QApplication for the whole program,
// then every GoogleTest case runs on the user-interface thread. The program
// gets an empty configuration folder of its own, removed at the end, so that
// what one run remembers (the file dialogs' last folder) reaches no other.
#include <QApplication>
#include <gtest/gtest.h>

#include "tests/support/test_files.h"

int main(int argc, char** argv) {
    TempFolder config;
    if (config.Path().empty() || !qputenv("XDG_CONFIG_HOME", QFile::encodeName(QtPath(config))))
        return 1;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
