// Screen readers see a stack of pages as the page that shows (the hidden
// pages, and every item in them, are not there to be read), a list view
// over a model of several columns as one item per row, and the current item
// of a view that the keyboard comes to.
#include "platform/qt/accessible_views.h"

#include "platform/qt/accessible_header.h"
#include "platform/qt/accessible_parts.h"
#include "platform/qt/atspi_bridge.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <QTreeView>

#include <array>

namespace {

const char* const kRowsAsItemsProperty = "platformRowsAsItems";

// A plain container whose one child is the current page.
class StackAccessible : public QAccessibleWidget {
  public:
    explicit StackAccessible(QStackedWidget* stack)
        : QAccessibleWidget(stack, QAccessible::Client) {}

    int childCount() const override { return Current() != nullptr ? 1 : 0; }

    QAccessibleInterface* child(int index) const override {
        QWidget* page = Current();
        return index == 0 && page != nullptr ? QAccessible::queryAccessibleInterface(page)
                                             : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == Current() && Current() != nullptr ? 0 : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* page = child(0);
        return page != nullptr && page->rect().contains(x, y) ? page : nullptr;
    }

  private:
    QWidget* Current() const { return static_cast<QStackedWidget*>(widget())->currentWidget(); }
};

class RowListAccessible;

// One row of the list.
class RowItemAccessible : public ChildlessAccessible {
  public:
    RowItemAccessible(RowListAccessible* list, QListView* view, int row)
        : list_(list), view_(view), row_(row) {}

    bool isValid() const override {
        return view_ != nullptr && view_->model() != nullptr && row_ < view_->model()->rowCount();
    }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return QString();
        QAbstractItemModel* model = view_->model();
        if (t == QAccessible::Name)
            return model->index(row_, 0).data(Qt::DisplayRole).toString();
        if (t != QAccessible::Description)
            return QString();
        // The other columns, each after its title: "City: Millbrook, Price: ...".
        QStringList parts;
        for (int column = 1; column < model->columnCount(); ++column) {
            QString text = model->index(row_, column).data(Qt::DisplayRole).toString();
            QString title = model->headerData(column, Qt::Horizontal).toString();
            parts.append(title.isEmpty() ? text : title + QStringLiteral(": ") + text);
        }
        return parts.join(QStringLiteral(", "));
    }

    QRect rect() const override {
        if (!isValid())
            return QRect();
        QRect area = view_->visualRect(view_->model()->index(row_, 0));
        return QRect(view_->viewport()->mapToGlobal(area.topLeft()), area.size());
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        QModelIndex index = view_->model()->index(row_, 0);
        state.selectable = true;
        state.focusable = true;
        QItemSelectionModel* selection = view_->selectionModel();
        state.selected = selection != nullptr && selection->isSelected(index);
        state.focused = view_->hasFocus() && view_->currentIndex() == index;
        // Shown only while the view shows and the item lies in its viewport.
        state.invisible =
            !view_->isVisible() || !view_->viewport()->rect().intersects(view_->visualRect(index));
        state.offscreen = state.invisible;
        return state;
    }

  private:
    RowListAccessible* list_;
    QPointer<QListView> view_;
    int row_;
};

// The list: its children are its rows. The items are kept while the rows
// stand, so that each keeps its identity; any change of rows drops them.
class RowListAccessible : public QAccessibleWidget {
  public:
    explicit RowListAccessible(QListView* view) : QAccessibleWidget(view, QAccessible::List) {
        if (QAbstractItemModel* model = view->model())
            Watch(model);
    }

    ~RowListAccessible() override {
        for (const QMetaObject::Connection& connection : modelWatch_)
            QObject::disconnect(connection);
    }

    QListView* View() const { return static_cast<QListView*>(widget()); }

    int childCount() const override {
        return View()->model() != nullptr ? View()->model()->rowCount() : 0;
    }

    QAccessibleInterface* child(int index) const override {
        return items_.At(index, childCount(), [this](int row) {
            return new RowItemAccessible(const_cast<RowListAccessible*>(this), View(), row);
        });
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return items_.IndexOf(child);
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        QPoint local = View()->viewport()->mapFromGlobal(QPoint(x, y));
        QModelIndex index = View()->indexAt(local);
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        QModelIndex current = View()->currentIndex();
        return View()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }

