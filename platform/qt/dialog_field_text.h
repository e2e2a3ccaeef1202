// Private to the platform layer: the bytes a program put into a field, kept
// so that a field the user did not change gives them back exactly, whatever
// their encoding.
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// The text a control shows: an edit field's, a drop-down's field, a static's
// or a button's. Empty for other controls.
QString ShownControlText(QWidget* control);

// Shows `bytes` in the control and remembers them with the text shown.
void ShowControlBytes(QWidget* control, const QByteArray& bytes);

// The remembered bytes while the control still shows what they were shown
// as; otherwise the shown text as UTF-8 (for a drop-down, the bytes of an
// entry whose text the field shows).
QByteArray ControlBytes(QWidget* control);
// Whether `shown` is what the program last put into the control.
bool IsShownBytesText(QWidget* control, const QString& shown);
// The bytes the control would give back if it showed `shown`.
QByteArray ControlBytesFor(QWidget* control, const QString& shown);

// Bytes of list entries travel with the entry itself.
QByteArray ListEntryBytes(QWidget* list, int index);

class QLineEdit;
// `edit` (the field of `control`) keeps one line: a line break typed or
// pasted becomes a blank. Typing and pasting stop at `bytes` bytes of what
// the control gives back (-1: no limit), never splitting a character.
void LimitFieldBytes(QWidget* control, QLineEdit* edit, int bytes);
