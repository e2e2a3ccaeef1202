// Text limits of dialog fields, counted in the bytes the field gives back,
// and selecting a field's text.
#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

#include "platform/dialog.h"
#include "platform/qt/dialog_builder.h"
#include "platform/qt/dialog_field_text.h"
#include "platform/qt/qt_support.h"

namespace {

// Cuts what was just typed or pasted (the characters before the cursor) until
// the text fits; whole characters go, never half of one.
class ByteLimitValidator : public QValidator {
  public:
    ByteLimitValidator(QWidget* control, int bytes)
        : QValidator(control), control_(control), bytes_(bytes) {}

    State validate(QString& input, int& pos) const override {
        if (Fits(input))
            return Acceptable;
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
    bool Fits(const QString& text) const {
        return ControlBytesFor(control_, text).size() <= bytes_;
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
    if (control != nullptr && edit != nullptr && bytes >= 0)
        edit->setValidator(new ByteLimitValidator(control, bytes));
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
