// clipdemo: a window with a menu from which a demo dialog plays, stops and
// steps through a clip in an animation control. Started with a FILE, it
// opens the dialog on that clip at once.
#pragma once

#include "platform/platform.h"

// Menu commands.
enum : int {
    kCmdRunDemo = 100,
    kCmdExit = 101,
    kCmdAbout = 200,
};

// The demo dialog and its controls.
enum : int {
    kDemoDialog = 108,
    kDemoAnimation = 1025,
    kDemoPlay = 1026,
    kDemoStop = 1027,
    kDemoSeek = 1028,
    kDemoQuit = kOkButton, // the default button
};

// The About box's dialog template and the main window's class.
constexpr char kAboutDialog[] = "AboutBox";
constexpr char kMainClassName[] = "SampleWClass";

constexpr int kClipDemoIcon = 300;
constexpr int kLastSeekFrame = 32;

extern const ProgramResources kClipDemoResources;

int ClipDemoMain(Instance instance, ShowState show);
long MainWndProc(Window window, const Message& message);
long DemoDlgProc(Window dialog, const Message& message);
// The clip that Play opens: "TARVO.AVI" until a program's FILE replaces it;
// the text must outlive the program's run. The dialog's next opening plays
// it at once; later ones wait for Play.
void SetDemoClip(const char* path);
long AboutDlgProc(Window dialog, const Message& message);
