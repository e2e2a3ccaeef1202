/*
 * Maps opaque window handles onto Qt widgets and gathers the helpers built on that mapping.
 * AsWindow numbers a widget on first use and AsWidget turns the number back into the widget,
 * through one shared table that empties itself as widgets are destroyed. Handler, control number,
 * instance and handle all travel as dynamic properties on the widget, so lookups can climb the
 * parent chain without a widget class of their own. The remaining helpers convert text between
 * 8-bit and Qt strings, render SVG images at the screen's scale, and place dialogs. None of it
 * takes a lock, so the table and counter rely on use from one thread.
 */
#include "platform/qt/qt_support.h"

#include "platform/qt/svg_icon.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStringDecoder>
#include <QSvgRenderer>
#include <QVariant>

#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

const char* const kProcProperty = "platformProc";
const char* const kIdProperty = "platformControlId";
const char* const kInstanceProperty = "platformInstance";
const char* const kHandleProperty = "platformWindowHandle";

// The widgets handed out, by their handles. Never freed, so that widgets
// destroyed at exit still find it.
std::unordered_map<quintptr, QPointer<QWidget>>& HandedOut() {
    static auto* widgets = new std::unordered_map<quintptr, QPointer<QWidget>>;
    return *widgets;
}
// Incremented before use, so the first handle is 1 and 0 stays free to mean no window. Numbers are
// not reused after a widget dies.
quintptr lastHandle = 0;

bool IsValidUtf8(const char* bytes, int length) {
    // Stateless makes a sequence cut off at the end count as an error; otherwise the decoder would
    // hold it back and wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy: only turning its result into a string runs it.
    const QString decoded = decoder.decode(QByteArrayView(bytes, length));
    (void)decoded;
    return !decoder.hasError();
}

} // namespace

QWidget* AsWidget(Window window) {
    if (window == nullptr)
        return nullptr;
    auto found = HandedOut().find(reinterpret_cast<quintptr>(window));
    // The QPointer reads as null once its widget is gone, so a table entry that still exists
    // cannot yield a dangling pointer.
    return found != HandedOut().end() ? found->second.data() : nullptr;
}

Window AsWindow(QWidget* widget) {
    if (widget == nullptr)
        return nullptr;
    const QVariant given = widget->property(kHandleProperty);
    // A widget numbered earlier returns the same handle, so handles can be compared for equality.
    if (given.isValid())
        return reinterpret_cast<Window>(given.value<quintptr>());
    const quintptr handle = ++lastHandle;
    widget->setProperty(kHandleProperty, QVariant::fromValue(handle));
    HandedOut().emplace(handle, widget);
    // Captures the number, not the widget, because destroyed is emitted while the widget is
    // already being torn down.
    QObject::connect(widget, &QObject::destroyed, [handle] { HandedOut().erase(handle); });
    return reinterpret_cast<Window>(handle);
}

QString TextFromBytes(const char* bytes, int length) {
    if (bytes == nullptr)
        return QString();
    // A negative length asks for the text up to its terminator; with a length given, the bytes
    // need no terminator.
    if (length < 0)
        length = static_cast<int>(std::strlen(bytes));
    if (IsValidUtf8(bytes, length))
        return QString::fromUtf8(bytes, length);
    // Latin-1 gives every byte a character, so this fallback cannot fail.
    return QString::fromLatin1(bytes, length);
}

QByteArray BytesFromText(const QString& text) {
    return text.toUtf8();
}

