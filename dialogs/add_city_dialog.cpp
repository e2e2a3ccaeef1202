// Add City: one name field; OK adds the city once its name is one the
// listing file can carry.
#include "dialogs/dialogs.h"
#include "dialogs/typed_fields.h"
#include "listing/listing_store.h"

namespace {

// false when the name was refused: nothing is added then.
bool AddEnteredCity(Window dialog) {
    char name[kCityNameSize] = "";
    // An empty name is allowed: it reads back as it was.
    if (!ReadTypedText(dialog, kCityField, TypedText::CityName, name, kCityNameSize))
        return false;
    AddCity(name);
    return true;
}

const DialogButtons kAddCityButtons = {AddEnteredCity, true};

} // namespace

long AddCityDlgProc(Window dialog, const Message& message) {
    switch (message.kind) {
    case MessageKind::InitDialog:
        SetItemTextLimit(dialog, kCityField, kCityNameSize - 1);
        return 1;
    case MessageKind::Command:
        return AnswerDialogButtons(dialog, message, kAddCityButtons);
    default:
        return 0;
    }
}
