// Open and Save As, driven as a user does: a name typed into the dialog's
// file-name field, then Enter.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/file_dialog.h"
#include "platform/qt/qt_support.h"
#include "tests/support/gui_driver.h"
#include "tests/support/test_files.h"

namespace {

const FileFilter kFilters[] = {{"Text Files (*.TXT)", "*.TXT"}, {"All Files (*.*)", "*.*"}};
const unsigned kOpenOptions = kFileMustExist | kPathMustExist | kHideReadOnly | kShowHelp;

// A request as the file commands make it, with its buffers, in `folder`.
struct Request {
    QByteArray folder;
    char path[260] = "";
    char title[260] = "";
    FileDialogRequest request{};

    Request(const QString& folderPath, const char* title, const char* extension, unsigned options)
        : folder(QFile::encodeName(folderPath)) {
        request.filters = kFilters;
        request.filterIndex = 0;
        request.path = path;
        request.pathSize = sizeof path;
        request.fileTitle = this->title;
        request.fileTitleSize = sizeof this->title;
        request.initialFolder = folder.constData();
        request.title = title;
        request.defaultExtension = extension;
        request.options = options;
    }
};

QFileDialog* AsFileDialog(QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    EXPECT_NE(dialog, nullptr) << "no file dialog is open";
    return dialog;
}

// The folder that the dialog of a request starts in; it is cancelled there.
QString StartFolderOf(Request& request, bool save) {
    QString folder;
    ModalScript script;
    script.Then([&](QWidget* modal) {
        QFileDialog* dialog = AsFileDialog(modal);
        ASSERT_NE(dialog, nullptr);
        folder = dialog->directory().absolutePath();
        dialog->reject();
    });
    save ? RunSaveFileDialog(request.request) : RunOpenFileDialog(request.request);
    return folder;
}

// Dismisses the next message box and remembers its text.
void DismissNextMessageBox(ModalScript& script, QString* text) {
    script.OnMessage([text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        *text = box->text();
        box->accept();
    });
}

TEST(PdlgFileDialog, OpenAddsTheDefaultExtensionAndRefusesAMissingFile) {
    TempFolder dir;
    WriteFile(QtFile(dir, "homes.txt"), "0\n0\n");
    Request open(QtPath(dir), "Open a File", "*.txt", kOpenOptions);
    QString refusal, help;
    bool stayedOpen = false;
    ModalScript script;
    script.Then([&](QWidget* modal) {
        QFileDialog* dialog = AsFileDialog(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Open a File");
        EXPECT_EQ(dialog->nameFilters(), QStringList({"Text Files (*.TXT)", "All Files (*.*)"}));
        EXPECT_EQ(dialog->selectedNameFilter(), "Text Files (*.TXT)");
        // The added Help button says what the dialog is for.
        QPushButton* helpButton = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == "Help")
                helpButton = button;
        ASSERT_NE(helpButton, nullptr);
        DismissNextMessageBox(script, &help);
        QTest::mouseClick(helpButton, Qt::LeftButton);

        DismissNextMessageBox(script, &refusal);
        ChooseFile(dialog, "missing.txt");
        stayedOpen = dialog->isVisible();
        ChooseFile(dialog, "homes");
    });
    ASSERT_TRUE(RunOpenFileDialog(open.request));
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_TRUE(help.contains("open")) << help.toStdString();
    EXPECT_EQ(LastFileDialogError(), 0u);
    EXPECT_STREQ(open.path, QFile::encodeName(QtFile(dir, "homes.txt")).constData());
    EXPECT_STREQ(open.title, "homes.txt");
}

// A dialog with no folder of its own starts in the folder of the file last
// chosen, by Open or Save As, in this run or an earlier one (the settings
// file); with none chosen yet, or that folder gone, in the current folder.
TEST(PdlgFileDialog, WithoutAFolderItStartsWhereTheLastFileWasChosen) {
    TempFolder first, second;
    WriteFile(QtFile(first, "homes.txt"), "0\n0\n");
    auto startFolder = [](bool save) {
        Request request(QString(), save ? "Save File As" : "Open a File", "txt", 0);
        request.request.initialFolder = nullptr;
        return StartFolderOf(request, save);
    };
    auto choose = [](const QString& folder, const QString& name, bool save) {
        Request request(folder, "Choose", "txt", 0);
        ModalScript script;
        script.Then([&](QWidget* modal) { ChooseFile(AsFileDialog(modal), name); });
        ASSERT_TRUE(save ? RunSaveFileDialog(request.request) : RunOpenFileDialog(request.request));
    };
    const QString program = QCoreApplication::applicationName();
    const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    const QString settings = config + "/" + program + "/" + program + ".conf";
    QSettings(settings, QSettings::IniFormat).clear();
    const QString here = QDir::currentPath();
    EXPECT_EQ(startFolder(false), here);

    choose(QtPath(first), "homes.txt", false);
    EXPECT_EQ(startFolder(false), QtPath(first));
    EXPECT_EQ(startFolder(true), QtPath(first));

    choose(QtPath(second), "saved.txt", true);
    EXPECT_EQ(startFolder(false), QtPath(second));
    {
        // Cancelling remembers nothing.
        Request request(QtPath(first), "Open a File", "txt", 0);
        ModalScript script;
        script.Then([](QWidget* modal) { AsFileDialog(modal)->reject(); });
        EXPECT_FALSE(RunOpenFileDialog(request.request));
    }
    EXPECT_EQ(startFolder(true), QtPath(second));

    // Kept in the program's configuration folder, and so is what the
    // toolkit's dialog keeps of its own: nothing is written beside it.
    EXPECT_TRUE(QFile::exists(settings)) << config.toStdString();
    EXPECT_EQ(QDir(config).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({program}));
    EXPECT_TRUE(QFile::exists(config + "/" + program + "/QtProject.conf"));

    ASSERT_GT(std::filesystem::remove_all(second.Path()), 0u);
    EXPECT_EQ(startFolder(false), here);
}

TEST(PdlgFileDialog, TextFilterShowsNamesWhateverTheirCase) {
    TempFolder dir;
    WriteFile(QtFile(dir, "homes.txt"), "0\n0\n");
    WriteFile(QtFile(dir, "notes.doc"), "x");
    Request open(QtPath(dir), "Open a File", "*.txt", kOpenOptions);
    QStringList listed;
    ModalScript script;
    script.Then([&](QWidget* modal) {
        QFileDialog* dialog = AsFileDialog(modal);
        ASSERT_NE(dialog, nullptr);
        // The names the dialog's own list offers, as it reads the folder.
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        auto offered = [&] {
            QStringList names;
            QModelIndex folder = model->index(QtPath(dir));
            for (int row = 0; row < model->rowCount(folder); ++row) {
                QModelIndex entry = model->index(row, 0, folder);
                if (model->flags(entry) & Qt::ItemIsEnabled)
                    names << model->fileName(entry);
            }
            return names;
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return offered().contains("homes.txt"); }));
        listed = offered();
        dialog->reject();
    });
    EXPECT_FALSE(RunOpenFileDialog(open.request));
    EXPECT_EQ(listed, QStringList{"homes.txt"});
}