int CopyBytesCut(const QByteArray& bytes, char* buf, int size) {
    if (buf == nullptr || size <= 0)
        return 0;
    int length = static_cast<int>(bytes.size());
    // One byte is kept for the terminator. With size 4 and the bytes 61 62 C3 A9, length becomes
    // 3; the byte there, A9, is a continuation, so length steps back to 2 and only 61 62 are
    // copied.
    if (length > size - 1) {
        length = size - 1;
        // The whole text is tested, not the cut part. In text that is not UTF-8 a byte from 80 to
        // BF is a character of its own, and stepping back would drop characters needlessly.
        if (IsValidUtf8(bytes.constData(), static_cast<int>(bytes.size()))) {
            // Step back over continuation bytes to the start of the cut character.
            while (length > 0 && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
                --length;
        }
    }
    std::memcpy(buf, bytes.constData(), static_cast<size_t>(length));
    buf[length] = '\0';
    return length;
}

void SetWidgetProc(QWidget* widget, MessageProc proc) {
    // The function pointer is stored as an integer, which QVariant carries without a registered
    // type. WidgetProc must read it back as the same type.
    widget->setProperty(kProcProperty, QVariant::fromValue(reinterpret_cast<quintptr>(proc)));
}

MessageProc WidgetProc(QWidget* widget) {
    if (widget == nullptr)
        return nullptr;
    QVariant value = widget->property(kProcProperty);
    if (!value.isValid())
        return nullptr;
    return reinterpret_cast<MessageProc>(value.value<quintptr>());
}

long SendToWidget(QWidget* widget, const Message& message) {
    MessageProc proc = WidgetProc(widget);
    // A null widget has no handler and so gives 0 as well. AsWindow numbers the widget here if
    // nothing has asked for its handle before.
    return proc != nullptr ? proc(AsWindow(widget), message) : 0;
}

void SetWidgetControlId(QWidget* widget, int id) {
    widget->setProperty(kIdProperty, id);
}

int WidgetControlId(QWidget* widget) {
    if (widget == nullptr)
        return -1;
    QVariant value = widget->property(kIdProperty);
    return value.isValid() ? value.toInt() : -1;
}

void SetWidgetInstance(QWidget* widget, Instance instance) {
    widget->setProperty(kInstanceProperty,
                        QVariant::fromValue(reinterpret_cast<quintptr>(instance)));
}

Instance WidgetInstance(QWidget* widget) {
    // The nearest instance wins. A null instance that was set explicitly is still a valid
    // property, so it ends the search with null.
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        QVariant value = w->property(kInstanceProperty);
        if (value.isValid())
            return reinterpret_cast<Instance>(value.value<quintptr>());
    }
    return nullptr;
}

QWidget* HandlerWidget(QWidget* widget) {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        // Tests the handler's value, not the property's presence, so a widget whose handler was
        // set to null is passed over and the search goes on.
        if (WidgetProc(w) != nullptr)
            return w;
    }
    return nullptr;
}

QPixmap LoadImagePixmap(Instance instance, ResourceRef id, int size) {
    return LoadImagePixmap(instance, id, size, size);
}

QPixmap LoadImagePixmap(Instance instance, ResourceRef id, int width, int height) {
    const ImageDef* def = FindImageDef(instance, id);
    if (def == nullptr)
        return QPixmap();
    return RenderSvgPixmap(QString::fromUtf8(def->path), width, height);
}

QPixmap RenderSvgPixmap(const QString& path, int width, int height) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QPixmap();
    qreal scale = 1.0;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        scale = screen->devicePixelRatio();
    // The pixmap is made in real pixels: 16 by 16 at scale 1.25 becomes 20 by 20.
    QPixmap pixmap(QSize(width, height) * scale);
    pixmap.fill(Qt::transparent);
    {
        // Drawn while the pixmap's ratio is still 1, so the image fills all its real pixels. The
        // block ends the painter before the ratio is changed.
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

QIcon LoadImageIcon(Instance instance, ResourceRef id) {
    const ImageDef* def = FindImageDef(instance, id);
    // The file is checked here because LazySvgIcon does not open it; without the check a missing
    // file would give an icon that claims to be there but draws nothing.
    if (def == nullptr || !QFile::exists(QString::fromUtf8(def->path)))
        return QIcon();
    // Parsed once, when the desktop first asks for it, and drawn at the sizes
    // a desktop shows a window's icon at.
    return LazySvgIcon({SvgIconSource{QString::fromUtf8(def->path)}},
                       {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)});
}

QKeySequence ShortcutKeys(const ShortcutEntry& entry) {
    return QKeySequence::fromString(QString::fromLatin1(entry.keys), QKeySequence::PortableText);
}

void CentreOverOwner(QWidget* dialog) {
    QWidget* owner = dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
    QScreen* screen = owner != nullptr ? owner->screen() : dialog->screen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    QMargins frame;
    // Only a visible owner is measured; otherwise the margins stay zero and the dialog is placed
    // as if it had no frame.
    if (owner != nullptr && owner->isVisible()) {
        const QRect outer = owner->frameGeometry();
        const QRect inner = owner->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    QRect box(QPoint(0, 0), dialog->size());
    box.moveCenter(owner != nullptr ? owner->geometry().center() : area.center());
    QRect outer = box.marginsAdded(frame);
    // The right and bottom edges first, so that a dialog larger than the
    // screen keeps its title bar on it.
    if (outer.right() > area.right())
        outer.moveRight(area.right());
    // On a screen whose bottom is 599, a frame 700 tall is pulled up to a top of -100 here, and
    // the last check then moves it down to 0.
    if (outer.bottom() > area.bottom())
        outer.moveBottom(area.bottom());
    if (outer.left() < area.left())
        outer.moveLeft(area.left());
    if (outer.top() < area.top())
        outer.moveTop(area.top());
    // Placed by its inside, which the desktop keeps where it is asked to
    // be, framed or not yet.
    dialog->setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), dialog->size()));
}
