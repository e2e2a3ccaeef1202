// The animation control: shows a clip (an AVI file) frame by frame.
#pragma once

#include "platform/window.h"

constexpr int kClipLastFrame = 0xFFFF; // as `to`: the clip's last frame
constexpr int kClipRepeatForever = -1;

// The control is made by a dialog template (ControlKind::Animation).
// A clip that cannot be opened leaves the control empty and returns false.
bool OpenClip(Window animation, const char* path);
// Plays frames from..to (16-bit numbers) `repeat` times at the clip's rate;
// from == to shows that one frame. A frame past the clip's end is refused
// (false) and the control keeps what it shows.
bool PlayClip(Window animation, int from, int to, int repeat);
bool StopClip(Window animation);
void CloseClip(Window animation);
