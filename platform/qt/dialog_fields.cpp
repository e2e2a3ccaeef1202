// Texts and whole numbers of dialog fields.
#include <QByteArray>

#include <cstdint>

#include "platform/dialog.h"
#include "platform/qt/dialog_builder.h"
#include "platform/qt/dialog_field_text.h"
#include "platform/qt/qt_support.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// An optional sign and decimal digits, blanks around them allowed, within the
// 32-bit range of the kind asked for. False for anything else.
bool ParseWholeNumber(const QByteArray& text, bool isSigned, long long* value) {
    int i = 0;
    int end = static_cast<int>(text.size());
    while (i < end && IsBlank(text[i]))
        ++i;
    while (end > i && IsBlank(text[end - 1]))
        --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == end)
        return false;
    const long long limit = isSigned ? (negative ? 2147483648LL : 2147483647LL) : 4294967295LL;
    long long magnitude = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit)
            return false;
    }
    if (negative && !isSigned && magnitude != 0)
        return false;
    *value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

Window GetDialogItem(Window dialog, int id) {
    return AsWindow(FindDialogControl(AsWidget(dialog), id));
}

int GetItemText(Window dialog, int id, char* buf, int size) {
    QWidget* control = FindDialogControl(AsWidget(dialog), id);
    if (control == nullptr) {
        if (buf != nullptr && size > 0)
            buf[0] = '\0';
        return 0;
    }
    return CopyBytesCut(ControlBytes(control), buf, size);
}

void SetItemText(Window dialog, int id, const char* text) {
    if (QWidget* control = FindDialogControl(AsWidget(dialog), id))
        ShowControlBytes(control, QByteArray(text != nullptr ? text : ""));
}

int GetItemInt(Window dialog, int id, bool isSigned) {
    QWidget* control = FindDialogControl(AsWidget(dialog), id);
    long long value = 0;
    if (control == nullptr || !ParseWholeNumber(ControlBytes(control), isSigned, &value))
        return 0;
    // An unsigned value above the signed range comes back as the int with its bits.
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

void SetItemInt(Window dialog, int id, long long value, bool isSigned) {
    // The value is taken as 32 bits, shown as signed or as unsigned.
    auto bits = static_cast<std::uint32_t>(value);
    QByteArray text =
        isSigned ? QByteArray::number(static_cast<std::int32_t>(bits)) : QByteArray::number(bits);
    SetItemText(dialog, id, text.constData());
}
