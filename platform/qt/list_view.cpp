// The list view: four view modes over one model of rows whose texts are asked
// of the owner when drawn; column clicks, owner-driven sorting and in-place
// editing of the first column.
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/qt/accessible_header.h"
#include "platform/qt/accessible_views.h"
#include "platform/qt/dialog_field_text.h"
#include "platform/qt/list_view_model.h"
#include "platform/qt/list_view_widget.h"
#include "platform/qt/qt_support.h"
#include "platform/qt/svg_icon.h"
#include "platform/qt/top_window.h"

// The header shows the sort indicator on the column the rows were last
// sorted by, always ascending; clicks alone never move it. Tab reaches it
// after the rows: Left and Right move the focus frame between the columns,
// Space or Enter sorts by the framed one, as a click would.
class ListHeader : public QHeaderView {
  public:
    explicit ListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setSectionsClickable(true);
        setSectionsMovable(false);
        setStretchLastSection(false);
        setSectionResizeMode(QHeaderView::Interactive);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setFocusPolicy(Qt::TabFocus);
        DescribeHeaderSections(this);
    }

    // -1 shows no indicator.
    void SetSortColumn(int column) {
        sortColumn_ = column;
        setSortIndicatorShown(column >= 0);
        setSortIndicator(column, Qt::AscendingOrder);
        viewport()->update();
        TellSortChanged(this);
    }
    int SortColumn() const { return sortColumn_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int framed = FramedSection(this);
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const int step = event->key() == Qt::Key_Left ? -1 : 1;
            FrameSection(qBound(0, framed + step, qMax(0, count() - 1)));
            AnnounceFramedSection(this);
            return;
        }
        case Qt::Key_Home:
        case Qt::Key_End:
            FrameSection(event->key() == Qt::Key_Home ? 0 : qMax(0, count() - 1));
            AnnounceFramedSection(this);
            return;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (framed >= 0 && framed < count())
                emit sectionClicked(framed);
            return;
        default:
            QHeaderView::keyPressEvent(event);
        }
    }

    void focusInEvent(QFocusEvent* event) override {
        QHeaderView::focusInEvent(event);
        if (FramedSection(this) < 0 || FramedSection(this) >= count())
            FrameSection(qMax(0, sortColumn_));
        viewport()->update();
        // Once the header itself has been announced.
        QMetaObject::invokeMethod(
            this, [this] { AnnounceFramedSection(this); }, Qt::QueuedConnection);
    }

    void focusOutEvent(QFocusEvent* event) override {
        QHeaderView::focusOutEvent(event);
        viewport()->update();
    }

    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        if (!hasFocus() || logicalIndex != FramedSection(this))
            return;
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = rect.adjusted(2, 2, -2, -2);
        painter->save();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, this);
        painter->restore();
    }

    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        // Qt draws ascending order as the "down" indicator.
        option->sortIndicator =
            logicalIndex == sortColumn_ ? QStyleOptionHeader::SortDown : QStyleOptionHeader::None;
    }

  private:
    void FrameSection(int section) {
        SetFramedSection(this, section);
        // The view scrolls its header with its rows.
        if (auto* view = qobject_cast<QAbstractScrollArea*>(parentWidget())) {
            const int left = sectionPosition(section);
            const int right = left + sectionSize(section);
            if (left < offset())
                view->horizontalScrollBar()->setValue(left);
            else if (right > offset() + width())
                view->horizontalScrollBar()->setValue(right - width());
        }
        viewport()->update();
    }

    int sortColumn_ = -1;
};

namespace {

// The in-place editor is given its text once it has the keyboard (see
// EditingView::edit), so that a screen reader hears the field open before
// it hears the text; later changes of the cell leave the typed text alone.
class ListDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        (void)editor;
        (void)index;
    }
};

// Rows of the report are as tall as a line of text or a small image, so that
// laying them out asks the owner for no text.
class ReportDelegate : public ListDelegate {
  public:
    using ListDelegate::ListDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        (void)index;
        int height = qMax(option.fontMetrics.height(), 16) + 4;
        return QSize(option.rect.width(), height);
    }
};

constexpr int kSmallIconCellWidth = 150;

// In the small icon mode the icon view lays its items out in rows like the
// large icons, each small image beside its text.
class IconsDelegate : public ListDelegate {
  public:
    IconsDelegate(QObject* parent, const ListMode* mode) : ListDelegate(parent), mode_(mode) {}

