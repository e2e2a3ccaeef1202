// A small recording handler and a test window for the platform's tests.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/qt_support.h"
#include "tests/support/qt_printing.h"

struct Recorded {
    MessageKind kind = MessageKind::Create;
    int id = 0;
    int code = 0;
    Window target = nullptr;
    int x = 0, y = 0;
    int width = 0, height = 0;
    // The notification's fields, when it is one.
    int controlId = 0;
    NotifyKind notifyKind = NotifyKind::TooltipText;
    long tag = 0;
    int column = 0;
    bool hasText = false;
    std::string text;
};

// Every message the test window's handler hears, and the answers it gives.
struct Recorder {
    std::vector<Recorded> messages;
    std::function<std::string(long tag, int column)> cellText;
    std::function<std::string(int command)> tooltipText;
    std::function<void(const Message&)> onMessage; // runs after recording

    void Clear() { messages.clear(); }
    std::vector<Recorded> Of(MessageKind kind) const;
    std::vector<Recorded> Notifications(NotifyKind kind) const;
};
extern Recorder recorder;

long RecordingProc(Window window, const Message& message);

Instance TestInstance();

// Test menu "TestMenu": &File { &New (100, grayed), &Open (101), separator,
// E&xit (104) }, &View { &Report (123) }. Popup "TestPopup": &Options {
// &Properties (113), &Other (114) }.
enum : int { kTextUtf8Cut = 3, kTextPlain = 1 };

// A shown top-level window of the recording class, destroyed by the fixture.
class TestWindow {
  public:
    TestWindow(int clientWidth = 400, int clientHeight = 300);
    ~TestWindow();
    Window window() const { return window_; }
    QWidget* frame() const { return AsWidget(window_); }
    QWidget* client() const; // the widget the children live in

  private:
    Window window_;
};

// Lets queued events (layouts, deferred deletes) run.
void Settle();
