// The About box: only its OK button closes it (Escape and the close box send
// Cancel, which it ignores).
#include "dialogs/dialogs.h"

namespace {

const DialogButtons kAboutButtons = {nullptr, false};

} // namespace

long AboutDlgProc(Window dialog, const Message& message) {
    switch (message.kind) {
    case MessageKind::InitDialog:
        return 1;
    case MessageKind::Command:
        return AnswerDialogButtons(dialog, message, kAboutButtons);
    default:
        return 0;
    }
}
