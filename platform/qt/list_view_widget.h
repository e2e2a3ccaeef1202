// Private to the platform layer: the list view. One model of rows is shown by
// a list (large icon, small icon and list modes) and a table with a header
// (report mode) in one stack; both share one selection.
#pragma once

#include <QString>
#include <QWidget>

#include "platform/controls.h"
#include "platform/qt/image_list.h"

class QAbstractItemView;
class QListView;
class QStackedWidget;
class QTreeView;
class ListModel;
class ListHeader;

class ListViewWidget : public QWidget {
  public:
    ListViewWidget(QWidget* parent, ListMode mode, ListStyle style);
    ~ListViewWidget() override;

    ListModel* Model() const { return model_; }
    QAbstractItemView* CurrentView() const;
    // Null until the list first leaves report mode.
    QListView* IconsView() const { return icons_; }
    QTreeView* ReportView() const { return report_; }

    ListMode Mode() const { return mode_; }
    void SetMode(ListMode mode);
    void SetImageLists(ImageList small, ImageList large);
    bool InsertColumn(int column, const QString& title, int width);
    void SetViewNames(const QString& name); // for screen readers
    int SelectedRow() const;
    bool SelectRow(int position);
    void Sort(ListCompare compare, long column);
    void ScrollToSelection();
    // Widens the report's columns to their texts when the font needs it.
    void ScheduleColumnFit();

    // Asks the owner for a cell's text, as drawing does.
    QByteArray AskCellText(long tag, int column);
    // Ends an open in-place edit as Enter would; the owner has heard of it
    // when this returns. false when the owner refused the text; true when it
    // took it, or when no edit was open.
    bool CommitEdit();
    // Tells the owner of an in-place edit; null text: the edit was cancelled.
    // Whether the owner refused the text.
    bool TellLabelEdited(long tag, const QByteArray* text);
    void EditAgain(long tag, const QByteArray& text);
    // Bytes an in-place edit may hold; -1: no limit.
    int EditLimit() const { return editLimit_; }
    void SetEditLimit(int bytes) { editLimit_ = bytes; }

  private:
    void MakeIconsView();
    void ConfigureIconsView();
    void FitColumns();

    ListMode mode_;
    ListStyle style_;
    int editLimit_ = -1;
    bool fitPending_ = false;
    bool editRefused_ = false; // the owner's answer to the last edit it heard of
    ListModel* model_;
    QStackedWidget* stack_;
    QListView* icons_ = nullptr;
    QTreeView* report_;
    ListHeader* header_;
    OwnedImageList small_;
    OwnedImageList large_;
};

// Every cell of a list view (or of any list view inside `widget`) is asked
// for again.
void RefreshListViewTexts(QWidget* widget);
