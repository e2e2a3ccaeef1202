// A modal that shows while no ModalScript lives has nobody to answer it, and
// the command that opened it would wait until the test run's timeout. The
// watch fails the test in time, names the modal and closes it.
#pragma once

class QObject;
class QWidget;

// The popup menu or modal widget that a command waits on, null when none
// shows. The menus of a menu bar do not count: the test opens them itself
// and goes on.
QWidget* ShowingModal();

// Started once, by the entry of the GUI tests.
void WatchStrayModals(QObject* owner);

// How long a stray modal may stay open; tests of the watch shorten it.
void SetStrayModalDeadline(int milliseconds);

// Kept by ModalScript: while any lives, its own deadline covers the modals.
void CountModalScript(int change);
