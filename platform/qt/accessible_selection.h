// Private to the platform layer: the choice in a list view as screen readers
// read and change it, child by child of the list's description.
#pragma once

class QAbstractItemView;
class QAccessibleInterface;

// The list view that `described` describes; null for anything else.
QAbstractItemView* ListDescribedBy(QAccessibleInterface* described);

// The children of the list's description that stand for chosen items, in
// order: how many, and the child that is the n-th of them (-1 for none).
int ChosenChildCount(QAbstractItemView* list);
int ChosenChild(QAbstractItemView* list, int n);
bool IsChildChosen(QAbstractItemView* list, int child);

// Changes of the choice, as far as the list's own rules allow them: a list
// of one choice at a time chooses the child in place of the chosen one and
// cannot choose all. Each answers whether the choice is as asked.
bool ChooseChild(QAbstractItemView* list, int child);
bool UnchooseChild(QAbstractItemView* list, int child);
bool ChooseAllChildren(QAbstractItemView* list);
bool UnchooseAllChildren(QAbstractItemView* list);
