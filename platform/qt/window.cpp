// Top-level windows: the frame with its menu bar and client area, the
// messages their handlers hear, and the calls that place and name windows.
#include "platform/qt/top_window.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include "platform/controls.h"
#include "platform/qt/list_view_widget.h"
#include "platform/qt/menu_support.h"
#include "platform/qt/qt_support.h"
#include "platform/qt/window_class.h"

namespace {

const char* const kDockProperty = "platformDockEdge";
const char* const kTitleBytesProperty = "platformTitleBytes";

QSize DefaultFrameSize() {
    QSize size(640, 480);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QSize available = screen->availableSize();
        size = size.boundedTo(available * 9 / 10);
    }
    return size;
}

// A window's size in pixels was chosen for the default font; a larger font
// makes it larger in proportion, as far as the screen allows, so that its
// texts keep their room.
QSize FontScaledSize(const QWidget* frame, QSize size) {
    if (!OutgrowsFixedSizes(frame))
        return size;
    const double scale = double(frame->fontMetrics().height()) / kFixedSizesLineHeight;
    QSize scaled(qRound(size.width() * scale), qRound(size.height() * scale));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        scaled = scaled.boundedTo(screen->availableSize() * 9 / 10).expandedTo(size);
    return scaled;
}

void SendSimple(QWidget* widget, MessageKind kind) {
    Message message{kind};
    SendToWidget(widget, message);
}

// The keys of the shortcut table give their commands while the window is
// active and no menu is open, whatever the state of the menu items: a
// shortcut of the window, not of the items, which Qt would not fire while
// they are grayed.
void AddWindowShortcuts(TopFrame* frame, Instance resources) {
    const ProgramResources* table = InstanceResources(resources);
    if (table == nullptr)
        return;
    for (const ShortcutEntry& entry : table->shortcuts) {
        QKeySequence keys = ShortcutKeys(entry);
        if (keys.isEmpty() || entry.command == 0)
            continue;
        auto* shortcut = new QShortcut(keys, frame);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        const int command = entry.command;
        QObject::connect(shortcut, &QShortcut::activated, frame, [frame, command] {
            if (frame->destroying)
                return;
            Message message{MessageKind::Command};
            message.id = command;
            message.code = kCodeShortcut;
            SendToWidget(frame, message);
        });
    }
}

} // namespace

// --- Frame and client area --------------------------------------------------

ClientArea::ClientArea(QWidget* frame) : QWidget(frame) {}

void ClientArea::DockBars() {
    for (QObject* object : children()) {
        auto* bar = qobject_cast<QWidget*>(object);
        if (bar != nullptr && !bar->isWindow())
            DockBar(bar, width());
    }
}

void ClientArea::DockBar(QWidget* bar, int barWidth) {
    DockEdge edge = WidgetDockEdge(bar);
    if (edge == DockEdge::Top) {
        bar->setGeometry(0, 0, barWidth, qMin(bar->height(), kToolbarBandHeight));
        bar->raise();
    } else if (edge == DockEdge::Bottom) {
        bar->setGeometry(0, height() - bar->height(), barWidth, bar->height());
        bar->raise();
    }
}

void ClientArea::SetBackground(QColor colour) {
    background_ = colour;
    update();
}

void ClientArea::paintEvent(QPaintEvent* event) {
    if (background_.isValid())
        QPainter(this).fillRect(event->rect(), background_);
}

void ClientArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    DockBars();
    auto* frame = static_cast<TopFrame*>(parentWidget());
    if (frame->created && !frame->destroying) {
        Message message{MessageKind::Resize};
        message.width = width();
        message.height = height();
        SendToWidget(frame, message);
    }
}

TopFrame::TopFrame(QWidget* owner, QMenuBar* menuBar)
    : QWidget(owner, Qt::Window), menuBar_(menuBar), client_(new ClientArea(this)) {
    if (menuBar_ != nullptr) {
        menuBar_->setParent(this);
        menuBar_->setNativeMenuBar(false);
    }
}

