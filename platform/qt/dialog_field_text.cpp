/*
 * Stores two dynamic properties on the widget itself, the bytes and the text they appeared as, and
 * answers a read by comparing the current text with the remembered one. ShowControlBytes writes
 * the pair; ControlBytesFor trusts it only while IsShownBytesText agrees. When the texts differ, a
 * drop-down is searched for an entry that reads the same, and other text is encoded afresh.
 */
#include "platform/qt/dialog_field_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVariant>

#include "platform/qt/qt_support.h"

namespace {

const char* const kBytesProperty = "platformFieldBytes";
const char* const kShownProperty = "platformFieldShown";

} // namespace

QString ShownControlText(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    return QString();
}

void ShowControlBytes(QWidget* control, const QByteArray& bytes) {
    QString text = TextFromBytes(bytes.constData(), static_cast<int>(bytes.size()));
    // Known before the text is shown, so that a text limit lets it in whole.
    control->setProperty(kBytesProperty, bytes);
    control->setProperty(kShownProperty, text);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setEditText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else
        return;
    // Stored again with the text read back, because the control may show less than it was given,
    // for example when a line edit cuts it at its maxLength. Comparing with the full text would
    // then take the field for changed.
    control->setProperty(kBytesProperty, bytes);
    control->setProperty(kShownProperty, ShownControlText(control));
}

QByteArray ControlBytes(QWidget* control) {
    return ControlBytesFor(control, ShownControlText(control));
}

bool IsShownBytesText(QWidget* control, const QString& shown) {
    QVariant remembered = control->property(kShownProperty);
    // A property never set is invalid, so a control not filled through ShowControlBytes does not
    // match even when both texts are empty.
    return remembered.isValid() && remembered.toString() == shown;
}

QByteArray ControlBytesFor(QWidget* control, const QString& shown) {
    if (IsShownBytesText(control, shown))
        return control->property(kBytesProperty).toByteArray();
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // The user picked an entry from the list: the field holds its bytes.
        int current = combo->currentIndex();
        if (current >= 0 && combo->itemText(current) == shown)
            return ListEntryBytes(combo, current);
        // Typed text can equal an entry that is not current. Case counts here, so "ABC" does not
        // take the bytes of "abc"; among equal texts the first entry wins.
        int match = combo->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (match >= 0)
            return ListEntryBytes(combo, match);
    }
    return BytesFromText(shown);
}

QByteArray ListEntryBytes(QWidget* list, int index) {
    if (auto* combo = qobject_cast<QComboBox*>(list)) {
        if (index >= 0 && index < combo->count())
            return combo->itemData(index, Qt::UserRole).toByteArray();
    } else if (auto* listWidget = qobject_cast<QListWidget*>(list)) {
        // An index outside the list gives a null item and so empty bytes, which a caller cannot
        // tell from an entry whose bytes are empty.
        if (QListWidgetItem* item = listWidget->item(index))
            return item->data(Qt::UserRole).toByteArray();
    }
    return QByteArray();
}
