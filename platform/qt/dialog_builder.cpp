#include "platform/qt/dialog_builder.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "platform/qt/accessible_views.h"
#include "platform/qt/clip_widget.h"
#include "platform/qt/dialog_field_text.h"
#include "platform/qt/qt_support.h"
#include "platform/window.h"

namespace {

// A push button that also tells a double click apart, so that a handler can
// see a command that is not a plain click.
class DialogButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            DeliverControlCommand(this, kCodeDoubleClick);
        QPushButton::mouseDoubleClickEvent(event);
    }
};

// A drop-down field is 12 units high, or as high as the toolkit needs to show
// its text; the template's height also counts the list below it.
constexpr int kComboFieldUnits = 12;

int UnitsToPixels(int units, int base, int perBase) {
    return static_cast<int>(std::lround(static_cast<double>(units) * base / perBase));
}

const char* const kDialogComboProperty = "platformDialogCombo";

// Qt's own drop-down on Linux gives its text as its name; one of a dialog
// says its label (its accessible name) when it has one, and its text as its
// value.
class LabelledComboAccessible : public QAccessibleWidget {
  public:
    explicit LabelledComboAccessible(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}
    QString text(QAccessible::Text kind) const override {
        auto* combo = static_cast<QComboBox*>(widget());
        if (kind == QAccessible::Name && !combo->accessibleName().isEmpty())
            return combo->accessibleName();
        if (kind == QAccessible::Value)
            return combo->currentText();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* LabelledComboFactory(const QString& className, QObject* object) {
    (void)className;
    auto* combo = qobject_cast<QComboBox*>(object);
    if (combo == nullptr || !combo->property(kDialogComboProperty).toBool())
        return nullptr;
    return new LabelledComboAccessible(combo);
}

QWidget* MakeControl(QWidget* host, const ControlDef& def) {
    QString text = TextFromBytes(def.text != nullptr ? def.text : "");
    switch (def.kind) {
    case ControlKind::Static: {
        auto* label = new QLabel(host);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (def.style & kControlBorder)
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
        return label;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(host);
        LimitFieldBytes(edit, edit, -1); // one line, whatever is pasted
        return edit;
    }
    case ControlKind::ComboBox: {
        static const bool factoryInstalled = [] {
            QAccessible::installFactory(LabelledComboFactory);
            return true;
        }();
        (void)factoryInstalled;
        auto* combo = new QComboBox(host);
        combo->setProperty(kDialogComboProperty, true); // before anything asks for its accessible
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Typed text stays as typed: no completion from the entries.
        combo->setCompleter(nullptr);
        LimitFieldBytes(combo, combo->lineEdit(), -1);
        return combo;
    }
    case ControlKind::ListBox: {
        InstallAccessibleViews(); // its chosen entry is announced with it
        auto* list = new QListWidget(host);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setUniformItemSizes(true);
        return list;
    }
    case ControlKind::Button:
    case ControlKind::DefaultButton: {
        auto* button = new DialogButton(host);
        button->setDefault(def.kind == ControlKind::DefaultButton);
        return button;
    }
    case ControlKind::Animation:
        return CreateAnimationWidget(host, def.style);
    }
    return nullptr;
}

// A static of one line keeps its place but grows to show its whole text in
// the dialog's font, which may be wider or taller than the layout's; a
// static of several lines wraps its words within its rectangle.
QRect FitStaticText(QLabel* label, QRect place) {
    if (place.height() >= 2 * label->fontMetrics().height()) {
        label->setWordWrap(true);
        return place;
    }
    QSize needed = label->sizeHint();
    place.setWidth(std::max(place.width(), needed.width()));
    place.setHeight(std::max(place.height(), needed.height()));
    return place;
}

// "&Address:" without its mnemonic mark; "&&" stands for one '&'.
QString WithoutMnemonic(const QString& text) {
    QString plain;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

bool IsField(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::ComboBox ||
           kind == ControlKind::ListBox;
}

// The label before a field is its buddy: the label's mnemonic moves the
// focus to the field, and a screen reader names the field by the label.
void TieLabelToField(QLabel* label, QWidget* field) {
    label->setBuddy(field);
    QString name = WithoutMnemonic(label->text());
    field->setAccessibleName(name);
    if (auto* combo = qobject_cast<QComboBox*>(field))
        combo->lineEdit()->setAccessibleName(name);
}

void ConnectCommands(QWidget* control) {
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QObject::connect(button, &QPushButton::clicked, button,
                         [button] { DeliverControlCommand(button, kCodeClicked); });
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                         [combo] { DeliverControlCommand(combo, kCodeEditChange); });
        QObject::connect(combo, &QComboBox::activated, combo,
                         [combo] { DeliverControlCommand(combo, kCodeSelChange); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QObject::connect(edit, &QLineEdit::textEdited, edit,
                         [edit] { DeliverControlCommand(edit, kCodeEditChange); });
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                         [list] { DeliverControlCommand(list, kCodeSelChange); });
    }
}

} // namespace

DialogBaseUnits BaseUnitsOfFont(const QFont& font) {
    static const QString kAlphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    QFontMetrics metrics(font);
    int average = UnitsToPixels(metrics.horizontalAdvance(kAlphabet), 1, 52);
    return DialogBaseUnits{average, metrics.height()};
}

QRect DialogUnitsToRect(const DialogBaseUnits& base, int x, int y, int cx, int cy) {
    return QRect(UnitsToPixels(x, base.baseX, 4), UnitsToPixels(y, base.baseY, 8),
                 UnitsToPixels(cx, base.baseX, 4), UnitsToPixels(cy, base.baseY, 8));
}

void BuildDialogControls(QWidget* host, const DialogDef& def) {
    DialogBaseUnits base = BaseUnitsOfFont(host->font());
    host->setFixedSize(DialogUnitsToRect(base, 0, 0, def.cx, def.cy).size());
    QLabel* label = nullptr; // the label just made, until the next control
    for (const ControlDef& controlDef : def.controls) {
        QWidget* control = MakeControl(host, controlDef);
        if (control == nullptr)
            continue;
        SetWidgetControlId(control, controlDef.id);
        QRect place =
            DialogUnitsToRect(base, controlDef.x, controlDef.y, controlDef.cx, controlDef.cy);
        if (qobject_cast<QComboBox*>(control) != nullptr) {
            int field = DialogUnitsToRect(base, 0, 0, 0, kComboFieldUnits).height();
            place.setHeight(std::max(field, control->sizeHint().height()));
        }
        if (controlDef.kind != ControlKind::Animation && controlDef.kind != ControlKind::ListBox)
            ShowControlBytes(control,
                             QByteArray(controlDef.text != nullptr ? controlDef.text : ""));
        if (label != nullptr && IsField(controlDef.kind))
            TieLabelToField(label, control);
        label = qobject_cast<QLabel*>(control);
        if (label != nullptr)
            place = FitStaticText(label, place);
        control->setGeometry(place);
        ConnectCommands(control);
    }
}

void FocusFirstControl(QWidget* host) {
    for (QObject* child : host->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
            !widget->isHidden()) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void DeliverControlCommand(QWidget* control, int code) {
    QWidget* handler = HandlerWidget(control->parentWidget());
    if (handler == nullptr)
        return;
    Message message{};
    message.kind = MessageKind::Command;
    message.id = WidgetControlId(control);
    message.code = code;
    message.target = AsWindow(control);
    SendToWidget(handler, message);
}

void WatchUserEdits(QWidget* host, QObject* context, std::function<void()> onEdit) {
    for (QObject* child : host->children()) {
        if (auto* combo = qobject_cast<QComboBox*>(child)) {
            QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, context, onEdit);
            QObject::connect(combo, &QComboBox::activated, context, onEdit);
        } else if (auto* edit = qobject_cast<QLineEdit*>(child)) {
            QObject::connect(edit, &QLineEdit::textEdited, context, onEdit);
        } else if (auto* list = qobject_cast<QListWidget*>(child)) {
            QObject::connect(list, &QListWidget::itemSelectionChanged, context, onEdit);
        }
    }
}

QWidget* FindDialogControl(QWidget* host, int id) {
    if (host == nullptr)
        return nullptr;
    const QList<QWidget*> widgets = host->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (WidgetControlId(widget) == id)
            return widget;
    }
    return nullptr;
}
