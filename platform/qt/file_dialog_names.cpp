// Entries whose names the toolkit cannot decode, added to the file dialog's list.
#include "platform/qt/file_dialog_names.h"

#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/qt/open_folder.h"
#include "platform/qt/qt_support.h"

namespace {

// Puts the directory entries whose names change when decoded and encoded again after the folder
// model's own rows. A view's rowCount or index call reaches Added, which reads the folder with
// ReadEntries, filters it with Listed and keeps the result in folders_. The index of an added row
// carries a pointer to its Folder; by it FolderOf tells such a row from those of the folder model,
// and EntryAt finds the entry from the row number. The overrides answer for added rows themselves
// and leave the others to QIdentityProxyModel. What was read stays until Refresh reads it again.
bool Decodes(const QByteArray& name) {
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

// Every byte above 127 as \xHH: for a name whose Latin-1 form is taken.
QString EscapedName(const QByteArray& bytes) {
    QString name;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The bytes that reach the other branch are 0x80 or more, so their hex form has two digits
        // without padding: 0xe9 becomes \xE9.
        if (byte < 0x80)
            name += QLatin1Char(c);
        else
            name += QStringLiteral("\\x") + QString::number(byte, 16).toUpper();
    }
    return name;
}

} // namespace

QFileSystemModel* UndecodableNamesModel::Files() const {
    return qobject_cast<QFileSystemModel*>(sourceModel());
}

UndecodableNamesModel::Folder* UndecodableNamesModel::FolderOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this)
        return nullptr;
    // The index's pointer is compared but not followed: for a row of the folder model it is that
    // model's own pointer and matches no Folder here.
    for (const auto& folder : folders_)
        if (folder.get() == index.internalPointer())
            return folder.get();
    return nullptr;
}

const UndecodableNamesModel::Entry* UndecodableNamesModel::EntryAt(const QModelIndex& index) const {
    const Folder* folder = FolderOf(index);
    if (folder == nullptr || !folder->source.isValid())
        return nullptr;
    // Added rows start where the source rows end: with 10 source rows, row 12 is listed[2], and
    // that number is in turn a position in entries.
    const int at = index.row() - sourceModel()->rowCount(folder->source);
    if (at < 0 || at >= static_cast<int>(folder->listed.size()))
        return nullptr;
    return &folder->entries[static_cast<size_t>(folder->listed[static_cast<size_t>(at)])];
}

// The entries of a folder whose names do not decode. Each shows as the
// program shows all 8-bit text that is no UTF-8, as Latin-1 ("caf\xe9.txt"
// reads "café.txt", as in the window's title), where that names no other
// entry; else with \xHH escapes. A name whose both forms are taken is left
// out, so that a shown name always means one file.
std::vector<UndecodableNamesModel::Entry> UndecodableNamesModel::ReadEntries(const QString& path) {
    std::vector<Entry> entries;
    OpenFolder dir(::opendir(QFile::encodeName(path).constData()));
    if (dir == nullptr)
        return entries;
    QSet<QString> taken;
    std::vector<QByteArray> undecodable;
    while (const dirent* entry = ::readdir(dir.get())) {
        // A backslash also keeps a name from being skipped, since a plain ASCII file name can look
        // just like an escaped one: a file really called "caf\xE9.txt" has to be in `taken`.
        const std::string_view raw(entry->d_name);
        // Most names are plain ASCII: they decode, and look like no other.
        if (std::none_of(raw.begin(), raw.end(),
                         [](char c) { return c == '\\' || static_cast<unsigned char>(c) >= 0x80; }))
            continue;
        // Copied, because the next readdir may overwrite the entry that `raw` points into.
        const QByteArray name(raw.data(), static_cast<qsizetype>(raw.size()));
        if (Decodes(name))
            taken.insert(QFile::decodeName(name));
        else
            undecodable.push_back(name);
    }
    // Names are given out after the whole folder is read, so that a decodable name which readdir
    // returns late still keeps its own form.
    for (const QByteArray& name : undecodable) {
        struct stat info;
        // The flag 0 follows symbolic links: a link to a folder counts as a folder, and a link
        // whose target is gone fails here and is left out.
        if (::fstatat(::dirfd(dir.get()), name.constData(), &info, 0) != 0)
            continue;
        Entry entry;
        entry.bytes = name;
        entry.shown = TextFromBytes(name.constData(), static_cast<int>(name.size()));
        // With a UTF-8 "café.txt" in the same folder, the Latin-1 one is shown as "caf\xE9.txt".
        if (taken.contains(entry.shown))
            entry.shown = EscapedName(name);
        if (taken.contains(entry.shown))
            continue;
        taken.insert(entry.shown);
        entry.folder = S_ISDIR(info.st_mode);
        entry.size = static_cast<qint64>(info.st_size);
        entry.modified = QDateTime::fromMSecsSinceEpoch(
            static_cast<qint64>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000);
        entries.push_back(entry);
    }
    // As the folder model lists by default: folders first, then by name.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.folder != b.folder)
            return a.folder;
        return QString::localeAwareCompare(a.shown, b.shown) < 0;
    });
    return entries;
}

