/*
 * Drives the real main window with synthesized mouse and key events and reads back what its
 * widgets show. The fixture creates the window, and the helpers look the widgets up again from the
 * handles in appState on each call, so they hold no pointers from one test to the next. A command
 * number is turned into a menu text or a toolbar position, and the matching action is clicked. A
 * click that opens a modal dialog does not return until the dialog closes, so a ModalScript must
 * be constructed and given its steps before the command is chosen; its timer then acts from inside
 * the dialog's own event loop.
 */
#include "tests/mainwin/mainwin_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTest>
#include <cstring>
#include <memory>

#include "listing/listing_file.h"
#include "listing/listing_store.h"
#include "mainwin/main_window.h"
#include "platform/qt/qt_support.h"
#include "resources/resource_tables.h"

namespace {

// Made on first use and kept, so class registration, window creation and the menu lookup all work
// with the same instance.
Instance TestInstance() {
    static Instance instance = MakeInstance(&kDomivaleResources);
    return instance;
}

// The menu table's text for a command.
QString MenuText(int command) {
    // A missing menu table ends the loop before its first pass, so it gives the same empty string
    // as an unknown command.
    const MenuDef* menu = FindMenuDef(TestInstance(), "DomivaleMenu");
    for (size_t i = 0; menu != nullptr && i < menu->entries.size(); ++i) {
        if (menu->entries[i].kind == MenuEntryKind::Item && menu->entries[i].command == command)
            return QString::fromUtf8(menu->entries[i].text);
    }
    return QString();
}

QMenuBar* MenuBar() {
    return Frame()->findChild<QMenuBar*>();
}

// The menu bar's title action holding the item for a command.
QAction* MenuTitleOf(QAction* item) {
    for (QAction* title : MenuBar()->actions()) {
        if (title->menu() != nullptr && title->menu()->actions().contains(item))
            return title;
    }
    return nullptr;
}

// The window is checked first because MenuBar() goes through Frame(), and a ModalScript may poll
// while no main window exists.
bool IsMenuBarMenu(QWidget* widget) {
    QMenuBar* bar = appState.mainWindow != nullptr ? MenuBar() : nullptr;
    if (bar == nullptr)
        return false;
    for (QAction* title : bar->actions()) {
        if (title->menu() == widget)
            return true;
    }
    return false;
}

void ClickIndex(QAbstractItemView* view, const QModelIndex& index) {
    // visualRect() is in viewport coordinates, so an item scrolled out of sight would have its
    // centre outside the viewport and the click would miss it.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// An empty tree gives an invalid index. Used as a parent, that index means the top level, which
// has no rows then, so CityLabels() still returns an empty list.
QModelIndex RootIndex() {
    QAbstractItemModel* model = CityTreeView()->model();
    return model->rowCount() > 0 ? model->index(0, 0) : QModelIndex();
}

QStringList ChildLabels(const QModelIndex& parent) {
    QAbstractItemModel* model = CityTreeView()->model();
    QStringList labels;
    for (int row = 0; row < model->rowCount(parent); ++row)
        labels << model->index(row, 0, parent).data().toString();
    return labels;
}

// A missing control is recorded as a failure without stopping the step. Callers cast the null
// result and stop at their own assertion.
QWidget* ControlOf(QWidget* dialog, int id) {
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (WidgetControlId(widget) == id)
            return widget;
    }
    ADD_FAILURE() << "no control " << id;
    return nullptr;
}

// Toolbar entries, left to right; 0 is the separator.
constexpr int kToolbarCommands[] = {100, 101, 102, 0, 120, 121, 122, 123};

} // namespace

void MainWindowTest::SetUp() {
    // Registration runs once per process, but its result is kept, so each later test fails here
    // too if it did not succeed.
    static const bool registered = RegisterMainClass(TestInstance());
    ASSERT_TRUE(registered);
    ASSERT_TRUE(CreateMainWindow(TestInstance(), ShowState::Normal));
    QApplication::processEvents();
}

void MainWindowTest::TearDown() {
    // Google Test calls TearDown() even after a fatal failure in SetUp(), so there may be no
    // window to destroy.
    if (appState.mainWindow != nullptr)
        DestroyWindow(appState.mainWindow);
    appState.mainWindow = nullptr;
    QApplication::processEvents();
}