// Every column of the folder view shows its texts whole, in a large font
// too: the dialog measures them.
TEST(PdlgFileDialog, TheFolderViewsColumnsShowWhole) {
    TempFolder dir;
    WriteFile(QtFile(dir, "homes.txt"), "0\n0\n");
    const QFont before = QApplication::font();
    for (int points : {9, 12}) {
        SCOPED_TRACE(points);
        QFont font = before;
        font.setPointSize(points);
        QApplication::setFont(font);
        Request open(QtPath(dir), "Open a File", "*.txt", kOpenOptions);
        ModalScript script;
        script.Then([&](QWidget* modal) {
            QFileDialog* dialog = AsFileDialog(modal);
            ASSERT_NE(dialog, nullptr);
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(view, nullptr);
            auto* model = dialog->findChild<QFileSystemModel*>();
            ASSERT_NE(model, nullptr);
            QModelIndex file;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                file = model->index(QtFile(dir, "homes.txt"));
                return file.isValid() && !model->lastModified(file).isNull();
            }));
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return view->header()->length() <= view->viewport()->width();
            })) << "the columns reach past the view: "
                << view->header()->length() << " in " << view->viewport()->width()
                << ", the dialog " << dialog->width() << " on "
                << dialog->screen()->availableSize().width();
            const QFontMetrics metrics(view->font());
            for (int column = 1; column < 4; ++column) {
                const QString text = file.siblingAtColumn(column).data().toString();
                EXPECT_LT(metrics.horizontalAdvance(text), view->header()->sectionSize(column))
                    << text.toStdString();
            }
            dialog->reject();
        });
        EXPECT_FALSE(RunOpenFileDialog(open.request));
    }
    QApplication::setFont(before);
}

