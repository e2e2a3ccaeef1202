// Add City: one name field; OK adds the city as typed.
#include "dialogs/dialogs.h"
#include "listing/listing_store.h"

long AddCityDlgProc(Window dialog, const Message& message) {
    switch (message.kind) {
    case MessageKind::InitDialog:
        return 1;
    case MessageKind::Command:
        if (message.code != kCodeClicked)
            return 0;
        if (message.id == kOkButton) {
            char name[kCityNameSize] = "";
            GetItemText(dialog, kCityField, name, kCityNameSize);
            AddCity(name);
            EndDialog(dialog, 1);
            return 1;
        }
        if (message.id == kCancelButton)
            EndDialog(dialog, 0);
        return 0;
    default:
        return 0;
    }
}
