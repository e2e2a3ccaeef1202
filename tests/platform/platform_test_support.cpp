/*
 * Gives the platform tests a window whose messages are kept in one global recorder, together with
 * the small set of resources that window needs. The platform calls RecordingProc for the window's
 * messages; it stores a copy, fills in text that a notification asks for, runs the test's hook and
 * then hands the message to default processing. Tests read the copies back filtered by kind,
 * usually after clearing what the window's creation left behind. The recorder is shared by all
 * windows and is reset when a TestWindow is destroyed, so callbacks set by one test do not reach
 * the next.
 */
#include "platform_test_support.h"

#include <QCoreApplication>
#include <QTest>

Recorder recorder;

// The matches are copied out in order of arrival, so the result stays valid when the recorder is
// cleared or hears more messages.
std::vector<Recorded> Recorder::Of(MessageKind kind) const {
    std::vector<Recorded> found;
    for (const Recorded& m : messages) {
        if (m.kind == kind)
            found.push_back(m);
    }
    return found;
}

std::vector<Recorded> Recorder::Notifications(NotifyKind kind) const {
    std::vector<Recorded> found;
    for (const Recorded& m : messages) {
        if (m.kind == MessageKind::Notify && m.notifyKind == kind)
            found.push_back(m);
    }
    return found;
}

long RecordingProc(Window window, const Message& message) {
    Recorded r;
    r.kind = message.kind;
    r.id = message.id;
    r.code = message.code;
    r.target = message.target;
    r.x = message.x;
    r.y = message.y;
    r.width = message.width;
    r.height = message.height;
    // Answers live until the next request, as the programs' buffers do.
    static std::string answer;
    if (message.kind == MessageKind::Notify && message.notify != nullptr) {
        Notification& n = *message.notify;
        r.controlId = n.controlId;
        r.notifyKind = n.kind;
        // For a notification this replaces the id copied from the message itself.
        r.id = n.id;
        r.tag = n.tag;
        r.column = n.column;
        // Null and empty text both end up as an empty string below, so this flag keeps them apart.
        r.hasText = n.text != nullptr;
        r.text = n.text != nullptr ? n.text : "";
        // The answer is written after the incoming text was recorded, so the record shows the
        // request and not the reply. The pointer handed out stays good only until the static
        // string is assigned again.
        if (n.kind == NotifyKind::ListCellText && recorder.cellText) {
            answer = recorder.cellText(n.tag, n.column);
            n.text = answer.c_str();
        } else if (n.kind == NotifyKind::TooltipText && recorder.tooltipText) {
            answer = recorder.tooltipText(n.id);
            n.text = answer.c_str();
        }
    }
    // Recording comes before the hook, so a hook that looks into the recorder already finds the
    // message it is called for.
    recorder.messages.push_back(r);
    if (recorder.onMessage)
        recorder.onMessage(message);
    return DefaultWindowProc(window, message);
}

namespace {

const TextEntry kTexts[] = {
    {kTextPlain, "Sixteen letters!"},
    // 14 ASCII bytes, then a two-byte character across a 15-byte cut.
    {kTextUtf8Cut, "Lakeside roads\xc3\xa9"},
};

// The list is flat: a Popup entry opens a submenu, and the entries after it belong there until the
// next Popup. So &Report falls under &View. The last field marks an item as grayed.
const MenuEntry kMainMenu[] = {
    {MenuEntryKind::Popup, "&File", 0, false},    {MenuEntryKind::Item, "&New", 100, true},
    {MenuEntryKind::Item, "&Open", 101, false},   {MenuEntryKind::Separator, nullptr, 0, false},
    {MenuEntryKind::Item, "E&xit", 104, false},   {MenuEntryKind::Popup, "&View", 0, false},
    {MenuEntryKind::Item, "&Report", 123, false},
};

const MenuEntry kPopupMenu[] = {
    {MenuEntryKind::Popup, "&Options", 0, false},
    {MenuEntryKind::Item, "&Properties", 113, false},
    {MenuEntryKind::Item, "&Other", 114, false},
};

const MenuDef kMenus[] = {
    {"TestMenu", kMainMenu},
    {"TestPopup", kPopupMenu},
};

const ImageDef kImages[] = {
    {400, ":/platform/images/file_new.svg"},
    {401, ":/platform/images/file_open.svg"},
    {"Folder", ":/platform/images/view_new_folder.svg"},
    {402, ":/platform/images/no_such_image.svg"},
};

const ProgramResources kResources = {
    .programName = "platformtest",
    .texts = kTexts,
    .menus = kMenus,
    .images = kImages,
    .dialogs = {},
};

Instance instance = nullptr;

} // namespace

// The instance is made on first use and then shared, so tests can compare handles with it
// directly.
Instance TestInstance() {
    if (instance == nullptr)
        instance = MakeInstance(&kResources);
    return instance;
}

TestWindow::TestWindow(int clientWidth, int clientHeight) {
    WindowClass windowClass{"PlatformTestClass", RecordingProc, 0,         TestInstance(), 400,
                            CursorKind::Arrow,   0xFFFFFF,      "TestMenu"};
    RegisterWindowClass(windowClass);
    window_ = CreateTopWindow("PlatformTestClass", "Test window", 20, 20, 500, 400, nullptr,
                              TestInstance());
    // The creation size of 500 by 400 is that of the outer frame; this call then sets the client
    // area the test asked for.
    SetClientSize(window_, clientWidth, clientHeight);
    ShowWindow(window_, ShowState::Default);
    (void)QTest::qWaitForWindowExposed(frame());
    Settle();
}

// The window goes first, because its last messages still pass through the recorder; the reset then
// drops them along with the hooks.
TestWindow::~TestWindow() {
    DestroyWindow(window_);
    Settle();
    recorder = Recorder();
}

QWidget* TestWindow::client() const {
    // The children's parent is the client area under the menu bar.
    for (QObject* object : frame()->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget != nullptr && !widget->inherits("QMenuBar"))
            return widget;
    }
    return nullptr;
}

// Plain event processing can leave deferred deletes waiting, so they are sent explicitly. The
// second pass handles events that those deletions posted.
void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
