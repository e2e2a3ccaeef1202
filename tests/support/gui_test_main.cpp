// Entry of the in-process GUI tests: one QApplication for the whole program,
// then every GoogleTest case runs on the user-interface thread.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
