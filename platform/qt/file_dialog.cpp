// Open and Save As: the toolkit's own widget file dialog, so that it behaves
// the same everywhere and tests can drive it.
#include "platform/file_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <array>
#include <cstring>

#include "platform/qt/dialog_builder.h"
#include "platform/qt/file_dialog_names.h"
#include "platform/qt/focus_return.h"
#include "platform/qt/qt_support.h"

namespace {

unsigned gLastFileDialogError = kDialogCancelled;

// A dialog that can also refuse a name in a folder that does not exist, and
// that lists and hands back the files whose names the toolkit cannot decode.
class FileDialog : public QFileDialog {
  public:
    FileDialog(QWidget* owner, bool pathMustExist)
        : QFileDialog(owner), pathMustExist_(pathMustExist) {}

    // Once the name filters are set.
    void ListUndecodableNames();
    // The real name of the file chosen among those; empty for any other.
    const QByteArray& ChosenNameBytes() const { return chosenBytes_; }

    void accept() override {
        chosenBytes_.clear();
        if (AcceptUndecodableName())
            return;
        const QStringList files = selectedFiles();
        if (pathMustExist_ && !files.isEmpty() && !QFileInfo(files.first()).dir().exists()) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("The folder of %1 does not exist.\n"
                                                "Check the path and try again.")
                                     .arg(QDir::toNativeSeparators(files.first())));
            return;
        }
        QFileDialog::accept();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* NameField() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
    QByteArray UndecodableNameTyped() const;
    bool AcceptUndecodableName();
    void EnableAcceptForUndecodableName();
    void ShowSelectedUndecodableName(const QItemSelectionModel* selection);
    bool ActivateUndecodable(const QModelIndex& index);

    bool pathMustExist_;
    UndecodableNamesModel* names_ = nullptr;
    QByteArray chosenBytes_;
};

QByteArray FileDialog::UndecodableNameTyped() const {
    const QLineEdit* field = NameField();
    if (names_ == nullptr || field == nullptr)
        return {};
    return names_->FileNameBytes(directory().absolutePath(), field->text());
}