    void DropItems() { items_.Drop(); }

  private:
    void Watch(QAbstractItemModel* model) {
        // Every change of the rows: positions no longer name the same rows.
        auto drop = [this] { DropItems(); };
        modelWatch_ = {
            QObject::connect(model, &QAbstractItemModel::layoutChanged, View(), drop),
            QObject::connect(model, &QAbstractItemModel::rowsInserted, View(), drop),
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, View(), drop),
            QObject::connect(model, &QAbstractItemModel::modelReset, View(), drop),
        };
    }

    AccessibleParts items_;
    std::array<QMetaObject::Connection, 4> modelWatch_;
};

QWindow* RowItemAccessible::window() const {
    return list_ != nullptr ? list_->window() : nullptr;
}

QAccessibleInterface* RowItemAccessible::parent() const {
    return list_;
}

// A tree's rows as it shows them, counted from the top: items under closed
// parents have none.
int ShownRow(const QTreeView* tree, const QModelIndex& index) {
    int row = 0;
    for (QModelIndex at = tree->model()->index(0, 0); at.isValid(); at = tree->indexBelow(at)) {
        if (at == index.siblingAtColumn(0))
            return row;
        ++row;
    }
    return -1;
}

// When the keyboard comes to an item view (by Tab, or when its dialog opens
// on it), screen readers hear its current item after the view itself, so
// that they say which item the keys act on.
class FocusedItemAnnouncer : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && QAccessible::isActive()) {
            AnswerListChoiceOnBus();
            auto* view = qobject_cast<QAbstractItemView*>(watched);
            // A header says its own column (HeaderAccessible).
            if (view != nullptr && qobject_cast<QHeaderView*>(view) == nullptr) {
                QPointer<QAbstractItemView> guarded(view);
                QMetaObject::invokeMethod(
                    this, [guarded] { AnnounceCurrentItem(guarded); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

  private:
    static void AnnounceCurrentItem(QAbstractItemView* view) {
        if (view == nullptr || !view->hasFocus())
            return;
        const int child = ItemChild(view, view->currentIndex());
        if (child < 0)
            return;
        QAccessibleEvent focus(view, QAccessible::Focus);
        focus.setChild(child);
        QAccessible::updateAccessibility(&focus);
    }
};

QAccessibleInterface* DescribeViews(const QString& className, QObject* object) {
    if (className == QLatin1String("QHeaderView"))
        return DescribeHeader(static_cast<QHeaderView*>(object));
    if (className == QLatin1String("QStackedWidget"))
        return new StackAccessible(static_cast<QStackedWidget*>(object));
    if (className == QLatin1String("QListView") && object->property(kRowsAsItemsProperty).toBool())
        return new RowListAccessible(static_cast<QListView*>(object));
    return nullptr;
}

} // namespace

int ItemChild(QAbstractItemView* view, const QModelIndex& index) {
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(view);
    if (described == nullptr || !index.isValid())
        return -1;
    QAccessibleTableInterface* table = described->tableInterface();
    if (table == nullptr)
        return index.row();
    const auto* tree = qobject_cast<QTreeView*>(view);
    const int row = tree != nullptr ? ShownRow(tree, index) : index.row();
    QAccessibleInterface* cell = row >= 0 ? table->cellAt(row, index.column()) : nullptr;
    return cell != nullptr ? described->indexOfChild(cell) : -1;
}

void AnnounceExpansion(QTreeView* tree, const QModelIndex& index) {
    if (!QAccessible::isActive())
        return;
    const int child = ItemChild(tree, index);
    if (child < 0)
        return;
    QAccessible::State changed;
    changed.expanded = true;
    QAccessibleStateChangeEvent event(tree, changed);
    event.setChild(child);
    QAccessible::updateAccessibility(&event); // the item's state tells which
    // Qt's bridge passes this state on to no screen reader: say it on the
    // bus, of the item's cell as the focus events name it.
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(tree);
    SendStateChangeOnBus(described->child(child), QStringLiteral("expanded"),
                         tree->isExpanded(index.siblingAtColumn(0)));
}

void InstallAccessibleViews() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(DescribeViews);
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(new FocusedItemAnnouncer(application));
}

void DescribeRowsAsItems(QListView* list) {
    InstallAccessibleViews();
    list->setProperty(kRowsAsItemsProperty, true);
}