TEST(PdlgFileDialog, CancelFailsWithCodeZero) {
    TempFolder dir;
    Request open(QtPath(dir), "Open a File", "*.txt", kOpenOptions);
    ModalScript script;
    script.Then([](QWidget* modal) {
        ASSERT_NE(AsFileDialog(modal), nullptr);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_FALSE(RunOpenFileDialog(open.request));
    EXPECT_EQ(LastFileDialogError(), unsigned(kDialogCancelled));
    EXPECT_STREQ(open.path, "");
}

TEST(PdlgFileDialog, SaveAsReplacesAnExistingFileWithoutAsking) {
    TempFolder dir;
    WriteFile(QtFile(dir, "homes.txt"), "old");
    Request save(QtPath(dir), "Save File As", "txt", 0);
    save.request.options = 0;
    // Any question about replacing the file would be answered Yes, and told.
    ModalScript script;
    script.Answer("Yes").Then([&](QWidget* modal) {
        QFileDialog* dialog = AsFileDialog(modal);
        ASSERT_NE(dialog, nullptr);
        ChooseFile(dialog, "homes");
    });
    ASSERT_TRUE(RunSaveFileDialog(save.request));
    EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('|').toStdString();
    EXPECT_STREQ(save.path, QFile::encodeName(QtFile(dir, "homes.txt")).constData());
    EXPECT_STREQ(save.title, "homes.txt");
}

// The folder view the dialog shows (the list or the details) and the row
// that shows `name` in its folder, once the folder is read.
struct FolderRow {
    QAbstractItemView* view = nullptr;
    QModelIndex index;
};

FolderRow WaitForRow(QFileDialog* dialog, const QString& name) {
    FolderRow found;
    for (auto* view : dialog->findChildren<QAbstractItemView*>())
        if (view->isVisible() &&
            (view->objectName() == "listView" || view->objectName() == "treeView"))
            found.view = view;
    if (found.view == nullptr) {
        ADD_FAILURE() << "no folder view";
        return found;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QAbstractItemModel* model = found.view->model();
        const QModelIndexList hits = model->match(model->index(0, 0, found.view->rootIndex()),
                                                  Qt::DisplayRole, name, 1, Qt::MatchExactly);
        found.index = hits.value(0);
        return found.index.isValid();
    })) << name.toStdString()
        << " is not listed";
    return found;
}

// A step for the file dialog: once the entry shown as `name` is listed,
// and those of `listedFirst` (the folder model lists the folder's own
// entries later than the others), `act` gets the dialog and that entry's row.
ModalScript::Step OnRow(const QString& name,
                        std::function<void(QFileDialog*, const FolderRow&)> act,
                        const QStringList& listedFirst = {}) {
    return [name, act, listedFirst](QWidget* modal) {
        QFileDialog* dialog = AsFileDialog(modal);
        ASSERT_NE(dialog, nullptr);
        for (const QString& first : listedFirst)
            ASSERT_TRUE(WaitForRow(dialog, first).index.isValid());
        const FolderRow row = WaitForRow(dialog, name);
        ASSERT_TRUE(row.index.isValid());
        act(dialog, row);
    };
}

QStringList ListedNames(const FolderRow& row) {
    QStringList names;
    const QAbstractItemModel* model = row.view->model();
    for (int at = 0; at < model->rowCount(row.view->rootIndex()); ++at)
        names << model->index(at, 0, row.view->rootIndex()).data().toString();
    return names;
}

void ClickDialogButton(QFileDialog* dialog, const QString& label) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isVisible() && button->text().remove('&') == label) {
            EXPECT_TRUE(button->isEnabled()) << label.toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no button " << label.toStdString();
}

