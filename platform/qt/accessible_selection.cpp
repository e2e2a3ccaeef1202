// The choice in a list view, child by child of the list's description: the
// list's description is a table of one column (a list widget's) or one child
// per row (DescribeRowsAsItems), and ItemChild finds the child of an item.
#include "platform/qt/accessible_selection.h"

#include "platform/qt/accessible_views.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QItemSelectionModel>
#include <QListView>

#include <algorithm>
#include <vector>

namespace {

// The item that a child of the list's description stands for.
QModelIndex ChildItem(QAbstractItemView* list, int child) {
    // This reverses ItemChild, and the two must keep the same numbering, since one turns chosen
    // items into children and the other turns a requested child back into an item.
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(list);
    QAbstractItemModel* model = list->model();
    if (described == nullptr || model == nullptr)
        return QModelIndex();
    // Without a table the child number is the row itself: child 3 is row 3, column 0 under the
    // list's root. A number outside the rows gives an invalid index.
    if (described->tableInterface() == nullptr)
        return model->index(child, 0, list->rootIndex());
    QAccessibleInterface* part = described->child(child);
    // With a table the cell is asked for its own row and column, so nothing here depends on how
    // the table numbers its children. A child that is no cell gives an invalid index.
    QAccessibleTableCellInterface* cell = part != nullptr ? part->tableCellInterface() : nullptr;
    return cell != nullptr ? model->index(cell->rowIndex(), cell->columnIndex(), list->rootIndex())
                           : QModelIndex();
}

// Built afresh from the selection model at each call, so a position in the result holds only until
// the choice or the rows change.
std::vector<int> ChosenChildren(QAbstractItemView* list) {
    std::vector<int> children;
    if (QItemSelectionModel* selection = list->selectionModel()) {
        for (const QModelIndex& index : selection->selectedIndexes()) {
            const int child = ItemChild(list, index);
            if (child >= 0)
                children.push_back(child);
        }
    }
    // A row of several columns is one child.
    std::sort(children.begin(), children.end());
    // Selected indexes 4, 1, 1 become 1, 4. Dropping duplicates needs the sort before it, and
    // IsChildChosen's binary search needs the order as well.
    children.erase(std::unique(children.begin(), children.end()), children.end());
    return children;
}

// Widens a change of one index to its whole row or column where the view selects that way.
// NoUpdate is zero, so adding it to other flags changes nothing.
QItemSelectionModel::SelectionFlags WholeItems(const QAbstractItemView* list) {
    switch (list->selectionBehavior()) {
    case QAbstractItemView::SelectRows:
        return QItemSelectionModel::Rows;
    case QAbstractItemView::SelectColumns:
        return QItemSelectionModel::Columns;
    default:
        return QItemSelectionModel::NoUpdate;
    }
}

bool ManyChoices(const QAbstractItemView* list) {
    return list->selectionMode() == QAbstractItemView::MultiSelection ||
           list->selectionMode() == QAbstractItemView::ExtendedSelection;
}

// The item of a child that the user could choose, or none.
QModelIndex ChoosableItem(QAbstractItemView* list, int child) {
    // An invalid index has no item flags, so a child without an item fails the tests below without
    // a check of its own.
    const QModelIndex item = ChildItem(list, child);
    const Qt::ItemFlags flags = item.flags();
    const bool choosable = list->selectionMode() != QAbstractItemView::NoSelection &&
                           list->selectionModel() != nullptr &&
                           flags.testFlag(Qt::ItemIsSelectable) &&
                           flags.testFlag(Qt::ItemIsEnabled);
    return choosable ? item : QModelIndex();
}

} // namespace

QAbstractItemView* ListDescribedBy(QAccessibleInterface* described) {
    // An interface is accepted only if it is the very one Qt holds for the list view, not just one
    // that names the same widget.
    auto* list = described != nullptr ? qobject_cast<QListView*>(described->object()) : nullptr;
    return list != nullptr && QAccessible::queryAccessibleInterface(list) == described ? list
                                                                                       : nullptr;
}

int ChosenChildCount(QAbstractItemView* list) {
    return static_cast<int>(ChosenChildren(list).size());
}

// Counts in child order, not in the order of choosing: with children 1 and 4 chosen, n = 1 gives 4
// and n = 2 gives -1.
int ChosenChild(QAbstractItemView* list, int n) {
    const std::vector<int> children = ChosenChildren(list);
    return n >= 0 && n < static_cast<int>(children.size()) ? children[static_cast<size_t>(n)] : -1;
}

bool IsChildChosen(QAbstractItemView* list, int child) {
    const std::vector<int> children = ChosenChildren(list);
    return std::binary_search(children.begin(), children.end(), child);
}

bool ChooseChild(QAbstractItemView* list, int child) {
    const QModelIndex item = ChoosableItem(list, child);
    if (!item.isValid())
        return false;
    QItemSelectionModel* selection = list->selectionModel();
    if (ManyChoices(list)) {
        // Adds to what is chosen already and leaves the current item where it is.
        selection->select(item, QItemSelectionModel::Select | WholeItems(list));
    } else {
        // As a click does: the focus frame goes with the choice.
        selection->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect | WholeItems(list));
    }
    // Read back from the model, so choosing a child that is already chosen also answers true.
    return selection->isSelected(item);
}

bool UnchooseChild(QAbstractItemView* list, int child) {
    const QModelIndex item = ChoosableItem(list, child);
    if (!item.isValid())
        return false;
    QItemSelectionModel* selection = list->selectionModel();
    selection->select(item, QItemSelectionModel::Deselect | WholeItems(list));
    return !selection->isSelected(item);
}

bool ChooseAllChildren(QAbstractItemView* list) {
    if (!ManyChoices(list))
        return false;
    list->selectAll();
    return true;
}

bool UnchooseAllChildren(QAbstractItemView* list) {
    if (list->selectionMode() == QAbstractItemView::NoSelection ||
        list->selectionModel() == nullptr)
        return false;
    list->clearSelection();
    return !list->selectionModel()->hasSelection();
}