// The toolkit's dialog finds no such file by its shown name: it is taken
// here, and Save asks before replacing it as the dialog does for any other.
bool FileDialog::AcceptUndecodableName() {
    const QByteArray bytes = UndecodableNameTyped();
    if (bytes.isEmpty())
        return false;
    if (acceptMode() == AcceptSave && !testOption(DontConfirmOverwrite) &&
        QMessageBox::warning(
            this, windowTitle(),
            tr("%1 already exists.\nDo you want to replace it?").arg(NameField()->text()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return true;
    chosenBytes_ = bytes;
    QDialog::accept();
    return true;
}

// The dialog disables Open for a name it cannot find.
void FileDialog::EnableAcceptForUndecodableName() {
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* accept =
        buttons == nullptr ? nullptr
                           : buttons->button(acceptMode() == AcceptOpen ? QDialogButtonBox::Open
                                                                        : QDialogButtonBox::Save);
    if (accept != nullptr && !UndecodableNameTyped().isEmpty())
        accept->setEnabled(true);
}

// The dialog names a selected file in its name field, but not one it
// cannot find: such a file is named here.
void FileDialog::ShowSelectedUndecodableName(const QItemSelectionModel* selection) {
    const QModelIndexList rows = selection->selectedRows();
    QLineEdit* field = NameField();
    if (rows.size() != 1 || !names_->IsAdded(rows.first()) || names_->IsAddedFolder(rows.first()) ||
        field == nullptr || field->hasFocus())
        return;
    field->setText(rows.first().data().toString());
}

// A double click or Enter on an added entry: the dialog would take it for
// the folder of an empty path. A file is chosen; a folder, which the dialog
// cannot go into, is not.
bool FileDialog::ActivateUndecodable(const QModelIndex& index) {
    if (names_ == nullptr || !names_->IsAdded(index))
        return false;
    if ((names_->flags(index) & Qt::ItemIsEnabled) && NameField() != nullptr) {
        NameField()->setText(index.siblingAtColumn(0).data().toString());
        accept();
    }
    return true;
}

bool FileDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick ||
        event->type() == QEvent::MouseButtonRelease) {
        auto* view = qobject_cast<QAbstractItemView*>(watched->parent());
        if (view == nullptr || view->viewport() != watched || names_ == nullptr)
            return QFileDialog::eventFilter(watched, event);
        const QPersistentModelIndex index =
            view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (event->type() == QEvent::MouseButtonDblClick)
            return ActivateUndecodable(index) || QFileDialog::eventFilter(watched, event);
        // Where a single click activates, the view ends the click as ever,
        // without the activation that would lose the dialog's folder.
        if (names_->IsAdded(index) &&
            view->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr,
                                     view)) {
            view->blockSignals(true);
            QTimer::singleShot(0, this, [this, view = QPointer(view), index] {
                if (view != nullptr)
                    view->blockSignals(false);
                ActivateUndecodable(index);
            });
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* view = qobject_cast<QAbstractItemView*>(watched);
        if (view != nullptr && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
            ActivateUndecodable(view->currentIndex()))
            return true;
    }
    return QFileDialog::eventFilter(watched, event);
}

void FileDialog::ListUndecodableNames() {
    names_ = new UndecodableNamesModel(this);
    setProxyModel(names_);
    connect(this, &QFileDialog::filterSelected, names_, &UndecodableNamesModel::Refresh);
    connect(this, &QFileDialog::directoryEntered, names_, &UndecodableNamesModel::Refresh);
    for (const char* name : {"listView", "treeView"}) {
        auto* view = findChild<QAbstractItemView*>(QLatin1String(name));
        if (view == nullptr)
            continue;
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
        const QItemSelectionModel* selection = list->selectionModel();
        connect(selection, &QItemSelectionModel::selectionChanged, this,
                [this, selection] { ShowSelectedUndecodableName(selection); });
    }
    if (QLineEdit* field = NameField())
        connect(field, &QLineEdit::textChanged, this, &FileDialog::EnableAcceptForUndecodableName);
}

// The folder of the file last chosen in an Open or Save As dialog, kept in
// the program's configuration folder (~/.config/PROGRAM/PROGRAM.conf).
const char kLastFolderKey[] = "FileDialogs/lastFolder";

// ~/.config/PROGRAM, or PROGRAM below $XDG_CONFIG_HOME.
QString ConfigFolder(const FileDialogRequest& request) {
    const ProgramResources* resources = InstanceResources(request.instance);
    const QString program = resources != nullptr && resources->programName != nullptr
                                ? TextFromBytes(resources->programName)
                                : QCoreApplication::applicationName();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + program;
}

QSettings ProgramSettings(const FileDialogRequest& request) {
    const QString folder = ConfigFolder(request);
    return QSettings(folder + QLatin1Char('/') + QFileInfo(folder).fileName() +
                         QStringLiteral(".conf"),
                     QSettings::IniFormat);
}

// The toolkit's dialog keeps its own history, last folder and view mode in
// the user's settings of the toolkit ("QtProject.conf"): they go into the
// program's folder too, not beside every other program's.
void KeepToolkitSettingsInProgramFolder(const FileDialogRequest& request) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ConfigFolder(request));
}

QString StartFolder(const FileDialogRequest& request) {
    if (request.initialFolder != nullptr) {
        // The toolkit cannot show a folder whose path does not decode: the
        // dialog starts in the nearest folder above it that it can show.
        QByteArray folder(request.initialFolder);
        while (QFile::encodeName(QFile::decodeName(folder)) != folder && folder.contains('/'))
            folder.truncate(qMax(folder.lastIndexOf('/'), 1));
        return QFile::decodeName(folder);
    }
    const QString last = ProgramSettings(request).value(kLastFolderKey).toString();
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::currentPath();
}

// "Text Files (*.TXT)" with pattern "*.TXT" stays as it is; a description
// without its patterns gets them added, as the dialog reads them from there.
QString NameFilter(const FileFilter& filter) {
    QString description = TextFromBytes(filter.description != nullptr ? filter.description : "");
    QString patterns = TextFromBytes(filter.pattern != nullptr ? filter.pattern : "*");
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    QString tail = QStringLiteral("(%1)").arg(patterns);
    if (description.trimmed().endsWith(tail))
        return description;
    return QStringLiteral("%1 (%2)").arg(description.trimmed(), patterns);
}

// "*.txt", ".txt" and "txt" all mean the suffix "txt".
QString DefaultSuffix(const char* extension) {
    QString suffix = TextFromBytes(extension != nullptr ? extension : "");
    if (suffix.startsWith(QLatin1String("*.")))
        suffix.remove(0, 2);
    else if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    return suffix;
}