// The toolkit leaves out of its folder model every name that is no valid
// UTF-8 (a Latin-1 "caf\xe9.txt"); the dialog lists such a file all the
// same, shown as Latin-1 ("café.txt"), and hands back its real bytes
// however it is chosen. Such a folder is listed but cannot be gone into.
TEST(PdlgFileDialog, ANameThatIsNoUtf8IsListedAndChosenAsItsBytes) {
    TempFolder dir;
    const std::string latin1 = "caf\xe9.txt";
    WriteFile(dir.File("homes.txt"), "0\n0\n");
    WriteFile(dir.File(latin1), "0\n0\n");
    WriteFile(dir.File("men\xfa.doc"), "x"); // not of the chosen type
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("d\xe9p")));
    const QString shown = QString::fromLatin1("caf\xe9.txt");
    enum class Way { ClickAndOpen, DoubleClick, Enter };
    for (Way way : {Way::ClickAndOpen, Way::DoubleClick, Way::Enter}) {
        SCOPED_TRACE(static_cast<int>(way));
        Request open(QtPath(dir), "Open a File", "*.txt", kOpenOptions);
        QStringList listed;
        Qt::ItemFlags folderFlags;
        ModalScript script;
        script.Then(
            OnRow(shown,
                  [&](QFileDialog* dialog, const FolderRow& file) {
                      folderFlags = WaitForRow(dialog, QString::fromLatin1("d\xe9p")).index.flags();
                      listed = ListedNames(file);
                      switch (way) {
                      case Way::ClickAndOpen:
                          ClickIndex(file.view, file.index);
                          EXPECT_EQ(dialog->findChild<QLineEdit*>("fileNameEdit")->text(), shown);
                          ClickDialogButton(dialog, "Open");
                          break;
                      case Way::DoubleClick:
                          file.view->scrollTo(file.index);
                          QTest::mouseDClick(file.view->viewport(), Qt::LeftButton, {},
                                             file.view->visualRect(file.index).center());
                          break;
                      case Way::Enter:
                          ClickIndex(file.view, file.index);
                          QTest::keyClick(file.view, Qt::Key_Return);
                          break;
                      }
                  },
                  {"homes.txt"}));
        ASSERT_TRUE(RunOpenFileDialog(open.request));
        EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('|').toStdString();
        EXPECT_FALSE(folderFlags & Qt::ItemIsEnabled);
        // After the folder's own entries, folders first.
        EXPECT_EQ(listed, QStringList({"homes.txt", QString::fromLatin1("d\xe9p"), shown}));
        EXPECT_STREQ(open.path, dir.File(latin1).c_str());
        EXPECT_STREQ(open.title, latin1.c_str());
    }
}

// Where a single click activates an entry (a desktop's setting), it
// chooses such a file too, in the dialog's folder.
TEST(PdlgFileDialog, ASingleClickThatActivatesChoosesANameThatIsNoUtf8) {
    struct SingleClickStyle : QProxyStyle {
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* data) const override {
            return hint == SH_ItemView_ActivateItemOnSingleClick
                       ? 1
                       : QProxyStyle::styleHint(hint, option, widget, data);
        }
    };
    const QString style = QApplication::style()->name();
    QApplication::setStyle(new SingleClickStyle);
    TempFolder dir;
    WriteFile(dir.File("caf\xe9.txt"), "0\n0\n");
    Request open(QtPath(dir), "Open a File", "*.txt", kOpenOptions);
    ModalScript script;
    script.Then(OnRow(QString::fromLatin1("caf\xe9.txt"),
                      [](QFileDialog*, const FolderRow& row) { ClickIndex(row.view, row.index); }));
    EXPECT_TRUE(RunOpenFileDialog(open.request));
    QApplication::setStyle(style);
    EXPECT_STREQ(open.path, dir.File("caf\xe9.txt").c_str());
}

// Beside a UTF-8 "café.txt", the Latin-1 one shows escaped: each name
// shown means one file, and each is chosen as itself.
TEST(PdlgFileDialog, ANameThatIsNoUtf8NeverPassesForAnother) {
    TempFolder dir;
    const std::string utf8 = "caf\xc3\xa9.txt", latin1 = "caf\xe9.txt";
    WriteFile(dir.File(utf8), "0\n0\n");
    WriteFile(dir.File(latin1), "0\n0\n");
    for (const std::string& name : {utf8, latin1}) {
        const QString shown = name == utf8 ? QString::fromUtf8(utf8) : QString("caf\\xE9.txt");
        Request open(QtPath(dir), "Open a File", "*.txt", kOpenOptions);
        QStringList listed;
        ModalScript script;
        script.Then(OnRow(shown,
                          [&](QFileDialog*, const FolderRow& row) {
                              listed = ListedNames(row);
                              ClickIndex(row.view, row.index);
                              QTest::keyClick(row.view, Qt::Key_Return);
                          },
                          {QString::fromUtf8(utf8)}));
        ASSERT_TRUE(RunOpenFileDialog(open.request));
        EXPECT_EQ(listed, QStringList({QString::fromUtf8(utf8), "caf\\xE9.txt"}));
        EXPECT_STREQ(open.path, dir.File(name).c_str());
    }
}

