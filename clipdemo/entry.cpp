// Start-up: the window class, the main window and the message loop.
#include "clipdemo/clipdemo.h"

int ClipDemoMain(Instance instance, ShowState show) {
    InitStandardControls();
    const WindowClass windowClass = {
        .name = kMainClassName,
        .proc = MainWndProc,
        .style = 0,
        .instance = instance,
        .icon = kClipDemoIcon,
        .cursor = CursorKind::Arrow,
        .background = 0xFFFFFF,
        .menu = "OPTIONSMENU",
    };
    // Without the class or the window, the program ends with 0 before any message loop starts.
    if (!RegisterWindowClass(windowClass))
        return 0;
    Window window = CreateTopWindow(kMainClassName, "Kindral Control Sample", kDefaultPlace,
                                    kDefaultPlace, kDefaultPlace, kDefaultPlace, nullptr, instance);
    if (window == nullptr)
        return 0;
    ShowWindow(window, show);
    PaintWindowNow(window);
    // SetDemoClip must come before the command: the dialog checks for a clip to play at once only
    // while it handles InitDialog. The direct call takes the same path as Options > Run Demo!.
    if (const char* file = ProgramFile()) {
        SetDemoClip(file);
        MainWndProc(window, Message{MessageKind::Command, kCmdRunDemo});
    }
    return RunMessageLoop();
}
