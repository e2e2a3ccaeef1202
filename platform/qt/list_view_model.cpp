/*
 * Keeps the rows of a list as pairs of tag and image number, and answers a view's questions about
 * them. Cell texts are not stored: each request goes to the text source with the row's tag and the
 * column, and a finished edit goes to the edit sink. Changes to rows and columns are wrapped in
 * Qt's begin and end calls or layout signals, so that attached views and their selection keep in
 * step. Positions shift as rows come, go or are sorted, while a tag stays with its row.
 */
#include "platform/qt/list_view_model.h"

#include <algorithm>

ListModel::ListModel(QObject* parent, TextSource texts, EditSink edits)
    : QAbstractTableModel(parent), texts_(std::move(texts)), edits_(std::move(edits)) {}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RowCount();
}

// The icon modes show column 0 even before any column is inserted.
int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : qMax(1, ColumnCount());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    // A row without a valid image number, such as -1, simply has no icon.
    if (!index.isValid() || index.row() >= RowCount())
        return QVariant();
    const Row& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return texts_(row.tag, index.column());
    case Qt::DecorationRole:
        if (index.column() == 0 && row.image >= 0 && row.image < static_cast<int>(icons_.size()))
            return icons_[static_cast<size_t>(row.image)];
        return QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // True means the text was handed to the sink, not that the owner accepted it.
    if (!index.isValid() || index.column() != 0 || role != Qt::EditRole || !editable_)
        return false;
    // The owner may keep the text or drop it; the cell shows what it answers.
    edits_(Tag(index.row()), value.toString());
    // Makes the views ask for the text again. The list widget's sink only queues its message to
    // the owner, so RefreshTexts follows once the owner has answered.
    emit dataChanged(index, index);
    return true;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0)
        return QVariant();
    if (role == Qt::DisplayRole)
        return section < ColumnCount() ? titles_[static_cast<size_t>(section)] : QString();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (editable_ && index.column() == 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ListModel::InsertColumn(int column, const QString& title) {
    if (column < 0)
        return false;
    // A position past the end appends: with 3 columns, 7 becomes 3.
    int at = qMin(column, ColumnCount());
    // Views already count one column here, so announcing an insertion would make them count two.
    if (ColumnCount() == 0) {
        // Column 0 already stood in for the columns to come: it gets its title.
        titles_.push_back(title);
        emit headerDataChanged(Qt::Horizontal, 0, 0);
        return true;
    }
    beginInsertColumns(QModelIndex(), at, at);
    titles_.insert(titles_.begin() + at, title);
    endInsertColumns();
    return true;
}

int ListModel::InsertRow(int position, long tag, int image) {
    if (position < 0)
        return -1;
    int at = qMin(position, RowCount());
    beginInsertRows(QModelIndex(), at, at);
    rows_.insert(rows_.begin() + at, Row{tag, image});
    endInsertRows();
    return at;
}

bool ListModel::RemoveRow(int position) {
    // Also turns away the -1 that FindTag gives for an unknown tag.
    if (position < 0 || position >= RowCount())
        return false;
    beginRemoveRows(QModelIndex(), position, position);
    rows_.erase(rows_.begin() + position);
    endRemoveRows();
    return true;
}

void ListModel::RemoveAll() {
    if (rows_.empty())
        return;
    // Qt takes the last row as inclusive, so an empty list, which would give 0 to -1, has to
    // return earlier.
    beginRemoveRows(QModelIndex(), 0, RowCount() - 1);
    rows_.clear();
    endRemoveRows();
}

long ListModel::Tag(int position) const {
    if (position < 0 || position >= RowCount())
        return -1;
    return rows_[static_cast<size_t>(position)].tag;
}

// Searches from the top; if rows share a tag, the first one is found.
int ListModel::FindTag(long tag) const {
    for (int i = 0; i < RowCount(); ++i) {
        if (rows_[static_cast<size_t>(i)].tag == tag)
            return i;
    }
    return -1;
}

void ListModel::Sort(ListCompare compare, long column) {
    if (compare == nullptr)
        return;
    // Must be sent before the rows move, so that views can save their state as persistent indexes,
    // which are remapped below.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Sort positions, then move the persistent indexes with their rows.
    std::vector<int> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // A negative answer puts the first tag ahead. Ties keep their present order, so sorting by one
    // column and then another leaves the first order within equal rows. The comparison must be
    // consistent, as std::stable_sort requires.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compare(rows_[static_cast<size_t>(a)].tag, rows_[static_cast<size_t>(b)].tag,
                       column) < 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newPosition(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(rows_[static_cast<size_t>(order[i])]);
        // The inverse of `order`: tags 30, 10, 20 sorted ascending give `order` 1, 2, 0 and
        // `newPosition` 2, 0, 1, so old row 0 moves to row 2.
        newPosition[static_cast<size_t>(order[i])] = static_cast<int>(i);
    }
    rows_ = std::move(sorted);
    QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from)
        to.append(index(newPosition[static_cast<size_t>(old.row())], old.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListModel::SetIcons(std::vector<QIcon> icons) {
    icons_ = std::move(icons);
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(RowCount() - 1, 0), {Qt::DecorationRole});
}

void ListModel::RefreshTexts() {
    // columnCount() is at least 1, so the last index is valid even before a column is inserted;
    // ColumnCount() could give column -1.
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(RowCount() - 1, columnCount() - 1));
}
