// Private to the platform layer: what screen readers are told about the
// stacks and the item lists of the platform's views, where the toolkit's own
// description would mislead.
#pragma once

class QAbstractItemView;
class QListView;
class QModelIndex;
class QTreeView;

// Installs the descriptions once; later calls do nothing.
void InstallAccessibleViews();

// The list is told to screen readers as one item per row, named by the row's
// first column, with the other columns as its description.
void DescribeRowsAsItems(QListView* list);

// The child of a view's description that stands for an item, -1 for none.
int ItemChild(QAbstractItemView* view, const QModelIndex& index);

// Tells screen readers that a tree item was opened or closed.
void AnnounceExpansion(QTreeView* tree, const QModelIndex& index);
