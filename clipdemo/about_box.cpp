// The About box: OK closes it.
#include "clipdemo/clipdemo.h"

long AboutDlgProc(Window dialog, const Message& message) {
    switch (message.kind) {
    case MessageKind::InitDialog:
        return 1;
    case MessageKind::Command:
        if (message.id == kOkButton) {
            EndDialog(dialog, 1);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}
