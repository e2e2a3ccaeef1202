// A modal or popup menu that nobody answers fails the test that opened it
// and is closed, so that the command returns and the run goes on.
#include <QMenu>
#include <QMessageBox>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/stray_modals.h"

TEST(StrayModals, FailTheTestAndAreClosed) {
    SetStrayModalDeadline(300);
    EXPECT_NONFATAL_FAILURE(QMessageBox::information(nullptr, "domivale", "Nobody answers this."),
                            "the message \"Nobody answers this.\" showed with no ModalScript");
    EXPECT_NONFATAL_FAILURE(
        {
            QMenu menu;
            menu.addAction("Stray");
            menu.addAction("Menu");
            menu.exec(QPoint(10, 10));
        },
        "the popup menu \"Stray|Menu\" showed with no ModalScript");
    SetStrayModalDeadline(15000);
}
