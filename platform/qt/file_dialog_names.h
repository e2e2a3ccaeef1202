// Private to the file dialogs: the toolkit reads file names as UTF-8 and its
// folder model leaves out every entry whose name is not valid UTF-8 (a
// Latin-1 "caf\xe9.txt"). This model stands between the folder model and
// the dialog's views and adds those entries after a folder's others, under
// the name the program shows for such text (Latin-1), and keeps their real
// bytes for the dialog to hand back.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIdentityProxyModel>
#include <QPersistentModelIndex>
#include <QString>

#include <memory>
#include <vector>

class QFileSystemModel;

class UndecodableNamesModel : public QIdentityProxyModel {
  public:
    explicit UndecodableNamesModel(QObject* parent) : QIdentityProxyModel(parent) {}

    // Whether `index` (of this model) is one of the entries added here.
    bool IsAdded(const QModelIndex& index) const { return FolderOf(index) != nullptr; }
    bool IsAddedFolder(const QModelIndex& index) const;
    // The real name of the file (not folder) shown as `shown` in `folder`,
    // as the folder model names that folder; empty when there is none.
    QByteArray FileNameBytes(const QString& folder, const QString& shown) const;
    // Reads the folders again and applies the folder model's filters anew:
    // after they changed, and when the dialog goes into a folder.
    void Refresh();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    QModelIndex buddy(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    // Searched here, not in the folder model, which lacks the added entries
    // (the views' type-ahead search uses it).
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override {
        return QAbstractItemModel::match(start, role, value, hits, flags);
    }

  private:
    struct Entry {
        QByteArray bytes; // the name as it stands on disk
        QString shown;
        bool folder = false;
        qint64 size = 0;
        QDateTime modified;
        bool enabled = false; // listed as one that can be chosen
    };
    struct Folder {
        QPersistentModelIndex source;
        QString path;
        std::vector<Entry> entries;
        std::vector<int> listed; // entries passing the filters, in their order
    };

    static std::vector<Entry> ReadEntries(const QString& path);
    QFileSystemModel* Files() const;
    // The folder an added entry belongs to; null for every other index.
    Folder* FolderOf(const QModelIndex& index) const;
    // The added entries of a folder of the folder model, read on first use;
    // null for what is no folder.
    Folder* Added(const QModelIndex& sourceParent) const;
    const Entry* EntryAt(const QModelIndex& index) const;
    std::vector<int> Listed(Folder& folder) const;

    mutable std::vector<std::unique_ptr<Folder>> folders_;
};
