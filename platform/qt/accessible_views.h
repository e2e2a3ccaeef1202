// Private to the platform layer: what screen readers are told about the
// stacks and the item lists of the platform's views, where the toolkit's own
// description would mislead.
#pragma once

class QAbstractItemView;
class QHeaderView;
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

// A header that the keyboard moves along is told to screen readers as the
// column header with the focus frame, by its title, and whether the rows are
// sorted by it.
void DescribeHeaderSections(QHeaderView* header);
int FramedSection(const QHeaderView* header); // -1 before the first
void SetFramedSection(QHeaderView* header, int section);
// Screen readers hear the framed column; and again once the rows are sorted.
void AnnounceFramedSection(QHeaderView* header);
void TellSortChanged(QHeaderView* header);
