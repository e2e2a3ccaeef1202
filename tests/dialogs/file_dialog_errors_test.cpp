// The message of every extended error code of the file dialogs.
#include <QWidget>
#include <gtest/gtest.h>

#include "dialogs/dialogs.h"
#include "mainwin/app_state.h"
#include "tests/support/domivale_fixture.h"

namespace {

using FileDialogErrorMessages = DomivaleTest;

// Each code gets a fresh ModalScript, so the messages and owners read afterwards belong to that
// code alone. The texts are compared whole, which makes spelling, double blanks and the \n\r order
// part of what is checked.
TEST_F(FileDialogErrorMessages, ShowsTheTextOfEachCodeOverItsOwner) {
    struct Case {
        unsigned code;
        const char* text; // null: nothing is shown
    };
    // The last five rows lie just outside the runs of known codes: 12 follows 11, 0x100C follows
    // 0x100B, 0x2002 follows 0x2001, 0x3004 follows 0x3003, and 0xFFFE comes right before 0xFFFF.
    // They must all fall back to the same text, so a code added at the end of a run needs its row
    // here changed too.
    const Case cases[] = {
        {0, nullptr},
        {0xFFFF, "Creation of CD failed on call to DialogBox()"},
        {1, "Invalid structure size passed to CD"},
        {2, "Failure initializing CD.  Possibly\n\r do to insufficient memory."},
        {3, "Failure finding custom template for CD"},
        {4, "Instance handle not passed to CD"},
        {5, "Failure loading specified string"},
        {6, "Failure finding specified resource"},
        {7, "Failure loading specified resource"},
        {8, "Failure locking specified resource"},
        {9, "Failure allocating memory for internal CD structure"},
        {10, "Failure locking memory for internal CD structure"},
        {11, "No hook function passed to CD but ENABLEHOOK\n\r was passed as a flag"},
        {0x1001, "Failure setting up resources for CD"},
        {0x1002, "Failure parsing strings in [devices]\n\rsection of WIN.INI"},
        {0x1003, "PD_RETURNDEFAULT flag was set but either the \n\rhDevMode or hDevNames field "
                 "was nonzero"},
        {0x1004, "Failure loading the printers device driver"},
        {0x1005, "The printer driver failed to initialize a DEVMODE data structure"},
        {0x1006, "Print CD failed during initialization"},
        {0x1007, "No printer device drivers were found"},
        {0x1008, "No default printer was found"},
        {0x1009, "Data in DEVMODE contradicts data in DEVNAMES"},
        {0x100A, "Failure creating an IC"},
        {0x100B, "Printer not found"},
        {0x2001, "No fonts exist"},
        {0x3001, "Failure subclassing during initialization of CD"},
        {0x3002, "Invalide filename passed to FileOpen or FileSave"},
        {0x3003, "Buffer passed to CD too small to accomodate string"},
        {12, "Unknown error."},
        {0x100C, "Unknown error."},
        {0x2002, "Unknown error."},
        {0x3004, "Unknown error."},
        {0xFFFE, "Unknown error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Set up before the call, because the box opens and is dismissed while ProcessCDError is
        // still running.
        ModalScript script;
        ProcessCDError(c.code, appState.mainWindow);
        if (c.text == nullptr) {
            EXPECT_TRUE(script.Messages().isEmpty());
            // Code 0 has no box and so no owner to look at.
            continue;
        }
        EXPECT_EQ(script.Messages(), QStringList({QString::fromUtf8(c.text)}));
        // Fatal on purpose: the next line reads element 0, which an empty list does not have.
        ASSERT_EQ(script.MessageOwners().size(), 1);
        EXPECT_EQ(WindowOf(script.MessageOwners()[0]), appState.mainWindow);
    }
}

} // namespace