int TopFrame::MenuBarHeight(int forWidth) const {
    if (menuBar_ == nullptr)
        return 0;
    int h = menuBar_->heightForWidth(forWidth);
    return h > 0 ? h : menuBar_->sizeHint().height();
}

void TopFrame::LayOut() {
    int menuHeight = MenuBarHeight(width());
    if (menuBar_ != nullptr)
        menuBar_->setGeometry(0, 0, width(), menuHeight);
    client_->setGeometry(0, menuHeight, width(), qMax(0, height() - menuHeight));
}

QMargins TopFrame::Decorations() const {
    QWindow* handle = windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

void TopFrame::SetOuterSize(QSize outer) {
    outer_ = outer;
    decorations_ = Decorations();
    resize(qMax(0, outer.width() - decorations_.left() - decorations_.right()),
           qMax(0, outer.height() - decorations_.top() - decorations_.bottom()));
    LayOut();
}

// A window manager tells its decorations only once the window is mapped.
void TopFrame::FollowDecorations() {
    if (outer_.isValid() && Decorations() != decorations_)
        SetOuterSize(outer_);
}

void TopFrame::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FollowDecorations();
}

void TopFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FollowDecorations();
    // A window takes the keyboard when it first opens, also where no window
    // manager would give it the keyboard.
    if (!shownBefore_) {
        shownBefore_ = true;
        activateWindow();
    }
}

void TopFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void TopFrame::closeEvent(QCloseEvent* event) {
    // The handler decides; its default processing destroys the window.
    event->ignore();
    if (!destroying)
        SendSimple(this, MessageKind::Close);
}

TopFrame* AsTopFrame(QWidget* widget) {
    return dynamic_cast<TopFrame*>(widget);
}

QWidget* ChildHost(QWidget* parent) {
    if (TopFrame* frame = AsTopFrame(parent))
        return frame->Client();
    return parent;
}

QWidget* OwnerWindow(QWidget* child) {
    if (child == nullptr)
        return nullptr;
    QWidget* parent = child->parentWidget();
    if (auto* client = dynamic_cast<ClientArea*>(parent))
        return client->parentWidget();
    return parent;
}

void SetDockEdge(QWidget* bar, DockEdge edge) {
    bar->setProperty(kDockProperty, static_cast<int>(edge));
    if (auto* client = dynamic_cast<ClientArea*>(bar->parentWidget()))
        client->DockBars();
}

DockEdge WidgetDockEdge(QWidget* widget) {
    QVariant value = widget->property(kDockProperty);
    return value.isValid() ? static_cast<DockEdge>(value.toInt()) : DockEdge::None;
}

long NotifyOwner(QWidget* control, Notification& notification) {
    QWidget* owner = OwnerWindow(control);
    if (owner == nullptr)
        return 0;
    // A top-level window that has been destroyed has no handler any more.
    QWidget* handler = AsTopFrame(owner) != nullptr ? owner : HandlerWidget(owner);
    Message message{MessageKind::Notify};
    message.notify = &notification;
    message.target = AsWindow(control);
    return SendToWidget(handler, message);
}

// --- Creating and destroying ------------------------------------------------