    // Items fill their cells, so that they line up on the left.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = ListDelegate::sizeHint(option, index);
        if (*mode_ == ListMode::SmallIcon)
            size.setWidth(kSmallIconCellWidth - 2);
        return size;
    }

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        ListDelegate::initStyleOption(option, index);
        if (*mode_ == ListMode::SmallIcon) {
            option->decorationPosition = QStyleOptionViewItem::Left;
            option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
            option->features &= ~QStyleOptionViewItem::WrapText;
        }
    }

  private:
    const ListMode* mode_;
};

// The in-place editor of either view, ended from outside the view.
class EditCommitter {
  public:
    // Commits an open editor's text as Enter does and closes it; false when
    // none is open.
    virtual bool CommitOpenEditor() = 0;

  protected:
    ~EditCommitter() = default;
};

// What both views do about in-place editing: remember the row being edited
// and tell the owner when the edit is cancelled.
template <typename View> class EditingView : public View, public EditCommitter {
  public:
    EditingView(ListViewWidget* list, QWidget* parent) : View(parent), list_(list) {}

    bool CommitOpenEditor() override {
        if (this->state() != QAbstractItemView::EditingState || !editingIndex_.isValid())
            return false;
        QWidget* editor = this->indexWidget(editingIndex_);
        if (editor == nullptr)
            return false;
        this->commitData(editor);
        this->closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
        return true;
    }

  protected:
    bool edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger,
              QEvent* event) override {
        bool started = View::edit(index, trigger, event);
        if (started && index.isValid()) {
            editingTag_ = static_cast<ListModel*>(this->model())->Tag(index.row());
            editingIndex_ = index;
            // The editor gives back the cell's own bytes while it shows them.
            if (auto* editor = qobject_cast<QLineEdit*>(this->indexWidget(index))) {
                ShowControlBytes(editor, list_->AskCellText(editingTag_, 0));
                editor->selectAll();
                LimitFieldBytes(editor, editor, list_->EditLimit());
                // Screen readers name the field by the column it edits.
                editor->setAccessibleName(
                    this->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString());
            }
        }
        return started;
    }

    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        View::closeEditor(editor, hint);
        if (hint == QAbstractItemDelegate::RevertModelCache)
            list_->TellLabelEdited(editingTag_, nullptr);
    }

    // A view that the stack hides neither follows the shared selection nor
    // tells screen readers of it; it is repainted when it shows again.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        if (!this->isHidden())
            View::currentChanged(current, previous);
    }
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override {
        if (!this->isHidden())
            View::selectionChanged(selected, deselected);
    }

  private:
    ListViewWidget* list_;
    long editingTag_ = -1;
    QPersistentModelIndex editingIndex_;
};

ListViewWidget* AsList(Window window) {
    return dynamic_cast<ListViewWidget*>(AsWidget(window));
}

void SetUpView(QAbstractItemView* view, ListStyle style) {
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers((style & kListEditLabels) != 0 ? QAbstractItemView::EditKeyPressed |
                                                               QAbstractItemView::SelectedClicked
                                                         : QAbstractItemView::NoEditTriggers);
    view->setTextElideMode(Qt::ElideRight);
    if (auto* frame = dynamic_cast<QFrame*>(view))
        frame->setFrameShape((style & kListBorder) != 0 ? QFrame::StyledPanel : QFrame::NoFrame);
}

} // namespace

// --- The widget -------------------------------------------------------------

