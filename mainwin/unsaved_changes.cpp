// The unsaved changes of the listing: the "*" of the title, and the question
// before a command would drop them.
#include <cstdio>
#include <cstring>

#include "dialogs/dialogs.h"
#include "listing/listing_store.h"
#include "mainwin/house_list.h"
#include "mainwin/main_window.h"
#include "resources/resource_ids.h"

namespace {

TitleNaming titleNaming = TitleNaming::Opened;

enum Answer { kAnswerSave = 1, kAnswerDiscard, kAnswerCancel, kAnswerReplace, kAnswerSaveAs };

const MessageButton kSaveButtons[] = {
    {kAnswerSave, "&Save"},
    {kAnswerDiscard, "&Discard"},
    {kAnswerCancel, "Cancel"},
};

const MessageButton kReplaceButtons[] = {
    {kAnswerReplace, "&Replace"},
    {kAnswerSaveAs, "Save &As…"},
    {kAnswerCancel, "Cancel"},
};

// An address typed in place but not yet confirmed counts as typed; false
// when it was refused, which stops the command.
bool CommitPendingEdit() {
    return appState.houseList == nullptr || LV_CommitEdit(appState.houseList);
}

// Before Save writes over the current file: another program's change to it
// is replaced only when the user says so. kAnswerReplace when Save may go on.
int AskAboutChangedFile(Window mainWindow) {
    if (!CurrentFileChangedOnDisk())
        return kAnswerReplace;
    char question[kFilePathSize + 96];
    std::snprintf(question, sizeof question,
                  "%s was changed by another program since it was opened. Replace it with "
                  "this listing?",
                  CurrentFilePath());
    return AskMessageBox(mainWindow, question, MessageIcon::Warning, kReplaceButtons, kAnswerSaveAs,
                         kAnswerCancel);
}

} // namespace

void SetTitleNaming(TitleNaming naming) {
    titleNaming = naming;
}

void UpdateWindowTitle(Window mainWindow) {
    char title[kFilePathSize + 1];
    const char* path = CurrentFilePath();
    if (path[0] == '\0')
        std::snprintf(title, kFilePathSize, "%s", kPlainTitle);
    else if (titleNaming == TitleNaming::Opened)
        MakeTitleFromOpenedPath(path, title, kFilePathSize);
    else
        std::snprintf(title, kFilePathSize, "%s", path);
    if (HasUnsavedChanges())
        std::snprintf(title + std::strlen(title), 2, "*");
    SetWindowTitle(mainWindow, title);
}

int SaveListingUnderNewName(Window mainWindow) {
    if (!CommitPendingEdit() || SaveListingAs(mainWindow) != 1)
        return 0;
    SetMenuItemEnabled(GetWindowMenu(mainWindow), kCmdSave, true);
    SetTitleNaming(TitleNaming::Saved);
    RedrawMenuBar(mainWindow);
    return 1;
}

int SaveListing(Window mainWindow) {
    if (!CommitPendingEdit())
        return 0;
    // A listing that belongs to no file is saved under a name asked for.
    if (CurrentFilePath()[0] == '\0')
        return SaveListingUnderNewName(mainWindow);
    switch (AskAboutChangedFile(mainWindow)) {
    case kAnswerReplace:
        return WriteListingFile(mainWindow);
    case kAnswerSaveAs:
        return SaveListingUnderNewName(mainWindow);
    default:
        return 0; // nothing written; the listing keeps its unsaved mark
    }
}

bool AskToSaveChanges(Window mainWindow) {
    if (!CommitPendingEdit())
        return false;
    if (!HasUnsavedChanges())
        return true;
    char question[kFilePathSize + 32];
    if (CurrentFilePath()[0] == '\0')
        std::snprintf(question, sizeof question, "Save the changes to this listing?");
    else
        std::snprintf(question, sizeof question, "Save the changes to %s?", CurrentFilePath());
    switch (AskMessageBox(mainWindow, question, MessageIcon::Question, kSaveButtons, kAnswerSave,
                          kAnswerCancel)) {
    case kAnswerSave: {
        const bool saved = SaveListing(mainWindow) == 1;
        UpdateWindowTitle(mainWindow);
        return saved;
    }
    case kAnswerDiscard:
        return true;
    default:
        return false;
    }
}
