// Start-up: the window class, the main window and the message loop.
#include "mainwin/main_window.h"
#include "resources/resource_ids.h"

AppState appState;

void ShowError(Window owner, const char* text) {
    // Without an owner of its own, a message stands over the main window.
    ShowMessageBox(owner != nullptr ? owner : appState.mainWindow, text, MessageIcon::Warning);
}

namespace {

const char kMainClassName[] = "DomivaleWClass";
constexpr unsigned kWhite = 0xFFFFFF;

} // namespace

int AppMain(Instance instance, ShowState show) {
    if (!RegisterMainClass(instance))
        return 0;
    if (!CreateMainWindow(instance, show))
        return 0;
    // A listing recovered from an earlier run comes before the FILE, which
    // is then not opened: the recovered work stays on screen.
    const bool recovered = StartRecovery(appState.mainWindow);
    if (const char* file = ProgramFile(); file != nullptr && !recovered)
        OpenStartFile(appState.mainWindow, file);
    const int code = RunMessageLoop();
    EndRecovery();
    return code;
}

bool RegisterMainClass(Instance instance) {
    const WindowClass windowClass = {
        .name = kMainClassName,
        .proc = MainWindowProc,
        .style = 0,
        .instance = instance,
        .icon = kIconConifer,
        .cursor = CursorKind::Arrow,
        .background = kWhite,
        .menu = "DomivaleMenu",
    };
    return RegisterWindowClass(windowClass);
}

bool CreateMainWindow(Instance instance, ShowState show) {
    appState.instance = instance;
    appState.mainWindow =
        CreateTopWindow(kMainClassName, kPlainTitle, 50, 50, 500, 400, nullptr, instance);
    if (appState.mainWindow == nullptr)
        return false;
    ShowWindow(appState.mainWindow, show);
    PaintWindowNow(appState.mainWindow);
    return true;
}
