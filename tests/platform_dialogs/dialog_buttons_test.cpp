// The common dialog's OK and Cancel: which commands close the dialog, with
// what result, and when its fields are read.
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

#include "platform/dialog_buttons.h"
#include "platform/qt/qt_support.h"
#include "tests/support/gui_driver.h"

namespace {

// The commands are given to the helper as a dialog's handler hears them;
// the controls they would come from need not be there.
constexpr int kButtonsDialog = 600;
constexpr int kNameField = 601;
constexpr int kMoreButton = 3;

const ControlDef kControls[] = {{ControlKind::Edit, kNameField, "", 6, 6, 60, 12, 0}};
const DialogDef kDialogs[] = {{kButtonsDialog, "Buttons", 0, 0, 80, 30, false, kControls}};
const ProgramResources kResources = {.programName = "Dialog Buttons Test",
                                     .texts = {},
                                     .menus = {},
                                     .images = {},
                                     .dialogs = kDialogs};

// Set back to zero before each case, so the count compared at the end belongs to that case alone.
int gReads = 0;
bool gFieldsPass = true;

bool ReadFields(Window) {
    ++gReads;
    return gFieldsPass;
}

// Closes nothing itself: every command is the helper's.
long PassiveProc(Window, const Message& message) {
    // Commands get 0 here, so the dialog can close only through the helper or through the script's
    // own EndDialog.
    return message.kind == MessageKind::InitDialog ? 1 : 0;
}

// Differs from the results 0 and 1 that a closing button gives, so a result of -7 shows that the
// helper left the dialog open.
constexpr long kStillOpen = -7;

TEST(PdlgDialogButtons, OnlyClicksCloseTheDialogAndOkOnlyOnceItsFieldsPass) {
    // `answer` and `result` are checked apart: OK on a refused field is answered with 1 after one
    // read, yet the dialog stays open and ends with kStillOpen. A double-clicked OK gets 0 and
    // reads nothing.
    const struct {
        const char* name;
        int id;
        int code;
        bool hasFields;
        bool fieldsPass;
        bool cancelCloses;
        long answer;
        int reads;
        long result;
    } cases[] = {
        {"OK", kOkButton, kCodeClicked, true, true, true, 1, 1, 1},
        {"OK on a refused field", kOkButton, kCodeClicked, true, false, true, 1, 1, kStillOpen},
        {"OK with nothing to read", kOkButton, kCodeClicked, false, true, false, 1, 0, 1},
        {"OK double-clicked", kOkButton, kCodeDoubleClick, true, true, true, 0, 0, kStillOpen},
        {"Cancel", kCancelButton, kCodeClicked, true, true, true, 0, 0, 0},
        {"Cancel where it closes nothing", kCancelButton, kCodeClicked, false, true, false, 0, 0,
         kStillOpen},
        {"another button", kMoreButton, kCodeClicked, true, true, true, 0, 0, kStillOpen},
        {"a field's change", kNameField, kCodeEditChange, true, true, true, 0, 0, kStillOpen},
    };
    static const Instance instance = MakeInstance(&kResources);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gReads = 0;
        gFieldsPass = c.fieldsPass;
        const DialogButtons buttons = {c.hasFields ? ReadFields : nullptr, c.cancelCloses};
        // Neither expected answer is -1, so a step that never ran cannot pass for an answer of 0.
        long answer = -1;
        ModalScript script;
        script.Then([&](QWidget* modal) {
            Message command{};
            command.kind = MessageKind::Command;
            command.id = c.id;
            command.code = c.code;
            answer = AnswerDialogButtons(AsWindow(modal), command, buttons);
            // The helper may have ended the dialog already, and a second EndDialog must not
            // replace its result. A dialog still open has to be ended here, or RunDialog would
            // keep waiting.
            if (modal->isVisible())
                EndDialog(AsWindow(modal), kStillOpen);
        });
        EXPECT_EQ(RunDialog(instance, kButtonsDialog, nullptr, PassiveProc), c.result);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(gReads, c.reads);
        // A step left over would mean that no dialog ever opened for this case.
        EXPECT_EQ(script.StepsLeft(), 0);
    }
}

} // namespace