void AddHelpButton(QFileDialog* dialog, const FileDialogRequest& request, bool save) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (buttons == nullptr)
        return;
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    help->setText(QStringLiteral("Help"));
    QString kinds;
    for (const FileFilter& filter : request.filters)
        kinds += QStringLiteral("\n    ") + NameFilter(filter);
    QString text =
        save ? ((request.options & kConfirmReplace) != 0
                    ? QStringLiteral("Choose the folder and type the name to save the file "
                                     "under, then press Save. If a file of that name exists, "
                                     "you are asked before it is replaced.")
                    : QStringLiteral("Choose the folder and type the name to save the file "
                                     "under, then press Save. A file of that name is replaced."))
             : QStringLiteral("Choose the file to open from the list, or type its name, then "
                              "press Open.");
    if (!kinds.isEmpty())
        text += QStringLiteral("\n\nThe list shows files of the chosen type:") + kinds;
    const ProgramResources* resources = InstanceResources(request.instance);
    QString caption = resources != nullptr && resources->programName != nullptr
                          ? TextFromBytes(resources->programName)
                          : dialog->windowTitle();
    QObject::connect(help, &QPushButton::clicked, dialog,
                     [dialog, caption, text] { QMessageBox::information(dialog, caption, text); });
}

// The widest text a column shows in the dialog's font, from samples of what
// the folder view writes there: sizes, kinds and dates.
int WidestSample(const QFontMetrics& metrics, const QStringList& samples) {
    int widest = 0;
    for (const QString& sample : samples)
        widest = qMax(widest, metrics.horizontalAdvance(sample));
    return widest;
}

// What the folder view calls a file of that suffix ("plain text document").
QString KindOfSuffix(const QString& suffix) {
    return QMimeDatabase()
        .mimeTypeForFile(QStringLiteral("x.") + suffix, QMimeDatabase::MatchExtension)
        .comment();
}

QStringList DateSamples() {
    QStringList samples;
    const QLocale locale = QLocale::system();
    for (int month = 1; month <= 12; ++month)
        samples << locale.toString(QDateTime(QDate(2088, month, 28), QTime(20, 48, 58)),
                                   QLocale::ShortFormat);
    return samples;
}

// Gives the folder view's columns their widths and widens the dialog, once
// it is laid out on the screen, until the view shows them whole; on a screen
// too small for that the name column gives up room for the others.
void ShowColumnsWhole(QFileDialog* dialog, QTreeView* view, const std::array<int, 4>& widths) {
    for (int column = 0; column < 4; ++column)
        view->header()->resizeSection(column, widths[static_cast<size_t>(column)]);
    int missing = view->header()->length() - view->viewport()->width();
    if (missing <= 0)
        return;
    QSize size(dialog->width() + missing, dialog->height());
    if (QScreen* screen = dialog->screen())
        size = size.boundedTo(screen->availableSize());
    missing -= size.width() - dialog->width();
    dialog->resize(size);
    if (missing > 0) {
        const int shortest = 12 * view->fontMetrics().averageCharWidth();
        view->header()->resizeSection(0, qMax(shortest, widths[0] - missing));
    }
}

// Opens large enough for the folder view's columns to show whole in the
// user's font, the name column wide enough for long names.
void FitColumnsToFont(QFileDialog* dialog) {
    dialog->resize(dialog->sizeHint().expandedTo(QSize(720, 440)));
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr || view->header()->count() < 4)
        return;
    const QFontMetrics metrics(view->font());
    const QLocale locale = QLocale::system();
    const int margin = 2 * metrics.averageCharWidth() + 16; // cell padding and the sort mark
    const std::array<int, 4> widths = {
        metrics.averageCharWidth() * 32 + 16 + margin, // a long name after its icon
        WidestSample(metrics, {locale.formattedDataSize(1023),
                               locale.formattedDataSize(1023LL * 1024 * 1024 * 1024),
                               view->model()->headerData(1, Qt::Horizontal).toString()}) +
            margin,
        WidestSample(metrics, {QStringLiteral("Folder"), KindOfSuffix(dialog->defaultSuffix()),
                               KindOfSuffix(QStringLiteral("txt")),
                               view->model()->headerData(2, Qt::Horizontal).toString()}) +
            margin,
        WidestSample(metrics, DateSamples()) + margin,
    };
    ShowColumnsWhole(dialog, view, widths);
    // The dialog lays its views out for good only when it shows; grown then,
    // it is placed again.
    QTimer::singleShot(0, dialog, [dialog, view, widths] {
        const QSize before = dialog->size();
        ShowColumnsWhole(dialog, view, widths);
        if (dialog->size() != before)
            CentreOverOwner(dialog);
    });
}

