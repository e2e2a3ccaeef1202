// Add City: one name field; OK adds the city once its name is one the
// listing file can carry.
#include "dialogs/dialogs.h"
#include "dialogs/typed_fields.h"
#include "listing/listing_store.h"

long AddCityDlgProc(Window dialog, const Message& message) {
    switch (message.kind) {
    case MessageKind::InitDialog:
        SetItemTextLimit(dialog, kCityField, kCityNameSize - 1);
        return 1;
    case MessageKind::Command:
        if (message.code != kCodeClicked)
            return 0;
        if (message.id == kOkButton) {
            char name[kCityNameSize] = "";
            // An empty name is allowed: it reads back as it was.
            if (!ReadTypedText(dialog, kCityField, TypedText::CityName, name, kCityNameSize))
                return 1; // the dialog stays open on the refused field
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
