// The main window's handler: its menu opens the demo dialog and the About box.
#include "clipdemo/clipdemo.h"

long MainWndProc(Window window, const Message& message) {
    switch (message.kind) {
    case MessageKind::Create:
        return 0;
    case MessageKind::Destroy:
        // Asks for the end of the message loop that ClipDemoMain is waiting in, with exit code 0.
        RequestQuit(0);
        return 0;
    case MessageKind::Command:
        switch (message.id) {
        case kCmdRunDemo:
            // Reached from the menu, from Ctrl+R, and from ClipDemoMain when a FILE was given.
            RunDialog(GetWindowInstance(window), kDemoDialog, window, DemoDlgProc);
            return 0;
        case kCmdExit:
            RequestQuit(0);
            return 0;
        case kCmdAbout:
            RunDialog(GetWindowInstance(window), kAboutDialog, window, AboutDlgProc);
            return 0;
        default:
            // Unknown commands leave both switches and go to DefaultWindowProc; handled ones
            // return 0 before it.
            break;
        }
        break;
    default:
        break;
    }
    return DefaultWindowProc(window, message);
}
