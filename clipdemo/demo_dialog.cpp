// The demo dialog: Play opens the clip and plays it without end, Stop stops
// it, Seek shows frames 1 to 32 one at a time while a clip is playing.
#include "clipdemo/clipdemo.h"

#include <cstdint>

namespace {

const char* demoClip = "TARVO.AVI"; // looked for in the current folder
bool playAtOpen = false;            // the next opening plays at once, as Play would

} // namespace

void SetDemoClip(const char* path) {
    demoClip = path;
    playAtOpen = true;
}

long DemoDlgProc(Window dialog, const Message& message) {
    static bool playing = false;
    static int32_t seekFrame = 1;

    switch (message.kind) {
    case MessageKind::InitDialog:
        playing = false;
        seekFrame = 1;
        if (playAtOpen) {
            playAtOpen = false;
            DemoDlgProc(dialog, Message{MessageKind::Command, kDemoPlay, kCodeClicked});
        }
        return 1;
    case MessageKind::Command:
        break;
    default:
        return 0;
    }

    if (message.id == kDemoQuit) {
        EndDialog(dialog, 1);
        return 1;
    }
    if (message.code != kCodeClicked)
        return 0;
    Window animation = GetDialogItem(dialog, kDemoAnimation);
    switch (message.id) {
    case kDemoPlay:
        if (playing)
            return 1;
        playing = true;
        // A clip that cannot be opened leaves the control empty; nothing is reported.
        OpenClip(animation, demoClip);
        PlayClip(animation, 0, kClipLastFrame, kClipRepeatForever);
        return 1;
    case kDemoStop:
        if (!playing)
            return 1;
        playing = false;
        StopClip(animation);
        return 1;
    case kDemoSeek:
        if (!playing)
            return 1;
        PlayClip(animation, seekFrame, seekFrame, 1);
        if (seekFrame < kLastSeekFrame)
            ++seekFrame;
        return 1;
    default:
        return 0;
    }
}
