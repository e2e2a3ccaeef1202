// Entry of the in-process GUI tests: one QApplication for the whole program,
// then every GoogleTest case runs on the user-interface thread. The program
// gets empty configuration and state folders of its own, removed at the end,
// so that what one run remembers (the file dialogs' last folder, recovery
// copies) reaches no other.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir config;
    QTemporaryDir state;
    if (!config.isValid() || !qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path())) ||
        !state.isValid() || !qputenv("XDG_STATE_HOME", QFile::encodeName(state.path())))
        return 1;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
