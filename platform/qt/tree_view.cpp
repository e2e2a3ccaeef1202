// The tree view: items with label, image, selected image and tag; a change
// of selection is reported to the parent's handler with the item's tag.
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>

#include "platform/controls.h"
#include "platform/qt/accessible_views.h"
#include "platform/qt/image_list.h"
#include "platform/qt/qt_support.h"
#include "platform/qt/svg_icon.h"
#include "platform/qt/top_window.h"

namespace {

constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;
constexpr int kTagRole = Qt::UserRole + 3;

class TreeViewWidget : public QTreeWidget {
  public:
    TreeViewWidget(QWidget* parent, TreeStyle style) : QTreeWidget(parent), style_(style) {
        setHeaderHidden(true);
        setColumnCount(1);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setIconSize(QSize(16, 16));
        setUniformRowHeights(true);
        setRootIsDecorated((style & kTreeLinesAtRoot) != 0 || (style & kTreeHasButtons) != 0);
        setItemsExpandable(true);
        setFrameShape((style & kTreeBorder) != 0 ? QFrame::StyledPanel : QFrame::NoFrame);
        // Screen readers say "expanded" and "collapsed" of the item.
        connect(this, &QTreeView::expanded, this,
                [this](const QModelIndex& index) { AnnounceExpansion(this, index); });
        connect(this, &QTreeView::collapsed, this,
                [this](const QModelIndex& index) { AnnounceExpansion(this, index); });
        selectionWatch_ = connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
                                  [this] { ReportSelection(); });
    }

    // Items taken away while the tree goes are no change of selection.
    ~TreeViewWidget() override { disconnect(selectionWatch_); }

    void SetImages(ImageList list) {
        if (list != images_.get())
            images_.reset(list);
        for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it)
            ApplyIcon(*it);
    }

    void ApplyIcon(QTreeWidgetItem* item) const {
        // Drawn when first shown.
        const QString normal = ImageFileAt(images_.get(), item->data(0, kImageRole).toInt());
        const QString selected =
            ImageFileAt(images_.get(), item->data(0, kSelectedImageRole).toInt());
        std::vector<SvgIconSource> sources;
        if (!normal.isEmpty())
            sources.push_back({normal, QIcon::Normal});
        if (!selected.isEmpty())
            sources.push_back({selected, QIcon::Selected});
        item->setIcon(0, LazySvgIcon(std::move(sources)));
    }

    void DeleteAll() {
        clear();
        // The selection may go without a signal when the model is reset.
        if (reportedSelection_)
            ReportSelection();
    }

  protected:
    // A click on the empty part of the tree gives it the focus and keeps
    // the chosen item.
    void mousePressEvent(QMouseEvent* event) override {
        if (!indexAt(event->position().toPoint()).isValid()) {
            setFocus(Qt::MouseFocusReason);
            event->accept();
            return;
        }
        QTreeWidget::mousePressEvent(event);
    }

    // The chosen item stays chosen: Ctrl+Space and Ctrl+click on it, which
    // would toggle it off, choose it again instead.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        QItemSelectionModel::SelectionFlags flags = QTreeWidget::selectionCommand(index, event);
        if ((flags & (QItemSelectionModel::Toggle | QItemSelectionModel::Deselect)) != 0 &&
            index.isValid())
            return QItemSelectionModel::ClearAndSelect;
        return flags;
    }

    // Dotted lines join each item to its parent and siblings; the style
    // draws the expand buttons.
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override {
        if ((style_ & kTreeHasLines) != 0)
            DrawLines(painter, rect, index);
        if ((style_ & kTreeHasButtons) == 0)
            return;
        if (!model()->hasChildren(index))
            return;
        int step = indentation();
        QStyleOption option;
        option.initFrom(this);
        option.rect = QRect(rect.right() - step + 1, rect.top(), step, rect.height());
        option.state = QStyle::State_Children | QStyle::State_Item;
        if (isExpanded(index))
            option.state |= QStyle::State_Open;
        style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, painter, this);
    }

  private:
    void DrawLines(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
        int step = indentation();
        painter->save();
        QPen pen(palette().color(QPalette::Mid));
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        int midY = rect.top() + rect.height() / 2;
        // The item's own column: a line up to its parent or elder sibling,
        // across to the item, and on down when a younger sibling follows.
        int x = rect.right() - step + 1 + step / 2;
        bool hasNext = index.sibling(index.row() + 1, 0).isValid();
        bool isFirstTop = !index.parent().isValid() && index.row() == 0;
        painter->drawLine(x, isFirstTop ? midY : rect.top(), x, hasNext ? rect.bottom() : midY);
        painter->drawLine(x, midY, rect.right(), midY);
        // The columns of its ancestors: a line through where they go on.
        QModelIndex ancestor = index.parent();
        for (x -= step; ancestor.isValid() && x > rect.left(); x -= step) {
            if (ancestor.sibling(ancestor.row() + 1, 0).isValid())
                painter->drawLine(x, rect.top(), x, rect.bottom());
            ancestor = ancestor.parent();
        }
        painter->restore();
    }

    void ReportSelection() {
        QList<QTreeWidgetItem*> selected = selectedItems();
        Notification notification{WidgetControlId(this), NotifyKind::TreeSelectionChanged};
        notification.tag = -1;
        reportedSelection_ = !selected.isEmpty();
        if (reportedSelection_)
            notification.tag = selected.front()->data(0, kTagRole).toLongLong();
        NotifyOwner(this, notification);
    }

    QMetaObject::Connection selectionWatch_;
    OwnedImageList images_;
    TreeStyle style_;
    bool reportedSelection_ = false;
};

