// The About box: only its OK button closes it (Escape and the close box send
// Cancel, which it ignores).
#include "dialogs/dialogs.h"

long AboutDlgProc(Window dialog, const Message& message) {
    switch (message.kind) {
    case MessageKind::InitDialog:
        return 1;
    case MessageKind::Command:
        if (message.id == kOkButton && message.code == kCodeClicked) {
            EndDialog(dialog, 1);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}
