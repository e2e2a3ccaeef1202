// Private to the platform layer: a top-level window is a frame holding its
// class's menu bar and, below it, the client area where its children live.
#pragma once

#include <QColor>
#include <QWidget>

#include "platform/window.h"

class QMenuBar;

// Bars that keep themselves at an edge of their parent's client area.
enum class DockEdge { None, Top, Bottom };

class ClientArea : public QWidget {
  public:
    explicit ClientArea(QWidget* frame);

    // Puts the docked bars back at their edges, full width, above the views.
    void DockBars();
    void DockBar(QWidget* bar, int barWidth);
    // The window class's background. It fills the client area alone: the
    // children keep the palette's colours, so that their texts stay in the
    // colours they were chosen with.
    void SetBackground(QColor colour);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor background_;
};

class TopFrame : public QWidget {
  public:
    TopFrame(QWidget* owner, QMenuBar* menuBar);

    ClientArea* Client() const { return client_; }
    QMenuBar* MenuBar() const { return menuBar_; }

    // Menu bar across the top, the client area below it.
    void LayOut();
    // Sizes the window so that it measures `outer` with the desktop's
    // decorations, once they are known; again if they change.
    void SetOuterSize(QSize outer);
    void ForgetOuterSize() { outer_ = QSize(); }
    int MenuBarHeight(int forWidth) const;

    bool created = false;    // the handler has heard Create
    bool destroying = false; // the handler has heard Destroy

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QMargins Decorations() const;
    void FollowDecorations();

    QSize outer_;          // invalid: the size is the platform's default
    QMargins decorations_; // those the size was last fitted to
    QMenuBar* menuBar_;
    ClientArea* client_;
    bool shownBefore_ = false;
};

TopFrame* AsTopFrame(QWidget* widget); // null unless it is a top-level window

// Where the children of a window live: a top-level window's client area,
// otherwise the window itself.
QWidget* ChildHost(QWidget* parent);

// The window a child belongs to: a top-level window for its client area's
// children, otherwise the child's parent widget.
QWidget* OwnerWindow(QWidget* child);

void SetDockEdge(QWidget* bar, DockEdge edge);
DockEdge WidgetDockEdge(QWidget* widget);

// Sends a notification from a child control to the handler of the window it
// was made in; returns the handler's answer (0 when there is none).
long NotifyOwner(QWidget* control, Notification& notification);

// Installs the router that turns right clicks, the Menu key and Shift+F10
// over a top-level window into ContextMenu messages (once per application).
void InstallContextMenuRouter();