TreeViewWidget* AsTree(Window window) {
    return dynamic_cast<TreeViewWidget*>(AsWidget(window));
}

} // namespace

Window CreateTreeView(Window parent, int id, int x, int y, int width, int height, TreeStyle style) {
    QWidget* host = ChildHost(AsWidget(parent));
    if (host == nullptr)
        return nullptr;
    auto* tree = new TreeViewWidget(host, style);
    SetWidgetControlId(tree, id);
    tree->setGeometry(x, y, qMax(0, width), qMax(0, height));
    tree->show();
    return AsWindow(tree);
}

void SetTreeImageList(Window tree, ImageList images) {
    if (TreeViewWidget* view = AsTree(tree))
        view->SetImages(images);
}

TreeItem InsertTreeItem(Window tree, const TreeInsert& where, const char* label, int labelLength,
                        long tag) {
    TreeViewWidget* view = AsTree(tree);
    if (view == nullptr)
        return nullptr;
    auto* item = new QTreeWidgetItem;
    item->setText(0,
                  TextFromBytes(label != nullptr ? label : "", label != nullptr ? labelLength : 0));
    item->setData(0, kImageRole, where.image);
    item->setData(0, kSelectedImageRole, where.selectedImage);
    item->setData(0, kTagRole, static_cast<qlonglong>(tag));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    view->ApplyIcon(item);
    auto* parent = reinterpret_cast<QTreeWidgetItem*>(where.parent);
    if (parent == nullptr) {
        if (where.place == TreePlace::First)
            view->insertTopLevelItem(0, item);
        else
            view->addTopLevelItem(item);
    } else {
        if (where.place == TreePlace::First)
            parent->insertChild(0, item);
        else
            parent->addChild(item);
    }
    // The keys start from the first item, which is current but not chosen.
    if (view->currentItem() == nullptr)
        view->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    return reinterpret_cast<TreeItem>(item);
}

bool DeleteAllTreeItems(Window tree) {
    TreeViewWidget* view = AsTree(tree);
    if (view == nullptr)
        return false;
    view->DeleteAll();
    return true;
}

int TreeItemCount(Window tree) {
    TreeViewWidget* view = AsTree(tree);
    if (view == nullptr)
        return 0;
    int count = 0;
    for (QTreeWidgetItemIterator it(view); *it != nullptr; ++it)
        ++count;
    return count;
}