QWidget* Frame() {
    return AsWidget(appState.mainWindow);
}

QTreeView* CityTreeView() {
    QWidget* tree = AsWidget(appState.cityTree);
    // The handle may stand for the tree view itself or for a widget that contains it; both are
    // accepted.
    if (auto* view = qobject_cast<QTreeView*>(tree))
        return view;
    return tree->findChild<QTreeView*>();
}

QTreeView* ReportView() {
    return AsWidget(appState.houseList)->findChild<QTreeView*>();
}

QAbstractItemView* ShownListView() {
    auto* stack = AsWidget(appState.houseList)->findChild<QStackedWidget*>();
    return stack != nullptr ? qobject_cast<QAbstractItemView*>(stack->currentWidget()) : nullptr;
}

QToolBar* Toolbar() {
    return Frame()->findChild<QToolBar*>();
}

// Matches by text, since the actions are compared with the menu table's entry for the command. The
// first match from left to right wins.
QAction* MenuItem(int command) {
    const QString text = MenuText(command);
    for (QAction* title : MenuBar()->actions()) {
        if (title->menu() == nullptr)
            continue;
        for (QAction* item : title->menu()->actions()) {
            // An unknown command has an empty text, which would equal the text of an untitled
            // separator, so separators are ruled out first.
            if (!item->isSeparator() && item->text() == text)
                return item;
        }
    }
    return nullptr;
}

void ChooseMenuItem(int command) {
    QAction* item = MenuItem(command);
    ASSERT_NE(item, nullptr) << command;
    QAction* title = MenuTitleOf(item);
    ASSERT_NE(title, nullptr);
    QMenuBar* bar = MenuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    QMenu* menu = title->menu();
    // The menu has to be on screen before the second click, because its item rectangles are used
    // as click positions.
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QApplication::processEvents();
}

void ClickToolButton(int command) {
    const QList<QAction*> actions = Toolbar()->actions();
    // Table and toolbar are walked by the same index, and the separator takes a place in both:
    // command 120 is at index 4, after the 0 at index 3, so actions[4] is clicked.
    for (int i = 0; i < static_cast<int>(std::size(kToolbarCommands)) && i < actions.size(); ++i) {
        if (kToolbarCommands[i] == command) {
            QWidget* button = Toolbar()->widgetForAction(actions[i]);
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
            return;
        }
    }
    ADD_FAILURE() << "no toolbar button " << command;
}

void LoadListing(const char* text) {
    const size_t length = std::strlen(text);
    // The buffer has no terminating zero; the length goes along with it, and ownership passes to
    // ParseListing().
    std::unique_ptr<char[]> data(new char[length]);
    std::memcpy(data.get(), text, length);
    ASSERT_TRUE(ParseListing(std::move(data), length));
    QApplication::processEvents();
}

void OpenTreeRoot() {
    ClickTreeRoot();
    // The Right key opens the current item, which the click before has made the root.
    QTest::keyClick(CityTreeView(), Qt::Key_Right);
    QApplication::processEvents();
}

void ClickTreeRoot() {
    ClickIndex(CityTreeView(), RootIndex());
    QApplication::processEvents();
}

void ClickCity(const char* name) {
    QTreeView* tree = CityTreeView();
    const QModelIndex root = RootIndex();
    for (int row = 0; row < tree->model()->rowCount(root); ++row) {
        const QModelIndex index = tree->model()->index(row, 0, root);
        if (index.data().toString() == QString::fromUtf8(name)) {
            // Scrolling to the item also opens a closed parent in a QTreeView, so the root need
            // not be opened beforehand. With two cities of the same name the upper one is clicked.
            ClickIndex(tree, index);
            QApplication::processEvents();
            return;
        }
    }
    ADD_FAILURE() << "no city item " << name;
}

QStringList TopLevelLabels() {
    return ChildLabels(QModelIndex());
}

QStringList CityLabels() {
    return ChildLabels(RootIndex());
}

