// Open and Save As: the toolkit's own widget file dialog, so that it behaves
// the same everywhere and tests can drive it.
#include "platform/file_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

#include <cstring>

#include "platform/qt/dialog_builder.h"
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
// the user's configuration folder; the one thing a program remembers.
const char kLastFolderKey[] = "FileDialogs/lastFolder";

QSettings ProgramSettings(const FileDialogRequest& request) {
    const ProgramResources* resources = InstanceResources(request.instance);
    const QString program = resources != nullptr && resources->programName != nullptr
                                ? TextFromBytes(resources->programName)
                                : QCoreApplication::applicationName();
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, program, program);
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
    // Room for the name, size, type and date columns without cutting them.
    dialog->resize(dialog->sizeHint().expandedTo(QSize(720, 440)));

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
