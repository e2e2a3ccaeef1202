// One-line fields: one line of text, limits counted in the bytes the field
// gives back, and selecting a field's text.
#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

#include "platform/dialog.h"
#include "platform/qt/dialog_builder.h"
#include "platform/qt/dialog_field_text.h"
#include "platform/qt/qt_support.h"

namespace {

bool IsLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// A one-line field holds one line: each line break typed or pasted (CR, LF
// or both) becomes a blank. With a limit, what was just typed or pasted
// (the characters before the cursor) is cut until the text fits; whole
// characters go, never half of one.
class OneLineValidator : public QValidator {
  public:
    OneLineValidator(QWidget* control, int bytes)
        : QValidator(control), control_(control), bytes_(bytes) {}

    void SetLimit(int bytes) { bytes_ = bytes; }

    State validate(QString& input, int& pos) const override {
        // What the program put in is shown as it is.
        if (IsShownBytesText(control_, input))
            return Acceptable;
        JoinLines(input, pos);
        while (!Fits(input) && !input.isEmpty()) {
            // Before the cursor, else from the end.
            int at = pos > 0 ? pos : static_cast<int>(input.size());
            int width = 1;
            if (at >= 2 && input[at - 1].isLowSurrogate() && input[at - 2].isHighSurrogate())
                width = 2;
            input.remove(at - width, width);
            if (pos > 0)
                pos -= width;
        }
        return Acceptable;
    }

  private:
    static void JoinLines(QString& input, int& pos) {
        for (int i = 0; i < input.size(); ++i) {
            if (!IsLineBreak(input[i]))
                continue;
            int end = i;
            while (end < input.size() && IsLineBreak(input[end]))
                ++end;
            input.replace(i, end - i, QLatin1Char(' '));
            if (pos > i)
                pos = pos >= end ? pos - (end - i - 1) : i + 1;
        }
    }

    bool Fits(const QString& text) const {
        return bytes_ < 0 || ControlBytesFor(control_, text).size() <= bytes_;
    }

    QWidget* control_;
    int bytes_;
};

QLineEdit* FieldEdit(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(control);
}

} // namespace

void LimitFieldBytes(QWidget* control, QLineEdit* edit, int bytes) {
    if (control == nullptr || edit == nullptr)
        return;
    // The field's validator is its own: changed in place, not replaced.
    if (auto* own = dynamic_cast<const OneLineValidator*>(edit->validator())) {
        const_cast<OneLineValidator*>(own)->SetLimit(bytes);
        return;
    }
    edit->setValidator(new OneLineValidator(control, bytes));
}

void SetItemTextLimit(Window dialog, int id, int bytes) {
    QWidget* control = FindDialogControl(AsWidget(dialog), id);
    LimitFieldBytes(control, FieldEdit(control), bytes);
}

void SelectItemText(Window dialog, int id) {
    QWidget* control = FindDialogControl(AsWidget(dialog), id);
    QLineEdit* edit = FieldEdit(control);
    if (edit == nullptr)
        return;
    // The window gets the keyboard back from a message box just closed.
    control->window()->activateWindow();
    control->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}