Window CreateTopWindow(const char* className, const char* title, int x, int y, int width,
                       int height, Window parent, Instance instance) {
    const WindowClass* windowClass = FindWindowClass(className);
    if (windowClass == nullptr)
        return nullptr;
    Instance resources = windowClass->instance != nullptr ? windowClass->instance : instance;

    QMenuBar* menuBar = nullptr;
    if (windowClass->menu != nullptr) {
        const MenuDef* def = FindMenuDef(resources, windowClass->menu);
        if (def != nullptr)
            menuBar = CreateMenuBar(*def, resources);
    }
    auto* frame = new TopFrame(AsWidget(parent), menuBar);
    SetWidgetProc(frame, windowClass->proc);
    SetWidgetInstance(frame, instance != nullptr ? instance : resources);
    SetWindowTitle(AsWindow(frame), title);
    QIcon icon = LoadImageIcon(resources, windowClass->icon);
    if (!icon.isNull())
        frame->setWindowIcon(icon);

    ClientArea* client = frame->Client();
    client->SetBackground(QColor::fromRgb(windowClass->background & 0xFFFFFFu));
    client->setCursor(Qt::ArrowCursor);

    // The outer place and size include the desktop's decorations.
    frame->winId();
    if (x != kDefaultPlace && y != kDefaultPlace)
        frame->move(x, y);
    if (width != kDefaultPlace && height != kDefaultPlace)
        frame->SetOuterSize(FontScaledSize(frame, QSize(qMax(0, width), qMax(0, height))));
    else
        frame->resize(DefaultFrameSize());
    frame->LayOut();

    if (menuBar != nullptr) {
        QObject::connect(menuBar, &QMenuBar::triggered, frame, [frame](QAction* action) {
            int command = MenuActionCommand(action);
            if (command == 0 || frame->destroying)
                return;
            Message message{MessageKind::Command};
            message.id = command;
            message.code = kCodeClicked;
            SendToWidget(frame, message);
        });
    }
    AddWindowShortcuts(frame, resources);
    InstallContextMenuRouter();

    Message create{MessageKind::Create};
    long result = SendToWidget(frame, create);
    if (result == -1) {
        DestroyWindow(AsWindow(frame));
        return nullptr;
    }
    frame->created = true;
    return AsWindow(frame);
}

void DestroyWindow(Window window) {
    QWidget* widget = AsWidget(window); // null too for a window that is gone
    if (widget == nullptr)
        return;
    if (TopFrame* frame = AsTopFrame(widget)) {
        if (frame->destroying)
            return;
        frame->destroying = true;
        SendSimple(frame, MessageKind::Destroy);
        SetWidgetProc(frame, nullptr);
    }
    widget->hide();
    // Deleted once control is back in the event loop: the handler that asked
    // for it may still be running inside one of the window's own events.
    widget->deleteLater();
}

long DefaultWindowProc(Window window, const Message& message) {
    if (message.kind == MessageKind::Close)
        DestroyWindow(window);
    return 0;
}

void StartWindowTimer(Window window, int id, int milliseconds) {
    QWidget* widget = AsWidget(window);
    if (widget == nullptr)
        return;
    // The widget as the context: a timer of a window that is gone never fires.
    QTimer::singleShot(qMax(0, milliseconds), widget, [widget, id] {
        Message message{MessageKind::Timer};
        message.id = id;
        SendToWidget(widget, message);
    });
}

// --- Showing and painting ---------------------------------------------------

void ShowWindow(Window window, ShowState show) {
    QWidget* widget = AsWidget(window);
    if (widget == nullptr)
        return;
    if (!widget->isWindow()) {
        widget->setVisible(show != ShowState::Hidden);
        return;
    }
    switch (show) {
    case ShowState::Default:
        widget->show();
        break;
    case ShowState::Normal:
        widget->showNormal();
        break;
    case ShowState::Minimized:
        widget->showMinimized();
        break;
    case ShowState::Maximized:
        widget->showMaximized();
        break;
    case ShowState::Hidden:
        widget->hide();
        break;
    }
}

void PaintWindowNow(Window window) {
    if (QWidget* widget = AsWidget(window))
        widget->repaint();
}

void RepaintWindow(Window window) {
    QWidget* widget = AsWidget(window);
    if (widget == nullptr)
        return;
    // Views ask their texts afresh: nothing they showed is kept.
    RefreshListViewTexts(widget);
    for (QWidget* child : widget->findChildren<QWidget*>())
        RefreshListViewTexts(child);
    for (auto* view : widget->findChildren<QAbstractItemView*>())
        view->viewport()->update();
    widget->update();
}

// --- Titles, sizes and relations --------------------------------------------

void SetWindowTitle(Window window, const char* title) {
    QWidget* widget = AsWidget(window);
    if (widget == nullptr)
        return;
    QByteArray bytes(title != nullptr ? title : "");
    widget->setProperty(kTitleBytesProperty, bytes);
    widget->setWindowTitle(TextFromBytes(bytes.constData(), static_cast<int>(bytes.size())));
}

