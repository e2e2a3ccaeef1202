// Private to the platform layer: what screen readers are told about the
// stacks and the item lists of the platform's views, where the toolkit's own
// description would mislead.
#pragma once

class QListView;

// Installs the descriptions once; later calls do nothing.
void InstallAccessibleViews();

// The list is told to screen readers as one item per row, named by the row's
// first column, with the other columns as its description.
void DescribeRowsAsItems(QListView* list);