ListViewWidget::ListViewWidget(QWidget* parent, ListMode mode, ListStyle style)
    : QWidget(parent), mode_(mode), style_(style) {
    model_ = new ListModel(
        this,
        [this](long tag, int column) {
            QByteArray text = AskCellText(tag, column);
            return TextFromBytes(text.constData(), static_cast<int>(text.size()));
        },
        [this](long tag, const QString& text) {
            // Told once the editor has closed, so that the owner may show a
            // message about the text; the cell then shows what the owner kept.
            QByteArray bytes = AskCellText(tag, 0);
            if (TextFromBytes(bytes.constData(), static_cast<int>(bytes.size())) != text)
                bytes = BytesFromText(text);
            QMetaObject::invokeMethod(
                this,
                [this, tag, bytes] {
                    const bool refused = TellLabelEdited(tag, &bytes);
                    editRefused_ = refused;
                    model_->RefreshTexts();
                    // The edited row may now stand out of the sorted order.
                    header_->SetSortColumn(-1);
                    if (refused)
                        EditAgain(tag, bytes);
                },
                Qt::QueuedConnection);
        });
    model_->SetEditable((style & kListEditLabels) != 0);

    InstallAccessibleViews(); // before the stack is first described
    stack_ = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    report_ = new EditingView<QTreeView>(this, stack_);
    header_ = new ListHeader(report_);
    report_->setHeader(header_);
    report_->setItemDelegate(new ReportDelegate(report_));
    report_->setRootIsDecorated(false);
    report_->setItemsExpandable(false);
    report_->setUniformRowHeights(true);
    report_->setAllColumnsShowFocus(true);
    report_->setIconSize(QSize(16, 16));

    report_->setModel(model_);
    header_->setSectionsClickable(true); // the view made it unclickable when it took it
    SetUpView(report_, style);
    stack_->addWidget(report_);

    // Rows added (one appended, or the list refilled) or all taken away leave
    // no sorted order to show; a row taken away keeps the order.
    QObject::connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
        header_->SetSortColumn(-1);
        ScheduleColumnFit();
    });
    QObject::connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (model_->RowCount() == 0)
            header_->SetSortColumn(-1);
    });
    QObject::connect(header_, &QHeaderView::sectionClicked, this, [this](int section) {
        Notification notification{WidgetControlId(this), NotifyKind::ListColumnClick};
        notification.column = section;
        NotifyOwner(this, notification);
    });
    SetMode(mode);
}

ListViewWidget::~ListViewWidget() {
    delete stack_; // the views go before the model they show
}

QAbstractItemView* ListViewWidget::CurrentView() const {
    return mode_ == ListMode::Report ? static_cast<QAbstractItemView*>(report_) : icons_;
}

// The list of the icon and list modes is made when first shown: a list that
// stays in report mode never pays for it.
void ListViewWidget::MakeIconsView() {
    if (icons_ != nullptr)
        return;
    icons_ = new EditingView<QListView>(this, stack_);
    DescribeRowsAsItems(icons_); // one item per house, not per cell
    icons_->setItemDelegate(new IconsDelegate(icons_, &mode_));
    icons_->setModel(model_);
    QItemSelectionModel* own = icons_->selectionModel();
    icons_->setSelectionModel(report_->selectionModel()); // one selection for both
    delete own;
    SetUpView(icons_, style_);
    // Named as the report view is (see SetViewNames).
    if (!report_->accessibleName().isEmpty())
        icons_->setAccessibleName(report_->accessibleName());
    stack_->addWidget(icons_);
}

void ListViewWidget::ConfigureIconsView() {
    int line = icons_->fontMetrics().height();
    switch (mode_) {
    case ListMode::Icon:
        icons_->setViewMode(QListView::IconMode);
        icons_->setIconSize(QSize(32, 32));
        icons_->setFlow(QListView::LeftToRight);
        icons_->setGridSize(QSize(88, 32 + 2 * line + 10));
        icons_->setWordWrap(true);
        break;
    case ListMode::SmallIcon:
        // Small images beside their texts, in rows from left to right.
        icons_->setViewMode(QListView::IconMode);
        icons_->setIconSize(QSize(16, 16));
        icons_->setFlow(QListView::LeftToRight);
        icons_->setGridSize(QSize(kSmallIconCellWidth, qMax(line, 16) + 4));
        icons_->setWordWrap(false);
        break;
    case ListMode::List:
    case ListMode::Report:
        // Small images beside their texts, in columns from top to bottom.
        icons_->setViewMode(QListView::ListMode);
        icons_->setIconSize(QSize(16, 16));
        icons_->setFlow(QListView::TopToBottom);
        icons_->setGridSize(QSize());
        icons_->setWordWrap(false);
        break;
    }
    icons_->setMovement(QListView::Static);
    icons_->setWrapping(true);
    icons_->setResizeMode(QListView::Adjust);
    icons_->setUniformItemSizes(false);
}

void ListViewWidget::SetMode(ListMode mode) {
    QAbstractItemView* old = CurrentView();
    bool hadFocus = old != nullptr && old->hasFocus();
    mode_ = mode;
    if (mode != ListMode::Report) {
        MakeIconsView();
        ConfigureIconsView();
    }
    QAbstractItemView* view = CurrentView();
    stack_->setCurrentWidget(view);
    view->viewport()->update();
    setFocusProxy(view);
    if (hadFocus)
        view->setFocus();
    ScrollToSelection();
}

