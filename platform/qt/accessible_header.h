// Private to the platform layer: a header whose columns the keyboard moves
// along, as screen readers hear it.
#pragma once

class QAccessibleInterface;
class QHeaderView;

// A header that the keyboard moves along is told to screen readers as the
// column header with the focus frame, by its title, and whether the rows are
// sorted by it.
void DescribeHeaderSections(QHeaderView* header);
int FramedSection(const QHeaderView* header); // -1 before the first
void SetFramedSection(QHeaderView* header, int section);
// Screen readers hear the framed column; and again once the rows are sorted.
void AnnounceFramedSection(QHeaderView* header);
void TellSortChanged(QHeaderView* header);

// The description of a header marked by DescribeHeaderSections, null for
// any other.
QAccessibleInterface* DescribeHeader(QHeaderView* header);
