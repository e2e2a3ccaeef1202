// Modal dialogs run from templates.
#include "platform/dialog.h"

#include <QCloseEvent>
#include <QDialog>
#include <QPointer>

#include "platform/qt/dialog_builder.h"
#include "platform/qt/focus_return.h"
#include "platform/qt/qt_support.h"
#include "platform/qt/top_window.h"

namespace {

// A dialog that only its handler closes: Escape and the close box become
// command kCancelButton for the handler, and EndDialog is the one way out.
class ModalDialog : public HandlerClosedDialog {
  public:
    using HandlerClosedDialog::HandlerClosedDialog;

    void End(long result) {
        result_ = result;
        ended_ = true;
        CloseNow();
    }
    bool Ended() const { return ended_; }
    long Result() const { return result_; }

    void reject() override {
        // Escape, and the close box through closeEvent.
        Message cancel{};
        cancel.kind = MessageKind::Command;
        cancel.id = kCancelButton;
        cancel.code = kCodeClicked;
        cancel.target = AsWindow(FindDialogControl(this, kCancelButton));
        SendToWidget(this, cancel);
    }

  private:
    bool ended_ = false;
    long result_ = 0;
};

// hasPlace: x, y from the top-left corner of the owner's client area (of the
// screen without an owner), in the dialog's units.
void PlaceDialog(QDialog* dialog, QWidget* owner, const DialogDef& def) {
    QRect place = DialogUnitsToRect(BaseUnitsOfFont(dialog->font()), def.x, def.y, 0, 0);
    QPoint origin(0, 0);
    if (owner != nullptr)
        origin = ChildHost(owner)->mapToGlobal(QPoint(0, 0));
    dialog->move(origin + place.topLeft());
}

} // namespace

long RunDialog(Instance instance, ResourceRef id, Window owner, MessageProc proc) {
    const DialogDef* def = FindDialogDef(instance, id);
    if (def == nullptr)
        return -1;
    FocusReturn focusReturn(AsWidget(owner));
    QPointer<ModalDialog> dialog = new ModalDialog(AsWidget(owner));
    ScopedWidget scope(dialog);
    dialog->setWindowTitle(TextFromBytes(def->caption != nullptr ? def->caption : ""));
    SetWidgetProc(dialog, proc);
    SetWidgetInstance(dialog, instance);
    BuildDialogControls(dialog, *def);
    if (def->hasPlace)
        PlaceDialog(dialog, AsWidget(owner), *def);

    Message init{};
    init.kind = MessageKind::InitDialog;
    if (SendToWidget(dialog, init) != 0 && dialog != nullptr)
        FocusFirstControl(dialog);
    // The handler may already have ended the dialog while initialising it.
    if (dialog != nullptr && !dialog->Ended())
        dialog->exec();
    // An owner destroyed meanwhile took the dialog with it.
    return dialog != nullptr ? dialog->Result() : -1;
}

void EndDialog(Window dialog, long result) {
    if (auto* modal = dynamic_cast<ModalDialog*>(AsWidget(dialog)))
        modal->End(result);
}

void DialogUnitsToPixels(Window dialog, int* x, int* y, int* cx, int* cy) {
    QWidget* widget = AsWidget(dialog);
    QFont font = widget != nullptr ? widget->font() : QFont();
    DialogBaseUnits base = BaseUnitsOfFont(font);
    QRect rect = DialogUnitsToRect(base, x != nullptr ? *x : 0, y != nullptr ? *y : 0,
                                   cx != nullptr ? *cx : 0, cy != nullptr ? *cy : 0);
    if (x != nullptr)
        *x = rect.x();
    if (y != nullptr)
        *y = rect.y();
    if (cx != nullptr)
        *cx = rect.width();
    if (cy != nullptr)
        *cy = rect.height();
}