// Read on first use: the views ask for the folders they show.
UndecodableNamesModel::Folder* UndecodableNamesModel::Added(const QModelIndex& sourceParent) const {
    QFileSystemModel* files = Files();
    if (!sourceParent.isValid() || files == nullptr || !files->isDir(sourceParent))
        return nullptr;
    // `source` is a persistent index, so it follows its folder when the folder model moves rows.
    // Once that row is gone it is invalid and equals no valid parent.
    for (const auto& folder : folders_)
        if (folder->source == sourceParent)
            return folder.get();
    auto folder = std::make_unique<Folder>();
    folder->source = sourceParent;
    folder->path = files->filePath(sourceParent);
    folder->entries = ReadEntries(folder->path);
    folder->listed = Listed(*folder);
    // The vector holds pointers so that a Folder keeps its address when the vector grows; the
    // indexes made by index() carry that address.
    folders_.push_back(std::move(folder));
    return folders_.back().get();
}

// Marks each entry that can be chosen (a file that matches the name
// filters: the dialog names its folder by its text, and so cannot go into
// such a folder) and lists those the folder model would list: as its filter
// says of hidden entries, folders and files, and files by the name filters
// (left out, or shown disabled, as the model does with its own).
std::vector<int> UndecodableNamesModel::Listed(Folder& folder) const {
    const QDir::Filters filter = Files()->filter();
    const Qt::CaseSensitivity cs =
        (filter & QDir::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    std::vector<QRegularExpression> patterns;
    for (const QString& pattern : Files()->nameFilters())
        patterns.push_back(QRegularExpression::fromWildcard(pattern, cs));
    // Patterns are tried on the shown name, not on the bytes; with no pattern set every name
    // matches.
    auto matches = [&patterns](const QString& name) {
        return patterns.empty() ||
               std::any_of(patterns.begin(), patterns.end(),
                           [&name](const auto& pattern) { return pattern.match(name).hasMatch(); });
    };
    std::vector<int> listed;
    for (size_t at = 0; at < folder.entries.size(); ++at) {
        Entry& entry = folder.entries[at];
        // Set before the filters below can skip the entry, so flags() finds a value from the same
        // pass that made the list.
        entry.enabled = !entry.folder && matches(entry.shown);
        if (entry.bytes.startsWith('.') && !(filter & QDir::Hidden))
            continue;
        // With the filter "*.txt", a file shown as "é.jpg" is not enabled; it is listed, greyed,
        // if nameFilterDisables() is set, and left out otherwise.
        const bool shown = entry.folder ? (filter & (QDir::Dirs | QDir::AllDirs)) != 0
                                        : (filter & QDir::Files) != 0 &&
                                              (entry.enabled || Files()->nameFilterDisables());
        if (shown)
            listed.push_back(static_cast<int>(at));
    }
    return listed;
}

void UndecodableNamesModel::Refresh() {
    // Folders are refilled in place and not erased, since indexes held by views may still point to
    // them.
    for (const auto& folder : folders_) {
        if (!folder->source.isValid())
            continue;
        const QModelIndex parent = mapFromSource(folder->source);
        const int first = sourceModel()->rowCount(folder->source);
        if (!folder->listed.empty()) {
            // The last row is inclusive: 10 source rows and 3 listed entries give rows 10 to 12.
            // The list is emptied between the begin and end calls, so that rowCount agrees with
            // what the views are told.
            beginRemoveRows(parent, first, first + static_cast<int>(folder->listed.size()) - 1);
            folder->listed.clear();
            endRemoveRows();
        }
        // `listed` is empty at this point, so no position in it can refer to the entries being
        // replaced.
        folder->entries = ReadEntries(folder->path);
        // Held in a local until beginInsertRows, or rowCount would count the new rows before they
        // are announced.
        std::vector<int> listed = Listed(*folder);
        if (listed.empty())
            continue;
        beginInsertRows(parent, first, first + static_cast<int>(listed.size()) - 1);
        folder->listed = std::move(listed);
        endInsertRows();
    }
}

bool UndecodableNamesModel::IsAddedFolder(const QModelIndex& index) const {
    const Entry* entry = EntryAt(index);
    return entry != nullptr && entry->folder;
}

QByteArray UndecodableNamesModel::FileNameBytes(const QString& folder, const QString& shown) const {
    // Searches `entries` and not `listed`, so a file that the filters leave out is found too. A
    // folder that Added has not read yet gives an empty result.
    for (const auto& added : folders_)
        if (added->source.isValid() && added->path == folder)
            for (const Entry& entry : added->entries)
                if (!entry.folder && entry.shown == shown)
                    return entry.bytes;
    return {};
}

QModelIndex UndecodableNamesModel::index(int row, int column, const QModelIndex& parent) const {
    if (sourceModel() == nullptr || FolderOf(parent) != nullptr || row < 0 || column < 0 ||
        column >= columnCount(parent))
        return {};
    const QModelIndex sourceParent = mapToSource(parent);
    const int sourceRows = sourceModel()->rowCount(sourceParent);
    if (row < sourceRows)
        return QIdentityProxyModel::index(row, column, parent);
    // At the top level sourceParent is invalid and Added returns null, so no rows are added there.
    Folder* folder = Added(sourceParent);
    if (folder == nullptr || row - sourceRows >= static_cast<int>(folder->listed.size()))
        return {};
    // The row stays the one counted from the folder's start; EntryAt takes the source rows off
    // again.
    return createIndex(row, column, folder);
}

QModelIndex UndecodableNamesModel::parent(const QModelIndex& child) const {
    if (const Folder* folder = FolderOf(child))
        return mapFromSource(folder->source);
    return QIdentityProxyModel::parent(child);
}

QModelIndex UndecodableNamesModel::sibling(int row, int column, const QModelIndex& index) const {
    // Goes through this model's index, so a step can cross from source rows to added ones: after
    // 10 source rows, the sibling of row 9 at row 10 is the first added entry.
    return this->index(row, column, parent(index));
}

QModelIndex UndecodableNamesModel::buddy(const QModelIndex& index) const {
    return IsAdded(index) ? index : QIdentityProxyModel::buddy(index);
}

int UndecodableNamesModel::rowCount(const QModelIndex& parent) const {
    if (sourceModel() == nullptr || FolderOf(parent) != nullptr)
        return 0;
    const QModelIndex sourceParent = mapToSource(parent);
    const Folder* folder = Added(sourceParent);
    // The source rows are counted at each call, so the added rows move down as the folder model
    // loads more.
    return sourceModel()->rowCount(sourceParent) +
           (folder != nullptr ? static_cast<int>(folder->listed.size()) : 0);
}

int UndecodableNamesModel::columnCount(const QModelIndex& parent) const {
    return FolderOf(parent) != nullptr ? 0 : QIdentityProxyModel::columnCount(parent);
}

bool UndecodableNamesModel::hasChildren(const QModelIndex& parent) const {
    return FolderOf(parent) == nullptr && QIdentityProxyModel::hasChildren(parent);
}

bool UndecodableNamesModel::canFetchMore(const QModelIndex& parent) const {
    return FolderOf(parent) == nullptr && QIdentityProxyModel::canFetchMore(parent);
}

QModelIndex UndecodableNamesModel::mapToSource(const QModelIndex& proxyIndex) const {
    // The base class would pass the Folder pointer on as if it were the folder model's own, so an
    // added index has to map to an invalid one.
    return FolderOf(proxyIndex) != nullptr ? QModelIndex()
                                           : QIdentityProxyModel::mapToSource(proxyIndex);
}

Qt::ItemFlags UndecodableNamesModel::flags(const QModelIndex& index) const {
    if (!IsAdded(index))
        return QIdentityProxyModel::flags(index);
    const Entry* entry = EntryAt(index);
    // Added folders are never enabled by Listed, so they show but cannot be selected or entered.
    if (entry == nullptr || !entry->enabled)
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

bool UndecodableNamesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    return !IsAdded(index) && QIdentityProxyModel::setData(index, value, role);
}

// The columns as the folder model fills them: name, size, kind, date.
QVariant UndecodableNamesModel::data(const QModelIndex& index, int role) const {
    if (!IsAdded(index))
        return QIdentityProxyModel::data(index, role);
    const Entry* entry = EntryAt(index);
    // An index kept across a Refresh that shortened the list can point past its end.
    if (entry == nullptr)
        return {};
    const Folder* folder = FolderOf(index);
    switch (role) {
    case QFileSystemModel::FilePathRole:
        // Built from the shown name, so this path does not name the file on disk; FileNameBytes
        // gives the real bytes.
        return folder->path + QLatin1Char('/') + entry->shown;
    case QFileSystemModel::FileNameRole:
        return entry->shown;
    case Qt::DecorationRole:
        if (index.column() != 0 || Files()->iconProvider() == nullptr)
            return {};
        return Files()->iconProvider()->icon(entry->folder ? QAbstractFileIconProvider::Folder
                                                           : QAbstractFileIconProvider::File);
    case Qt::TextAlignmentRole:
        return index.column() == 1 ? QVariant(Qt::AlignTrailing | Qt::AlignVCenter) : QVariant();
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case 0:
            return entry->shown;
        case 1:
            return entry->folder ? QString() : QLocale::system().formattedDataSize(entry->size);
        case 2:
            // The context is that of the toolkit's own class, so the word comes from its
            // translations. The kind of a file is judged by its extension alone, as the shown name
            // cannot be opened.
            return entry->folder
                       ? QCoreApplication::translate("QAbstractFileIconProvider", "Folder")
                       : QMimeDatabase()
                             .mimeTypeForFile(entry->shown, QMimeDatabase::MatchExtension)
                             .comment();
        case 3:
            return QLocale::system().toString(entry->modified, QLocale::ShortFormat);
        }
        return {};
    }
    return {};
}