// Copies whole or not at all: a path cut short would name another file.
bool CopyWhole(const QByteArray& bytes, char* buf, int size) {
    if (buf == nullptr)
        return true;
    if (static_cast<long long>(bytes.size()) + 1 > size) {
        if (size > 0)
            buf[0] = '\0';
        return false;
    }
    std::memcpy(buf, bytes.constData(), static_cast<size_t>(bytes.size()));
    buf[bytes.size()] = '\0';
    return true;
}

bool RunFileDialog(FileDialogRequest& request, bool save) {
    gLastFileDialogError = kDialogFailure;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    if (request.path == nullptr || request.pathSize <= 0) {
        gLastFileDialogError = kDialogBufferTooSmall;
        return false;
    }
    KeepToolkitSettingsInProgramFolder(request);
    FocusReturn focusReturn(AsWidget(request.owner));
    QPointer<FileDialog> dialog =
        new FileDialog(AsWidget(request.owner), (request.options & kPathMustExist) != 0);
    ScopedWidget scope(dialog);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode((request.options & kFileMustExist) ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
    if (save && (request.options & kConfirmReplace) == 0)
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    if (request.title != nullptr)
        dialog->setWindowTitle(TextFromBytes(request.title));
    dialog->setDirectory(StartFolder(request));
    QStringList filters;
    for (const FileFilter& filter : request.filters)
        filters << NameFilter(filter);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        if (request.filterIndex >= 0 && request.filterIndex < filters.size())
            dialog->selectNameFilter(filters[request.filterIndex]);
    }
    dialog->setDefaultSuffix(DefaultSuffix(request.defaultExtension));
    dialog->ListUndecodableNames();
    size_t initialLength = strnlen(request.path, static_cast<size_t>(request.pathSize));
    if (initialLength > 0 && initialLength < static_cast<size_t>(request.pathSize))
        dialog->selectFile(QFile::decodeName(QByteArray(request.path, int(initialLength))));
    if (request.options & kShowHelp)
        AddHelpButton(dialog, request, save);
    FitColumnsToFont(dialog);
    CentreOverOwner(dialog);

    int answer = dialog->exec();
    if (dialog == nullptr)
        return false; // its owner went away while it ran
    if (answer != QDialog::Accepted) {
        gLastFileDialogError = kDialogCancelled;
        return false;
    }
    QString folder;
    QByteArray path, title;
    if (!dialog->ChosenNameBytes().isEmpty()) {
        // Its real bytes, which the toolkit has no name for.
        folder = dialog->directory().absolutePath();
        title = dialog->ChosenNameBytes();
        path = QFile::encodeName(QDir::toNativeSeparators(folder));
        if (!path.endsWith('/'))
            path += '/';
        path += title;
    } else {
        const QStringList files = dialog->selectedFiles();
        if (files.isEmpty())
            return false;
        QFileInfo chosen(files.first());
        folder = chosen.absolutePath();
        path = QFile::encodeName(QDir::toNativeSeparators(chosen.absoluteFilePath()));
        title = QFile::encodeName(chosen.fileName());
    }
    if (!CopyWhole(path, request.path, request.pathSize) ||
        !CopyWhole(title, request.fileTitle, request.fileTitleSize)) {
        if (request.path != nullptr)
            request.path[0] = '\0';
        gLastFileDialogError = kDialogBufferTooSmall;
        return false;
    }
    ProgramSettings(request).setValue(kLastFolderKey, folder);
    gLastFileDialogError = kDialogCancelled;
    return true;
}

} // namespace

bool RunOpenFileDialog(FileDialogRequest& request) {
    return RunFileDialog(request, false);
}
bool RunSaveFileDialog(FileDialogRequest& request) {
    return RunFileDialog(request, true);
}
unsigned LastFileDialogError() {
    return gLastFileDialogError;
}
