// Private to the platform layer: how its handles map onto Qt, and the text
// conversions every service shares.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "platform/window.h"

struct InstanceRec {
    const ProgramResources* resources;
};

// A Window is a number that a widget gets when it is first handed out and
// keeps while it lives; no other widget ever gets it. The handle of a widget
// that is gone finds none, wherever a new widget stands in memory.
QWidget* AsWidget(Window window); // null for none, or one that is gone
Window AsWindow(QWidget* widget);

// The program's 8-bit text shown as UTF-8 where it is valid UTF-8, else as Latin-1.
QString TextFromBytes(const char* bytes, int length = -1);
QByteArray BytesFromText(const QString& text);
// Copies into buf of `size` bytes (terminator counted), cut so that no UTF-8
// character is split when the bytes are valid UTF-8. Returns the length copied.
int CopyBytesCut(const QByteArray& bytes, char* buf, int size);

// The fixed pixel sizes of the programs' layouts (20-pixel bars, column
// widths) were drawn for lines of text this tall; a larger font outgrows them,
// and the controls then make room for their texts.
constexpr int kFixedSizesLineHeight = 14;
inline bool OutgrowsFixedSizes(const QWidget* widget) {
    return widget->fontMetrics().height() > kFixedSizesLineHeight;
}

// Handler, control number and instance carried by a widget.
void SetWidgetProc(QWidget* widget, MessageProc proc);
MessageProc WidgetProc(QWidget* widget);
long SendToWidget(QWidget* widget, const Message& message); // 0 when it has no handler
void SetWidgetControlId(QWidget* widget, int id);
int WidgetControlId(QWidget* widget); // -1 when it has none
void SetWidgetInstance(QWidget* widget, Instance instance);
Instance WidgetInstance(QWidget* widget); // searched up through the parents

// Places a dialog that is about to show centred over its owner's window,
// moved as little as it takes to stand whole on the screen, its title bar
// included (the desktop's decorations taken to be the owner's).
void CentreOverOwner(QWidget* dialog);

// Whether a message loop of RunMessageLoop is running.
bool MessageLoopRunning();

// The nearest ancestor (or the widget itself) that has a handler.
QWidget* HandlerWidget(QWidget* widget);

// Images drawn from their SVG at `size` device-independent pixels, crisp at
// the screen's scale. Null when there is no such image.
QPixmap LoadImagePixmap(Instance instance, ResourceRef id, int size);
QPixmap LoadImagePixmap(Instance instance, ResourceRef id, int width, int height);
// An SVG file of the compiled-in resources drawn the same way.
QPixmap RenderSvgPixmap(const QString& path, int width, int height);
QIcon LoadImageIcon(Instance instance, ResourceRef id);

class QKeySequence;
// The keys of a shortcut table entry, read in the toolkit's portable names.
QKeySequence ShortcutKeys(const ShortcutEntry& entry);
