// The floor of the start-up benchmark, of the programs' own kind: a 500 x 400
// main window with a menu bar of four menus, a toolbar of seven SVG images
// and a status bar of two parts with text. Plain Qt, none of our code.
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

const char* const kMenus[4][5] = {
    {"&File", "&New", "&Open...", "&Save", "E&xit"},
    {"&Options", "Add &City...", "Add &House...", "&Remove House...", nullptr},
    {"&View", "Lar&ge Icons", "S&mall Icons", "&List", "&Details"},
    {"&Help", "&About...", nullptr, nullptr, nullptr},
};

const char* const kImages[7] = {"file_new",         "file_open", "file_save",   "view_large_icons",
                                "view_small_icons", "view_list", "view_details"};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Floor");
    for (const auto& menu : kMenus) {
        QMenu* items = window.menuBar()->addMenu(QString::fromLatin1(menu[0]));
        for (int i = 1; i < 5 && menu[i] != nullptr; ++i)
            items->addAction(QString::fromLatin1(menu[i]));
    }
    QToolBar* toolbar = window.addToolBar("Standard");
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(16, 16));
    for (int i = 0; i < 7; ++i) {
        if (i == 3)
            toolbar->addSeparator();
        toolbar->addAction(QIcon(QStringLiteral(":/floor/%1.svg").arg(kImages[i])), QString());
    }
    auto* selected = new QLabel("Selected: None");
    auto* count = new QLabel("Number of houses: 0");
    window.statusBar()->addWidget(selected, 1);
    window.statusBar()->addWidget(count, 1);
    window.resize(500, 400);
    window.show();
    return app.exec();
}