int GetWindowTitle(Window window, char* buf, int size) {
    QWidget* widget = AsWidget(window);
    if (widget == nullptr)
        return CopyBytesCut(QByteArray(), buf, size);
    // The bytes the program gave, as long as the title still shows them.
    QByteArray bytes = widget->property(kTitleBytesProperty).toByteArray();
    if (TextFromBytes(bytes.constData(), static_cast<int>(bytes.size())) != widget->windowTitle())
        bytes = BytesFromText(widget->windowTitle());
    return CopyBytesCut(bytes, buf, size);
}

void GetClientSize(Window window, int* width, int* height) {
    QWidget* widget = AsWidget(window);
    QSize size;
    if (widget != nullptr)
        size = ChildHost(widget)->size();
    if (width != nullptr)
        *width = size.width();
    if (height != nullptr)
        *height = size.height();
}

void SetClientSize(Window window, int width, int height) {
    QWidget* widget = AsWidget(window);
    if (TopFrame* frame = AsTopFrame(widget)) {
        frame->ForgetOuterSize();
        frame->resize(width, height + frame->MenuBarHeight(width));
        frame->LayOut();
    } else if (widget != nullptr) {
        widget->resize(width, height);
    }
}

Window GetParentWindow(Window window) {
    QWidget* widget = AsWidget(window);
    if (widget == nullptr)
        return nullptr;
    return AsWindow(widget->isWindow() ? widget->parentWidget() : OwnerWindow(widget));
}

int GetControlId(Window window) {
    return WidgetControlId(AsWidget(window));
}

Window FindChild(Window parent, int id) {
    QWidget* host = ChildHost(AsWidget(parent));
    if (host == nullptr)
        return nullptr;
    for (QObject* object : host->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && !child->isWindow() && WidgetControlId(child) == id)
            return AsWindow(child);
    }
    for (QWidget* child : host->findChildren<QWidget*>()) {
        if (!child->isWindow() && WidgetControlId(child) == id)
            return AsWindow(child);
    }
    return nullptr;
}

void FocusWindow(Window control) {
    if (QWidget* widget = AsWidget(control))
        widget->setFocus(Qt::OtherFocusReason);
}

void SetControlName(Window control, const char* name) {
    QWidget* widget = AsWidget(control);
    if (widget == nullptr)
        return;
    widget->setAccessibleName(TextFromBytes(name));
    // Both views of a list view carry its name.
    if (auto* list = dynamic_cast<ListViewWidget*>(widget))
        list->SetViewNames(widget->accessibleName());
}

Instance GetWindowInstance(Window window) {
    return WidgetInstance(AsWidget(window));
}

namespace {

// How much taller than asked the bars at the bottom of the batch stand: a
// bar keeps the height its text needs.
int BottomBarExcess(std::span<const ChildMove> moves) {
    int excess = 0;
    for (const ChildMove& move : moves) {
        QWidget* widget = AsWidget(move.window);
        if (widget != nullptr && WidgetDockEdge(widget) == DockEdge::Bottom)
            excess = qMax(excess, widget->height() - qMax(0, move.height));
    }
    return excess;
}

} // namespace

bool MoveChildren(std::span<const ChildMove> moves) {
    // The other children give up what a taller bar at the bottom takes, so
    // that they end where it begins.
    const int excess = BottomBarExcess(moves);
    for (const ChildMove& move : moves) {
        if (AsWidget(move.window) == nullptr)
            return false;
    }
    for (const ChildMove& move : moves) {
        QWidget* widget = AsWidget(move.window);
        int width = qMax(0, move.width);
        int height = qMax(0, move.height);
        if (WidgetDockEdge(widget) == DockEdge::None)
            height = qMax(0, height - excess);
        if (WidgetDockEdge(widget) != DockEdge::None) {
            // A bar keeps its edge and its height; only its width follows.
            if (auto* client = dynamic_cast<ClientArea*>(widget->parentWidget()))
                client->DockBar(widget, width);
            else
                widget->resize(width, widget->height());
        } else if (move.keepPlace) {
            widget->resize(width, height);
        } else {
            widget->setGeometry(move.x, move.y, width, height);
        }
    }
    return true;
}
