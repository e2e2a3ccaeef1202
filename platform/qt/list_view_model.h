// Private to the platform layer: the rows of a list view. A row keeps only
// its tag and image; every cell text is asked of the list's owner.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>

#include <functional>
#include <vector>

#include "platform/controls.h"

class ListModel : public QAbstractTableModel {
  public:
    // Asks the owner for the text of a cell (tag, column).
    using TextSource = std::function<QString(long tag, int column)>;
    // Tells the owner of an edited first-column text.
    using EditSink = std::function<void(long tag, const QString& text)>;

    ListModel(QObject* parent, TextSource texts, EditSink edits);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool InsertColumn(int column, const QString& title);
    int InsertRow(int position, long tag, int image);
    bool RemoveRow(int position);
    void RemoveAll();
    int RowCount() const { return static_cast<int>(rows_.size()); }
    int ColumnCount() const { return static_cast<int>(titles_.size()); }
    long Tag(int position) const;
    int FindTag(long tag) const; // -1 for none

    // Stable ascending sort; selections and other persistent indexes follow
    // their rows.
    void Sort(ListCompare compare, long column);

    void SetEditable(bool editable) { editable_ = editable; }
    // One icon per image index, with the small and the large image in it.
    void SetIcons(std::vector<QIcon> icons);
    // Every cell is to be asked again.
    void RefreshTexts();

  private:
    struct Row {
        long tag;
        int image;
    };
    std::vector<Row> rows_;
    std::vector<QString> titles_;
    std::vector<QIcon> icons_;
    TextSource texts_;
    EditSink edits_;
    bool editable_ = false;
};
