// The toolbar: buttons with images and command numbers, kept at the top of
// its parent's client area; tooltips ask the parent's handler for their text.
#include <QAction>
#include <QHelpEvent>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <vector>

#include "platform/controls.h"
#include "platform/qt/qt_support.h"
#include "platform/qt/standard_images.h"
#include "platform/qt/top_window.h"

namespace {

// Set on both the action and its button widget: the action's copy serves lookups by command, the
// widget's copy serves tooltips.
const char* const kButtonCommandProperty = "platformButtonCommand";

// Turns clicks into Command messages for the owner's handler, and tooltip events into
// notifications whose answer supplies the text.
class ToolbarWidget : public QToolBar {
  public:
    ToolbarWidget(QWidget* parent, bool tooltips) : QToolBar(parent), tooltips_(tooltips) {
        setMovable(false);
        setFloatable(false);
        setIconSize(QSize(16, 16));
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        setContentsMargins(0, 0, 0, 0);
        setAutoFillBackground(true); // the palette's, not the window's
        // Capped at the band's height. AddButton computes it again, since the size hint can change
        // with each entry.
        setFixedHeight(qMin(sizeHint().height(), kToolbarBandHeight));
        // Out of the Tab chain: every command of the bar has a key.
        setFocusPolicy(Qt::NoFocus);
        // Covers the buttons QToolBar makes for itself; those added later are handled in
        // AddButton.
        for (auto* button : findChildren<QToolButton*>())
            button->setFocusPolicy(Qt::NoFocus);
    }

    // ToolButton::image is an index into this list, so images must be added before the buttons
    // that use them.
    std::vector<QIcon> images;
    int entries = 0; // buttons and separators

    void AddButton(const ToolButton& button) {
        ++entries;
        // Command 0 also makes a separator, so no real button carries 0.
        if (button.separator || button.command == 0) {
            addSeparator();
            return;
        }
        QIcon icon;
        // An index outside the list gives a button without an icon instead of failing.
        if (button.image >= 0 && button.image < static_cast<int>(images.size()))
            icon = images[static_cast<size_t>(button.image)];
        QAction* action = addAction(icon, QString());
        action->setProperty(kButtonCommandProperty, button.command);
        action->setEnabled(button.enabled);
        // A screen reader names the button by its tooltip, asked once here.
        if (tooltips_)
            action->setText(AskTooltipText(button.command));
        const int command = button.command;
        // The command is captured by value because the caller's ToolButton may be gone by the time
        // of a click. The owner is looked up at each click, not fixed here.
        connect(action, &QAction::triggered, this, [this, command] {
            Message message{MessageKind::Command};
            message.id = command;
            message.code = kCodeClicked;
            SendToWidget(OwnerHandler(), message);
        });
        if (QWidget* widget = widgetForAction(action)) {
            widget->setProperty(kButtonCommandProperty, command);
            // Tooltip events arrive at the button, not at the bar, so the bar has to watch each
            // button.
            widget->installEventFilter(this);
            widget->setFocusPolicy(Qt::NoFocus);
            widget->setAccessibleName(action->text());
        }
        setFixedHeight(qMin(sizeHint().height(), kToolbarBandHeight));
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip)
            return QToolBar::eventFilter(watched, event);
        auto* help = static_cast<QHelpEvent*>(event);
        auto* button = qobject_cast<QWidget*>(watched);
        QString text = tooltips_ && button != nullptr ? TooltipText(button) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, button);
        // Handled even when there is no text; passing the event on would let Qt show a tooltip of
        // its own made from the action's text.
        return true;
    }

  private:
    QWidget* OwnerHandler() {
        QWidget* owner = OwnerWindow(this);
        // A top frame is used directly; for another owner, the nearest widget upward with a
        // handler is taken. If there is none, SendToWidget gets null and the click has no effect.
        return AsTopFrame(owner) != nullptr ? owner : HandlerWidget(owner);
    }

    QString TooltipText(QWidget* button) {
        QVariant command = button->property(kButtonCommandProperty);
        if (!command.isValid())
            return QString();
        return AskTooltipText(command.toInt());
    }

    QString AskTooltipText(int command) {
        // The notification goes out with the bar's control number, so that number must be set
        // before the first button is added, as CreateToolbar does. The answer is read from the
        // same object once NotifyOwner returns.
        Notification notification{WidgetControlId(this), NotifyKind::TooltipText};
        notification.id = command;
        NotifyOwner(this, notification);
        return TextFromBytes(notification.text);
    }

    bool tooltips_;
};

ToolbarWidget* AsToolbar(Window window) {
    return dynamic_cast<ToolbarWidget*>(AsWidget(window));
}

} // namespace

Window CreateToolbar(Window parent, int id, bool tooltips) {
    QWidget* host = ChildHost(AsWidget(parent));
    if (host == nullptr)
        return nullptr;
    auto* toolbar = new ToolbarWidget(host, tooltips);
    SetWidgetControlId(toolbar, id);
    toolbar->show();
    SetDockEdge(toolbar, DockEdge::Top);
    return AsWindow(toolbar);
}

int AddStandardImages(Window toolbar, StandardImages images) {
    ToolbarWidget* bar = AsToolbar(toolbar);
    if (bar == nullptr)
        return -1;
    // Returns where the new set starts, to be added to a position within the set: after the 11
    // file images, the view images start at 11. -1 means the handle is not a toolbar.
    int first = static_cast<int>(bar->images.size());
    AppendStandardImages(bar->images, images);
    return first;
}

bool AddToolButtons(Window toolbar, std::span<const ToolButton> buttons) {
    ToolbarWidget* bar = AsToolbar(toolbar);
    if (bar == nullptr)
        return false;
    for (const ToolButton& button : buttons)
        bar->AddButton(button);
    // New buttons may have changed the bar's height, so the client area lays out its bars again.
    if (auto* client = dynamic_cast<ClientArea*>(bar->parentWidget()))
        client->DockBars();
    return true;
}

namespace {

QAction* FindButtonAction(ToolbarWidget* bar, int command) {
    for (QAction* action : bar->actions()) {
        // A separator has no such property and reads as 0, so command 0 is excluded to keep it
        // from matching. With duplicate commands the first button is found.
        if (action->property(kButtonCommandProperty).toInt() == command && command != 0)
            return action;
    }
    return nullptr;
}

} // namespace

bool CheckToolButton(Window toolbar, int command, bool checked) {
    ToolbarWidget* bar = AsToolbar(toolbar);
    QAction* action = bar != nullptr ? FindButtonAction(bar, command) : nullptr;
    if (action == nullptr)
        return false;
    // Qt ignores setChecked on an action that is not checkable. Setting the state here does not
    // emit triggered, so no Command message is sent; from now on a user's click flips the state by
    // itself.
    action->setCheckable(true);
    action->setChecked(checked);
    return true;
}

bool IsToolButtonChecked(Window toolbar, int command) {
    ToolbarWidget* bar = AsToolbar(toolbar);
    QAction* action = bar != nullptr ? FindButtonAction(bar, command) : nullptr;
    // An unknown command and a button that was never made checkable both read as unchecked.
    return action != nullptr && action->isChecked();
}

int ToolButtonCount(Window toolbar) {
    ToolbarWidget* bar = AsToolbar(toolbar);
    // Separators are included in the count; a handle that is no toolbar gives 0.
    return bar != nullptr ? bar->entries : 0;
}
