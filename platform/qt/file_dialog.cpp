// Open and Save As: the toolkit's own widget file dialog, so that it behaves
// the same everywhere and tests can drive it.
#include "platform/file_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>

#include <array>
#include <cstring>

#include "platform/qt/dialog_builder.h"
#include "platform/qt/focus_return.h"
#include "platform/qt/qt_support.h"

namespace {

unsigned gLastFileDialogError = kDialogCancelled;

// A dialog that can also refuse a name in a folder that does not exist.
class FileDialog : public QFileDialog {
  public:
    FileDialog(QWidget* owner, bool pathMustExist)
        : QFileDialog(owner), pathMustExist_(pathMustExist) {}

    void accept() override {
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

  private:
    bool pathMustExist_;
};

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
    if (request.initialFolder != nullptr)
        return QFile::decodeName(request.initialFolder);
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
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty())
        return false;
    QFileInfo chosen(files.first());
    QByteArray path = QFile::encodeName(QDir::toNativeSeparators(chosen.absoluteFilePath()));
    QByteArray title = QFile::encodeName(chosen.fileName());
    if (!CopyWhole(path, request.path, request.pathSize) ||
        !CopyWhole(title, request.fileTitle, request.fileTitleSize)) {
        if (request.path != nullptr)
            request.path[0] = '\0';
        gLastFileDialogError = kDialogBufferTooSmall;
        return false;
    }
    ProgramSettings(request).setValue(kLastFolderKey, chosen.absolutePath());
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
