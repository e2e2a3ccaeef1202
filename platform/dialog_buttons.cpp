// The common modal dialog's OK and Cancel, over the platform's dialogs.
#include "platform/dialog_buttons.h"

long AnswerDialogButtons(Window dialog, const Message& message, const DialogButtons& buttons) {
    if (message.kind != MessageKind::Command || message.code != kCodeClicked)
        return 0;
    switch (message.id) {
    case kOkButton:
        // The fields are read before EndDialog, while the dialog is still open. When acceptFields
        // returns false, EndDialog is skipped, yet the click still answers 1.
        if (buttons.acceptFields == nullptr || buttons.acceptFields(dialog))
            EndDialog(dialog, 1);
        return 1;
    case kCancelButton:
        if (buttons.cancelCloses)
            EndDialog(dialog, 0);
        return 0;
    default:
        return 0;
    }
}
