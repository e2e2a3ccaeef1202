// Entry of the in-process GUI tests: one QApplication for the whole program,
// then every GoogleTest case runs on the user-interface thread. The program
// gets empty configuration and state folders of its own, removed at the end,
// so that what one run remembers (the file dialogs' last folder, recovery
// copies) reaches no other. A modal that nothing answers fails the test in
// time rather than hanging it.
#include <QApplication>
#include <gtest/gtest.h>

#include "tests/support/stray_modals.h"
#include "tests/support/test_files.h"

int main(int argc, char** argv) {
    TempFolder config;
    TempFolder state;
    if (config.Path().empty() || !qputenv("XDG_CONFIG_HOME", QFile::encodeName(QtPath(config))) ||
        state.Path().empty() || !qputenv("XDG_STATE_HOME", QFile::encodeName(QtPath(state))))
        return 1;
    QApplication app(argc, argv);
    WatchStrayModals(&app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