QStringList ColumnTexts(int column) {
    QAbstractItemModel* model = ReportView()->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

void ClickHouseRowAt(int position) {
    QAbstractItemView* view = ShownListView();
    ClickIndex(view, view->model()->index(position, 0));
}

void ClickHeader(int column) {
    QHeaderView* header = ReportView()->header();
    // The middle of the section, scrolling included: a section that starts at 100 and is 60 wide
    // is clicked at 130.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QApplication::processEvents();
}

std::string StatusText(int part) {
    char text[128] = "";
    GetStatusText(appState.statusBar, part, text, sizeof text);
    return text;
}

std::string TitleText() {
    return Frame()->windowTitle().toStdString();
}

ModalScript::ModalScript() {
    timer_.setInterval(5);
    // The callback holds a plain pointer to this object, so the script must stay where it was
    // constructed while the timer runs; the destructor stops it.
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

ModalScript::~ModalScript() {
    timer_.stop();
}

// Steps are used up in the order they were added, one for each menu or dialog that is not a
// message box.
ModalScript& ModalScript::Then(std::function<void(QWidget*)> step) {
    steps_.append(std::move(step));
    return *this;
}

void ModalScript::Poll() {
    // Popup menus and modals are watched; menus of the menu bar are the
    // test's own doing, and other popups (a completer's list) belong to a modal.
    QWidget* widget = QApplication::activePopupWidget();
    if (qobject_cast<QMenu*>(widget) == nullptr || IsMenuBarMenu(widget))
        widget = QApplication::activeModalWidget();
    if (widget == nullptr || !widget->isVisible())
        return;
    // Each widget is handled once, even though it stays open over many polls. The entries are
    // QPointers, which turn null when their widget is deleted, so a new dialog at a reused address
    // is not taken for an old one.
    for (const QPointer<QWidget>& seen : seen_) {
        if (seen == widget)
            return;
    }
    QPointer<QWidget> guarded(widget);
    seen_.append(guarded);

    std::function<void(QWidget*)> step;
    // Message boxes are answered here and use up no step, so a script's steps count only the other
    // modals and popups.
    if (auto* box = qobject_cast<QMessageBox*>(widget)) {
        messages << box->text();
        owners << QPointer<QWidget>(box->parentWidget());
        step = [](QWidget* w) {
            QTest::mouseClick(qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok),
                              Qt::LeftButton);
        };
    } else {
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            QStringList texts;
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    texts << action->text();
            }
            popups << texts.join('|');
        } else {
            modals << widget->windowTitle();
        }
        // With no step left, Escape is sent so that an unplanned dialog does not keep the test
        // waiting.
        step = steps_.isEmpty() ? CloseWithEscape : steps_.takeFirst();
    }
    // Acted on from a fresh event, so that what the step opens is watched too.
    QTimer::singleShot(0, widget, [guarded, step] {
        if (guarded != nullptr)
            step(guarded);
    });
}

void CloseWithEscape(QWidget* widget) {
    QTest::keyClick(widget, Qt::Key_Escape);
}

void ChooseFirstPopupItem(QWidget* popup) {
    auto* menu = qobject_cast<QMenu*>(popup);
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(menu->actions().first()).center());
}

void ClickButtonLabelled(QWidget* dialog, const QString& label) {
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        // text() returns a copy, so removing '&' leaves the button alone: "&Close" is found as
        // "Close".
        if (button->isVisible() && button->text().remove(QLatin1Char('&')) == label) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button " << label.toStdString();
}

void TypeIntoField(QWidget* dialog, int id, const QString& text) {
    QWidget* control = ControlOf(dialog, id);
    QLineEdit* edit = qobject_cast<QLineEdit*>(control);
    // A combo box is typed into through its inner line edit. One that is not editable has none,
    // and the assertion below reports it.
    if (auto* combo = qobject_cast<QComboBox*>(control))
        edit = combo->lineEdit();
    ASSERT_NE(edit, nullptr) << "control " << id << " takes no text";
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    // Deleting the selection matters when the new text is empty: no keys would follow, and the old
    // text would stay.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void ClickDialogButton(QWidget* dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(ControlOf(dialog, id));
    ASSERT_NE(button, nullptr) << "control " << id << " is no button";
    QTest::mouseClick(button, Qt::LeftButton);
}

void ChooseListEntry(QWidget* dialog, int id, int index) {
    auto* view = qobject_cast<QAbstractItemView*>(ControlOf(dialog, id));
    ASSERT_NE(view, nullptr) << "control " << id << " is no list";
    ClickIndex(view, view->model()->index(index, 0));
}