void ListViewWidget::SetImageLists(ImageList small, ImageList large) {
    if (large == small)
        large = nullptr; // one list for both sizes
    ImageListRec* oldSmall = small_.release();
    ImageListRec* oldLarge = large_.release();
    small_.reset(small);
    large_.reset(large);
    for (ImageListRec* old : {oldSmall, oldLarge}) {
        if (old != nullptr && old != small && old != large)
            DestroyImageList(old);
    }
    ImageListRec* largeList = large_ != nullptr ? large_.get() : small_.get();
    int count = qMax(ImageCount(small_.get()), ImageCount(largeList));
    // Each drawn when first shown: the small image at sizes up to the small
    // list's, the large one above; the icon tells the lists' sizes as its own.
    QList<QSize> sizes;
    for (const ImageListRec* list : {small_.get(), largeList})
        if (list != nullptr && !sizes.contains(QSize(list->width, list->height)))
            sizes.push_back(QSize(list->width, list->height));
    std::vector<QIcon> icons;
    for (int i = 0; i < count; ++i) {
        std::vector<SvgIconSource> sources;
        const QString smallImage = ImageFileAt(small_.get(), i);
        const QString largeImage = ImageFileAt(largeList, i);
        if (!smallImage.isEmpty())
            sources.push_back({smallImage, QIcon::Normal, 0});
        if (!largeImage.isEmpty() && largeList != nullptr)
            sources.push_back(
                {largeImage, QIcon::Normal, smallImage.isEmpty() ? 0 : small_->width + 1});
        icons.push_back(LazySvgIcon(std::move(sources), sizes));
    }
    model_->SetIcons(std::move(icons));
}

bool ListViewWidget::InsertColumn(int column, const QString& title, int width) {
    if (!model_->InsertColumn(column, title))
        return false;
    int at = qMin(column, model_->ColumnCount() - 1);
    header_->resizeSection(at, qMax(0, width));
    return true;
}

void ListViewWidget::SetViewNames(const QString& name) {
    if (icons_ != nullptr)
        icons_->setAccessibleName(name);
    report_->setAccessibleName(name);
}

int ListViewWidget::SelectedRow() const {
    QModelIndexList rows = report_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

bool ListViewWidget::SelectRow(int position) {
    if (position < 0 || position >= model_->RowCount())
        return false;
    QModelIndex index = model_->index(position, 0);
    report_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    ScrollToSelection();
    return true;
}

void ListViewWidget::Sort(ListCompare compare, long column) {
    model_->Sort(compare, column);
    header_->SetSortColumn(static_cast<int>(column));
    ScrollToSelection();
}

// Once the rows of one change stand, not once per row.
void ListViewWidget::ScheduleColumnFit() {
    if (fitPending_)
        return;
    fitPending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { FitColumns(); }, Qt::QueuedConnection);
}

// A font larger than the one the columns' widths were chosen for widens each
// column to its title and its texts; a column is never made narrower.
void ListViewWidget::FitColumns() {
    fitPending_ = false;
    if (!OutgrowsFixedSizes(report_))
        return;
    const QFontMetrics metrics = report_->fontMetrics();
    const int margins =
        2 * (report_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, report_) + 1);
    for (int column = 0; column < model_->ColumnCount(); ++column) {
        int needed = header_->sectionSizeHint(column);
        const int image = column == 0 ? report_->iconSize().width() + margins : 0;
        for (int row = 0; row < model_->RowCount(); ++row) {
            const QString text = model_->index(row, column).data(Qt::DisplayRole).toString();
            needed = qMax(needed, metrics.horizontalAdvance(text) + margins + image);
        }
        if (header_->sectionSize(column) < needed)
            header_->resizeSection(column, needed);
    }
}

bool ListViewWidget::CommitEdit() {
    auto* view = dynamic_cast<EditCommitter*>(CurrentView());
    if (view == nullptr || !view->CommitOpenEditor())
        return true;
    // The owner hears of the edit now, not on the loop's next turn.
    editRefused_ = false;
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return !editRefused_;
}

void ListViewWidget::ScrollToSelection() {
    int row = SelectedRow();
    if (row >= 0)
        CurrentView()->scrollTo(model_->index(row, 0));
}

QByteArray ListViewWidget::AskCellText(long tag, int column) {
    Notification notification{WidgetControlId(this), NotifyKind::ListCellText};
    notification.tag = tag;
    notification.column = column;
    NotifyOwner(this, notification);
    return QByteArray(notification.text != nullptr ? notification.text : "");
}

bool ListViewWidget::TellLabelEdited(long tag, const QByteArray* text) {
    Notification notification{WidgetControlId(this), NotifyKind::ListLabelEdited};
    notification.tag = tag;
    notification.text = text != nullptr ? text->constData() : nullptr;
    NotifyOwner(this, notification);
    return notification.refused;
}

