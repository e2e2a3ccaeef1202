// How a program ends other than by its own Exit: a signal from outside, the
// loss of its display, the end of the desktop session.
#pragma once

// `save` is called on the user-interface thread when the program is made to
// end from outside: on SIGTERM, SIGHUP and SIGINT (after it returns the
// program ends with the signal's usual status), and when its display is
// lost while the message loop runs (the program then ends with 1).
void SetEmergencyHandler(void (*save)());

// `endSession` is called when the desktop session is about to end; mayAsk
// tells whether the session manager lets the program ask the user. It
// returns false to ask the session not to end.
void SetSessionEndHandler(bool (*endSession)(bool mayAsk));
