// A modal that shows while no ModalScript lives has nobody to answer it, and
// the command that opened it would wait until the test run's timeout. The
// watch fails the test in time, names the modal and closes it.
#pragma once

class QObject;

// Started once, by the entry of the GUI tests.
void WatchStrayModals(QObject* owner);

// How long a stray modal may stay open; tests of the watch shorten it.
void SetStrayModalDeadline(int milliseconds);

// Kept by ModalScript: while any lives, its own deadline covers the modals.
void CountModalScript(int change);
