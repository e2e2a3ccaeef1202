// Entries of drop-down lists and list boxes in dialogs.
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

#include "platform/dialog.h"
#include "platform/qt/dialog_builder.h"
#include "platform/qt/dialog_field_text.h"
#include "platform/qt/qt_support.h"

namespace {

// Null both for a missing control and for one of another kind. A caller holding a non-null result
// that is not a QComboBox may therefore static_cast it to QListWidget.
QWidget* FindList(Window dialog, int id) {
    QWidget* control = FindDialogControl(AsWidget(dialog), id);
    if (qobject_cast<QComboBox*>(control) != nullptr ||
        qobject_cast<QListWidget*>(control) != nullptr)
        return control;
    return nullptr;
}

// The index must be in range: for a list box the item is used without a null check.
QString EntryText(QWidget* list, int index) {
    if (auto* combo = qobject_cast<QComboBox*>(list))
        return combo->itemText(index);
    return static_cast<QListWidget*>(list)->item(index)->text();
}

} // namespace

int AddListEntry(Window dialog, int id, const char* text) {
    QWidget* list = FindList(dialog, id);
    if (list == nullptr)
        return -1;
    QByteArray bytes(text != nullptr ? text : "");
    QString shown = TextFromBytes(bytes.constData(), static_cast<int>(bytes.size()));
    if (auto* combo = qobject_cast<QComboBox*>(list)) {
        // The first entry would otherwise become current and fill the field.
        QSignalBlocker blocker(combo);
        QByteArray fieldBytes = ControlBytes(combo);
        int current = combo->currentIndex();
        combo->addItem(shown, bytes);
        // Only the step from no current entry to one is undone; an entry chosen earlier stays
        // current. Setting the index to -1 empties an editable field, so the bytes saved before
        // the insertion are put back.
        if (current == -1 && combo->currentIndex() != -1) {
            combo->setCurrentIndex(-1);
            ShowControlBytes(combo, fieldBytes);
        }
        return combo->count() - 1;
    }
    auto* listWidget = static_cast<QListWidget*>(list);
    auto* item = new QListWidgetItem(shown);
    item->setData(Qt::UserRole, bytes);
    listWidget->addItem(item);
    return listWidget->count() - 1;
}

int ListEntryCount(Window dialog, int id) {
    QWidget* list = FindList(dialog, id);
    if (auto* combo = qobject_cast<QComboBox*>(list))
        return combo->count();
    if (auto* listWidget = qobject_cast<QListWidget*>(list))
        return listWidget->count();
    return 0;
}

// Searches by shown text, ignoring case, and returns the first match or -1. The entry at start is
// itself looked at first, and a start out of range begins at 0.
int FindListEntryPrefix(Window dialog, int id, int start, const char* prefix) {
    QWidget* list = FindList(dialog, id);
    int count = ListEntryCount(dialog, id);
    if (list == nullptr || count == 0)
        return -1;
    if (start < 0 || start >= count)
        start = 0;
    QString wanted = TextFromBytes(prefix != nullptr ? prefix : "");
    for (int step = 0; step < count; ++step) {
        // Wraps round so that each entry is tried once: with 5 entries and start 3 the order is 3,
        // 4, 0, 1, 2.
        int index = (start + step) % count;
        if (EntryText(list, index).startsWith(wanted, Qt::CaseInsensitive))
            return index;
    }
    return -1;
}

// Compares stored bytes, not shown text, so case counts and entries that merely look alike stay
// distinct. Null text finds an entry with empty bytes.
int FindListEntryExact(Window dialog, int id, const char* text) {
    QWidget* list = FindList(dialog, id);
    int count = ListEntryCount(dialog, id);
    QByteArray wanted(text != nullptr ? text : "");
    for (int index = 0; list != nullptr && index < count; ++index) {
        if (ListEntryBytes(list, index) == wanted)
            return index;
    }
    return -1;
}

// An index of -1 removes the selection; one below that or past the end returns false and leaves
// the list as it was.
bool SelectListEntry(Window dialog, int id, int index) {
    QWidget* list = FindList(dialog, id);
    int count = ListEntryCount(dialog, id);
    if (list == nullptr || index < -1 || index >= count)
        return false;
    if (auto* combo = qobject_cast<QComboBox*>(list)) {
        // Keeps handlers of the drop-down's own signals from running for a selection made by the
        // program.
        QSignalBlocker blocker(combo);
        combo->setCurrentIndex(index);
        // The field then holds the entry's bytes, or nothing for no entry.
        ShowControlBytes(combo, index >= 0 ? ListEntryBytes(combo, index) : QByteArray());
        return true;
    }
    auto* listWidget = static_cast<QListWidget*>(list);
    QSignalBlocker blocker(listWidget);
    if (index >= 0) {
        // Moves the current row and the selection together, as GetListSelection reads the
        // selection.
        listWidget->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    } else {
        // The current row may stay where it was; GetListSelection still answers -1, because
        // nothing is selected.
        listWidget->clearSelection();
    }
    return true;
}

int GetListSelection(Window dialog, int id) {
    QWidget* list = FindList(dialog, id);
    if (auto* combo = qobject_cast<QComboBox*>(list))
        return combo->currentIndex();
    if (auto* listWidget = qobject_cast<QListWidget*>(list)) {
        // The chosen entry, not merely the one with the focus frame.
        const QList<QListWidgetItem*> chosen = listWidget->selectedItems();
        // With several entries selected, this is the row of the first one Qt lists, which need not
        // be the topmost.
        return chosen.isEmpty() ? -1 : listWidget->row(chosen.first());
    }
    return -1;
}
