// The About box: only a click on its OK button closes it (Escape and the
// close box send Cancel, which it ignores).
#include "clipdemo/clipdemo.h"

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