// The type list applies to such names as to any other.
TEST(PdlgFileDialog, TheTypeListAppliesToNamesThatAreNoUtf8) {
    TempFolder dir;
    WriteFile(dir.File("caf\xe9.txt"), "0\n0\n");
    WriteFile(dir.File("men\xfa.doc"), "x");
    const QString text = QString::fromLatin1("caf\xe9.txt");
    const QString other = QString::fromLatin1("men\xfa.doc");
    Request open(QtPath(dir), "Open a File", "*.txt", kOpenOptions);
    QStringList asText, asAll;
    ModalScript script;
    script.Then(OnRow(text, [&](QFileDialog* dialog, const FolderRow& row) {
        asText = ListedNames(row);
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        types->setFocus(Qt::TabFocusReason);
        QTest::keyClick(types, Qt::Key_Down); // All Files (*.*)
        asAll = ListedNames(WaitForRow(dialog, other));
        dialog->reject();
    }));
    EXPECT_FALSE(RunOpenFileDialog(open.request));
    EXPECT_EQ(asText, QStringList{text});
    asAll.sort();
    EXPECT_EQ(asAll, QStringList({text, other}));
}

// A folder so named cannot be shown: a dialog given it (the folder of a
// listing opened from the command line) starts in the folder that holds it.
TEST(PdlgFileDialog, AFolderNamedInNoUtf8StartsTheDialogWhereItIsListed) {
    TempFolder dir;
    ASSERT_TRUE(std::filesystem::create_directories(dir.File("d\xe9p/inner")));
    for (const char* start : {"d\xe9p", "d\xe9p/inner"}) {
        Request save(QtPath(dir), "Save File As", "txt", kConfirmReplace);
        save.folder = QByteArray(dir.File(start).c_str());
        save.request.initialFolder = save.folder.constData();
        EXPECT_EQ(StartFolderOf(save, true), QtPath(dir)) << start;
    }
}

// Save As over such a file asks first, as over any other.
TEST(PdlgFileDialog, SaveAsOverANameThatIsNoUtf8AsksFirst) {
    TempFolder dir;
    const std::string latin1 = "caf\xe9.txt";
    WriteFile(dir.File(latin1), "old");
    const QString shown = QString::fromLatin1("caf\xe9.txt");
    Request save(QtPath(dir), "Save File As", "txt", kConfirmReplace);
    bool stayedOpen = false;
    ModalScript script;
    script.Answer("No").Answer("Yes").Then(
        OnRow(shown, [&](QFileDialog* dialog, const FolderRow& file) {
            ClickIndex(file.view, file.index);
            ClickDialogButton(dialog, "Save");
            stayedOpen = dialog->isVisible();
            ClickDialogButton(dialog, "Save");
        }));
    ASSERT_TRUE(RunSaveFileDialog(save.request));
    EXPECT_TRUE(stayedOpen) << "No keeps the dialog open";
    EXPECT_EQ(script.Messages(),
              QStringList(2, shown + " already exists.\nDo you want to replace it?"));
    EXPECT_STREQ(save.path, dir.File(latin1).c_str());
}

TEST(PdlgFileDialog, APathTooLongForTheBufferFailsWithBufferTooSmall) {
    TempFolder dir;
    QString deep = QtPath(dir) + "/" + QString(100, 'a') + "/" + QString(100, 'b');
    ASSERT_TRUE(QDir().mkpath(deep));
    Request save(deep, "Save File As", "txt", 0);
    ModalScript script;
    script.Then([](QWidget* modal) {
        QFileDialog* dialog = AsFileDialog(modal);
        ASSERT_NE(dialog, nullptr);
        ChooseFile(dialog, QString(70, 'c'));
    });
    ASSERT_GT(QFile::encodeName(deep).size() + 70 + 5, 259);
    EXPECT_FALSE(RunSaveFileDialog(save.request));
    EXPECT_EQ(LastFileDialogError(), unsigned(kDialogBufferTooSmall));
    EXPECT_STREQ(save.path, "") << "never a cut path";
}

} // namespace
