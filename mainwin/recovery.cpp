// The recovery copy kept in step with the listing: written as soon as the
// command that changed the listing is done, removed as soon as nothing is
// unsaved; written at once when the program is made to end from outside.
#include "dialogs/dialogs.h"
#include "listing/listing_store.h"
#include "mainwin/main_window.h"

namespace {

// The copy is written once the events waiting now are handled, so that the
// changes of one command make one copy.
constexpr int kRecoveryDelay = 0;

// The window whose timer is to write the copy; null when none is due.
Window pendingOn = nullptr;
// The user discarded the listing that stands: no copy until the next change.
bool dropped = false;

void SaveRecoveryCopyNow() {
    if (HasUnsavedChanges() && !dropped)
        WriteRecoveryCopy();
}

// The session's end asks as Exit does when the session manager lets it;
// otherwise the copy keeps the listing for the next start.
bool EndSession(bool mayAsk) {
    if (!mayAsk) {
        SaveRecoveryCopyNow();
        return true;
    }
    if (appState.mainWindow == nullptr || !AskToSaveChanges(appState.mainWindow))
        return false;
    DropRecoveryCopy();
    return true;
}

} // namespace

void KeepRecoveryCopy() {
    if (appState.mainWindow != nullptr)
        UpdateWindowTitle(appState.mainWindow);
    if (!HasUnsavedChanges()) {
        RemoveRecoveryCopy();
        return;
    }
    dropped = false;
    if (appState.mainWindow != nullptr && pendingOn != appState.mainWindow) {
        pendingOn = appState.mainWindow;
        StartWindowTimer(appState.mainWindow, kRecoveryTimer, kRecoveryDelay);
    }
}

void OnRecoveryTimer() {
    pendingOn = nullptr;
    SaveRecoveryCopyNow();
}

void DropRecoveryCopy() {
    dropped = true;
    RemoveRecoveryCopy();
}

bool StartRecovery(Window mainWindow) {
    dropped = false;
    if (!ClaimRecoveryCopy())
        return false;
    SetEmergencyHandler(SaveRecoveryCopyNow);
    SetSessionEndHandler(EndSession);
    return OfferRecoveredListing(mainWindow);
}

void EndRecovery() {
    // A listing still unsaved here was not answered for: the session ended it.
    ReleaseRecoveryCopy(HasUnsavedChanges() && !dropped);
}
