// Context menus: a right click anywhere over a top-level window's client
// area, the Menu key and Shift+F10 reach the window's handler as a
// ContextMenu message naming the control under the pointer (or with the
// focus) and a screen position.
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

#include "platform/qt/qt_support.h"
#include "platform/qt/top_window.h"

namespace {

struct Route {
    TopFrame* frame = nullptr;
    QWidget* target = nullptr; // a child control, or the frame for its client area
};

// The control a widget belongs to: the ancestor that is a child of a client
// area. Widgets of other windows (dialogs, popups) and the menu bar have none.
Route RouteOf(QWidget* widget) {
    QWidget* child = nullptr;
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* client = dynamic_cast<ClientArea*>(w)) {
            auto* frame = static_cast<TopFrame*>(client->parentWidget());
            if (frame->destroying)
                return Route{};
            return Route{frame, child != nullptr ? child : frame};
        }
        if (w->isWindow())
            return Route{};
        child = w;
    }
    return Route{};
}

// An in-place editor keeps its own menu (cut, copy, paste).
bool IsItemEditor(QWidget* widget) {
    if (qobject_cast<QLineEdit*>(widget) == nullptr)
        return false;
    for (QWidget* w = widget->parentWidget(); w != nullptr && !w->isWindow();
         w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(w) != nullptr)
            return true;
    }
    return false;
}

// From the keyboard: the focused view's current item, else the control's
// top-left corner.
QPoint KeyboardPosition(QWidget* focus, const Route& route) {
    QWidget* control = route.target == route.frame ? route.frame->Client() : route.target;
    for (QWidget* w = focus; w != nullptr && w != control->parentWidget(); w = w->parentWidget()) {
        auto* view = qobject_cast<QAbstractItemView*>(w);
        if (view == nullptr)
            continue;
        QModelIndex current = view->currentIndex();
        if (!current.isValid())
            break;
        QRect item = view->visualRect(current).intersected(view->viewport()->rect());
        if (item.isEmpty())
            break;
        return view->viewport()->mapToGlobal(item.center());
    }
    return control->mapToGlobal(QPoint(0, 0));
}

void Deliver(const Route& route, QPoint screen) {
    Message message{MessageKind::ContextMenu};
    message.target = AsWindow(route.target);
    message.x = screen.x();
    message.y = screen.y();
    QPointer<TopFrame> frame = route.frame;
    SendToWidget(frame, message);
}

bool IsMenuKey(const QKeyEvent* key) {
    if (key->key() == Qt::Key_Menu)
        return true;
    return key->key() == Qt::Key_F10 && (key->modifiers() & Qt::ShiftModifier) != 0;
}

class ContextMenuRouter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ContextMenu:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
            break;
        default:
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || IsItemEditor(widget))
            return false;
        Route route = RouteOf(widget);
        if (route.frame == nullptr)
            return false;
        switch (event->type()) {
        case QEvent::ContextMenu: {
            auto* menu = static_cast<QContextMenuEvent*>(event);
            // Those of the keyboard are made from the key itself, below.
            if (menu->reason() == QContextMenuEvent::Mouse) {
                rightPressPending_ = false;
                Deliver(route, menu->globalPos());
            }
            return true;
        }
        case QEvent::MouseButtonPress:
            // The press goes on to the control (it selects the row under it);
            // the menu follows with the toolkit's context-menu event, or
            // with the release when no such event comes.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                rightPressPending_ = true;
            return false;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton && rightPressPending_) {
                rightPressPending_ = false;
                Deliver(route, mouse->globalPosition().toPoint());
            }
            return false;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!IsMenuKey(key))
                return false;
            Deliver(route, KeyboardPosition(widget, route));
            return true;
        }
        default:
            return false;
        }
    }

  private:
    bool rightPressPending_ = false;
};

QPointer<ContextMenuRouter> router;

} // namespace

void InstallContextMenuRouter() {
    if (router != nullptr || QCoreApplication::instance() == nullptr)
        return;
    router = new ContextMenuRouter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(router);
}
