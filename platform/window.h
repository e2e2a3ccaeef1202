// Programs, windows and the messages their handlers hear.
#pragma once

#include <span>

#include "platform/resources.h"

// Any window or control: top-level windows, child controls, dialogs.
struct WindowRec;
using Window = WindowRec*;

struct Notification;

enum class MessageKind {
    Create,      // the window exists, its children do not yet
    Destroy,     // the window is going away
    Close,       // the close box; default processing destroys the window
    Resize,      // client area changed: width, height
    Command,     // id = command or control number, code = notification code
    Notify,      // notify points at the notification
    ContextMenu, // target = window under the pointer, x, y = screen position
    // Dialogs and property-sheet pages.
    InitDialog,     // first shown; answer true to put the focus on the first field
    PageActivate,   // a page becomes the current page
    PageDeactivate, // a page stops being current; answer true to accept
    PageApply,      // Apply or OK; answer true to accept
    PageCancel,     // Cancel, Escape or the close box
    Timer,          // id = the number given to StartWindowTimer
};

// Notification codes of commands, each its own value.
enum : int {
    kCodeClicked = 0,        // menu choice, toolbar button, plain button click
    kCodeSelChange = 1,      // list box or drop-down selection changed
    kCodeDoubleClick = 5,    // a double click on a button
    kCodeEditChange = 0x300, // the text of an edit field or a drop-down's field changed
    kCodeShortcut = 0x1000,  // a command given by a key of the shortcut table
};

struct Message {
    MessageKind kind;
    int id = 0;
    int code = 0;
    Notification* notify = nullptr;
    Window target = nullptr;
    int x = 0, y = 0;          // ContextMenu
    int width = 0, height = 0; // Resize
};

using MessageProc = long (*)(Window window, const Message& message);

// What the handler does not take.
long DefaultWindowProc(Window window, const Message& message);

struct ProgramHelp;

// Runs a program: makes the toolkit's application with the program's
// resources, then calls `entry` with the instance and the initial show state
// and returns its result. Without a display it prints one line to stderr and
// returns 1. With `help`, the command line is the program's (see
// command_line.h): --help and --version answer without a display, a wrong
// command line ends with 2, and ProgramFile() gives the FILE; without it,
// every word goes to the toolkit.
enum class ShowState { Default, Normal, Minimized, Maximized, Hidden };
using ProgramEntry = int (*)(Instance instance, ShowState show);
int RunProgram(int argc, char** argv, const ProgramResources* resources, ProgramEntry entry,
               const ProgramHelp* help = nullptr);

// The FILE of the command line as given, or null when there was none.
const char* ProgramFile();

// The instance of resources without running a program (tests; tools).
Instance MakeInstance(const ProgramResources* resources);

enum class CursorKind { Arrow };

struct WindowClass {
    const char* name;
    MessageProc proc;
    unsigned style; // no bits are defined; 0
    Instance instance;
    ResourceRef icon;
    CursorKind cursor;
    unsigned background; // 0xRRGGBB
    const char* menu;    // menu resource name, or null
};

bool RegisterWindowClass(const WindowClass& windowClass);

constexpr int kDefaultPlace = -0x7fffffff; // the platform's default position or size

// Creates a top-level window of a registered class, with the ordinary frame
// (caption, system menu, sizing border, minimize and maximize boxes): the
// handler hears Create before this returns. x, y, width, height are the
// outer frame's.
Window CreateTopWindow(const char* className, const char* title, int x, int y, int width,
                       int height, Window parent, Instance instance);
void ShowWindow(Window window, ShowState show);
void PaintWindowNow(Window window); // paint at once
void RepaintWindow(Window window);  // invalidate and repaint, children included
void DestroyWindow(Window window);

void SetWindowTitle(Window window, const char* title);
int GetWindowTitle(Window window, char* buf, int size);
void GetClientSize(Window window, int* width, int* height);
// Resizes a top-level window so that its client area gets this size (tests).
void SetClientSize(Window window, int width, int height);
Window GetParentWindow(Window window);
int GetControlId(Window window);
Window FindChild(Window parent, int id);
Instance GetWindowInstance(Window window);

// Moves children of one window in one batch; returns whether it was applied.
// A batch that names a window that is gone (or none) is refused whole.
struct ChildMove {
    Window window;
    int x, y;
    int width, height;
    bool keepPlace; // true: only the size changes
};
bool MoveChildren(std::span<const ChildMove> moves);

// After `milliseconds` (0: as soon as the events waiting now are handled)
// the window's handler hears Timer with `id`, once; nothing when the window
// is gone by then.
void StartWindowTimer(Window window, int id, int milliseconds);

// The message loop runs until a quit request and returns its code.
int RunMessageLoop();
void RequestQuit(int code);

// Readies the standard controls; call once at a program's start.
void InitStandardControls();

// Gives the keyboard focus to a control; it takes the keys once its
// top-level window is active.
void FocusWindow(Window control);
// The icon beside a message box's text.
enum class MessageIcon { None, Information, Warning, Question };

// A modal message box: text, optional owner, the program's name as caption,
// one OK button.
void ShowMessageBox(Window owner, const char* text, MessageIcon icon = MessageIcon::None);

// A button of a question: the number it answers with and its text ('&'
// before the mnemonic).
struct MessageButton {
    int id;
    const char* text;
};

// A modal message box with buttons of the program's own, as ShowMessageBox
// otherwise. Enter presses defaultId; Escape and the close box answer
// escapeId. Returns the number of the button chosen.
int AskMessageBox(Window owner, const char* text, MessageIcon icon,
                  std::span<const MessageButton> buttons, int defaultId, int escapeId);