// A refused text goes back into the editor, selected, for the user to mend.
void ListViewWidget::EditAgain(long tag, const QByteArray& text) {
    const int row = model_->FindTag(tag);
    if (row < 0)
        return;
    QAbstractItemView* view = CurrentView();
    const QModelIndex index = model_->index(row, 0);
    view->setFocus(Qt::OtherFocusReason);
    view->edit(index);
    if (auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(index))) {
        ShowControlBytes(editor, text);
        editor->selectAll();
    }
}

void RefreshListViewTexts(QWidget* widget) {
    auto* list = dynamic_cast<ListViewWidget*>(widget);
    if (list == nullptr)
        return;
    list->Model()->RefreshTexts();
    list->ScheduleColumnFit();
    // Texts of another length take other places in the icon modes.
    if (list->Mode() != ListMode::Report && list->IconsView() != nullptr)
        list->IconsView()->doItemsLayout();
}

// --- The calls --------------------------------------------------------------

Window CreateListView(Window parent, int id, int x, int y, int width, int height, ListMode mode,
                      ListStyle style) {
    QWidget* host = ChildHost(AsWidget(parent));
    if (host == nullptr)
        return nullptr;
    auto* list = new ListViewWidget(host, mode, style);
    SetWidgetControlId(list, id);
    list->setGeometry(x, y, qMax(0, width), qMax(0, height));
    list->show();
    return AsWindow(list);
}

void SetListImageLists(Window list, ImageList small, ImageList large) {
    if (ListViewWidget* view = AsList(list))
        view->SetImageLists(small, large);
}

bool InsertListColumn(Window list, int column, const char* title, int width) {
    ListViewWidget* view = AsList(list);
    return view != nullptr && view->InsertColumn(column, TextFromBytes(title), width);
}

int InsertListRow(Window list, int position, long tag, int image) {
    ListViewWidget* view = AsList(list);
    return view != nullptr ? view->Model()->InsertRow(position, tag, image) : -1;
}

bool DeleteListRow(Window list, int position) {
    ListViewWidget* view = AsList(list);
    return view != nullptr && view->Model()->RemoveRow(position);
}

bool DeleteListRowByTag(Window list, long tag) {
    ListViewWidget* view = AsList(list);
    return view != nullptr && view->Model()->RemoveRow(view->Model()->FindTag(tag));
}

bool DeleteAllListRows(Window list) {
    ListViewWidget* view = AsList(list);
    if (view == nullptr)
        return false;
    view->Model()->RemoveAll();
    return true;
}

int ListRowCount(Window list) {
    ListViewWidget* view = AsList(list);
    return view != nullptr ? view->Model()->RowCount() : 0;
}

long ListRowTag(Window list, int position) {
    ListViewWidget* view = AsList(list);
    return view != nullptr ? view->Model()->Tag(position) : -1;
}

int GetSelectedListRow(Window list) {
    ListViewWidget* view = AsList(list);
    return view != nullptr ? view->SelectedRow() : -1;
}

bool SelectListRow(Window list, int position) {
    ListViewWidget* view = AsList(list);
    return view != nullptr && view->SelectRow(position);
}

int GetListCellText(Window list, int position, int column, char* buf, int size) {
    ListViewWidget* view = AsList(list);
    if (view == nullptr || position < 0 || position >= view->Model()->RowCount())
        return CopyBytesCut(QByteArray(), buf, size);
    return CopyBytesCut(view->AskCellText(view->Model()->Tag(position), column), buf, size);
}

bool SortListRows(Window list, ListCompare compare, long column) {
    ListViewWidget* view = AsList(list);
    if (view == nullptr || compare == nullptr)
        return false;
    view->Sort(compare, column);
    return true;
}

ListMode GetListMode(Window list) {
    ListViewWidget* view = AsList(list);
    return view != nullptr ? view->Mode() : ListMode::Report;
}

void SetListMode(Window list, ListMode mode) {
    ListViewWidget* view = AsList(list);
    if (view != nullptr && view->Mode() != mode)
        view->SetMode(mode);
}

bool CommitListEdit(Window list) {
    ListViewWidget* view = AsList(list);
    return view == nullptr || view->CommitEdit();
}

void SetListEditLimit(Window list, int bytes) {
    if (ListViewWidget* widget = AsList(list))
        widget->SetEditLimit(bytes);
}
