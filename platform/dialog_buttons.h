// The buttons of the common modal dialog: OK reads and checks its fields,
// then closes it; Cancel closes it and reads nothing. A dialog's handler
// still switches on its messages and hands its commands to
// AnswerDialogButtons.
#pragma once

#include "platform/dialog.h"

struct DialogButtons {
    // Reads and checks the dialog's fields and acts on them when OK is
    // clicked; false keeps the dialog open on the field it refused. Null:
    // OK has nothing to read.
    bool (*acceptFields)(Window dialog);
    // Whether Cancel closes the dialog. An About box has no Cancel button:
    // Escape and the close box send Cancel, which it ignores.
    bool cancelCloses;
};

// Answers a Command message of the dialog. Only clicks count: a click on OK
// closes the dialog with 1 once its fields are accepted, a click on Cancel
// closes it with 0 when it may. Answers 1 for a click on OK (closed or not),
// 0 for everything else.
long AnswerDialogButtons(Window dialog, const Message& message, const DialogButtons& buttons);
