// Top-level windows: the messages of their life, their client area, the
// message loop and the quit request, the message box.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/qt/top_window.h"
#include "platform_test_support.h"

namespace {

// Hears Create with the client size it reads at that moment in id and code.
long SizeAtCreateProc(Window window, const Message& message) {
    // The size has to be read inside the handler, since the test is about what GetClientSize
    // answers while Create is still being handled. Returning here keeps RecordingProc from
    // recording the same Create a second time.
    if (message.kind == MessageKind::Create) {
        int width = 0, height = 0;
        GetClientSize(window, &width, &height);
        Recorded created;
        created.kind = message.kind;
        created.id = width;
        created.code = height;
        recorder.messages.push_back(created);
        return 0;
    }
    return RecordingProc(window, message);
}

TEST(TopWindow, CreateComesFirstWithTheClientSizeAlreadyRight) {
    WindowClass windowClass{"SizeAtCreate",    SizeAtCreateProc, 0,         TestInstance(), 400,
                            CursorKind::Arrow, 0xFFFFFF,         "TestMenu"};
    ASSERT_TRUE(RegisterWindowClass(windowClass));
    // The class was registered as "SizeAtCreate"; asking for it in small letters checks that class
    // names match regardless of case.
    Window window =
        CreateTopWindow("sizeatcreate", "Sized", 50, 50, 500, 400, nullptr, TestInstance());
    ASSERT_NE(window, nullptr);
    ASSERT_GE(recorder.messages.size(), 1u);
    // Index 0 is the window's first message only because the recorder is empty when the test
    // starts.
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Create);
    int cw = 0, ch = 0;
    GetClientSize(window, &cw, &ch);
    // The outer place and size include the decorations; the client area is
    // the inside less the menu bar.
    QWidget* frame = AsWidget(window);
    EXPECT_EQ(frame->frameGeometry(), QRect(50, 50, 500, 400));
    EXPECT_EQ(cw, frame->width());
    EXPECT_GT(ch, 300);
    EXPECT_LT(ch, frame->height());
    // The handler stored its width and height in id and code, so these lines compare the size seen
    // during Create with the size after creation.
    EXPECT_EQ(recorder.messages[0].id, cw);
    EXPECT_EQ(recorder.messages[0].code, ch);

    char title[64];
    EXPECT_EQ(GetWindowTitle(window, title, sizeof title), 5);
    EXPECT_STREQ(title, "Sized");
    DestroyWindow(window);
    Settle();
    // No TestWindow is used here, so the recorder must be reset by hand or the next test would
    // start with this window's messages.
    recorder = Recorder();
}

// A window that is gone stays gone: destroying it again does nothing, and a
// new widget made where it stood in memory is a window like any other. (The
// sanitizers' allocator never gives the place again at once; there the
// test checks only the new widget.)
TEST(TopWindow, AWidgetWhereAFreedWindowStoodIsDestroyedAsAnyOther) {
    // Both values outlive the window. The pointer is kept for its address alone and must not be
    // dereferenced.
    const QWidget* freed = nullptr;
    Window gone = nullptr;
    {
        TestWindow old(200, 100);
        gone = old.window();
        freed = old.frame();
    }
    DestroyWindow(gone);
    Settle();

    // The padding brings a Filler up to the size of a TopFrame, which makes it likely that the
    // allocator hands out the freed block again.
    struct Filler : QWidget {
        char pad[sizeof(TopFrame) - sizeof(QWidget)] = {};
    };
    std::vector<std::unique_ptr<Filler>> others;
    QPointer<QWidget> widget;
    // Widgets that miss the place are kept alive in the vector, so that each new one gets a
    // different address. If none of the first 63 hits it, the 64th is taken anyway and the loop
    // ends with a widget in either case.
    for (int i = 0; i < 64 && widget == nullptr; ++i) {
        auto made = std::make_unique<Filler>();
        // Release gives up ownership, and a QPointer does not own what it points to, so from here
        // on the DestroyWindow call below has to delete the widget.
        if (made.get() == freed || i == 63)
            widget = made.release();
        else
            others.push_back(std::move(made));
    }
    SCOPED_TRACE(widget == freed ? "in the freed window's place" : "elsewhere");
    // The old handle may now stand for the same address as the new widget. Settle follows so that
    // a wrongly queued delete would have happened before the check.
    DestroyWindow(gone);
    Settle();
    ASSERT_FALSE(widget.isNull()) << "destroying the gone window took another";
    DestroyWindow(AsWindow(widget));
    Settle();
    EXPECT_TRUE(widget.isNull()) << "the new widget was not destroyed";
}

TEST(TopWindow, ResizeMessagesFollowTheClientArea) {
    TestWindow test(400, 300);
    recorder.Clear();
    SetClientSize(test.window(), 403, 250);
    Settle();
    std::vector<Recorded> resizes = recorder.Of(MessageKind::Resize);
    ASSERT_FALSE(resizes.empty());
    // A change of size may be reported in several steps, so only the last message has to carry the
    // final 403 by 250.
    EXPECT_EQ(resizes.back().width, 403);
    EXPECT_EQ(resizes.back().height, 250);
    int cw = 0, ch = 0;
    GetClientSize(test.window(), &cw, &ch);
    EXPECT_EQ(cw, 403);
    EXPECT_EQ(ch, 250);
}

TEST(TopWindow, TheCloseBoxSendsCloseAndDefaultProcessingDestroys) {
    // The fixture is on the heap so that the test can decide when its destructor runs, after the
    // window has already gone.
    auto* test = new TestWindow;
    QPointer<QWidget> frame = test->frame();
    recorder.Clear();
    frame->close();
    // The close box gives Close, and default processing of Close destroys the window, which gives
    // Destroy. Both have arrived by the time close() returns; the widget itself is checked only
    // after Settle, when deferred deletes have run.
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].kind, MessageKind::Close);
    EXPECT_EQ(recorder.messages[1].kind, MessageKind::Destroy);
    Settle();
    EXPECT_TRUE(frame.isNull());
    recorder.Clear();
    delete test; // destroying it again does nothing
    EXPECT_TRUE(recorder.messages.empty());
}

TEST(TopWindow, ChildrenLiveInTheClientAreaAndAreFoundByNumber) {
    TestWindow test;
    Window tree = CreateTreeView(test.window(), 1003, 0, 27, 100, 200, kTreeBorder);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(AsWidget(tree)->parentWidget(), test.client());
    EXPECT_EQ(GetParentWindow(tree), test.window());
    EXPECT_EQ(GetControlId(tree), 1003);
    EXPECT_EQ(FindChild(test.window(), 1003), tree);
    EXPECT_EQ(FindChild(test.window(), 999), nullptr);
    EXPECT_EQ(GetWindowInstance(tree), TestInstance());

    ChildMove move{tree, 10, 30, 120, 150, false};
    EXPECT_TRUE(MoveChildren({&move, 1}));
    EXPECT_EQ(AsWidget(tree)->geometry(), QRect(10, 30, 120, 150));
    // With the last field true only the size is used: the 0, 0 is ignored and the tree stays at
    // 10, 30.
    ChildMove resize{tree, 0, 0, 90, 80, true};
    EXPECT_TRUE(MoveChildren({&resize, 1}));
    EXPECT_EQ(AsWidget(tree)->geometry(), QRect(10, 30, 90, 80));

    // A batch that names a window that is gone is refused whole.
    Window gone = CreateTreeView(test.window(), 1004, 0, 0, 10, 10, kTreeBorder);
    DestroyWindow(gone);
    Settle();
    // The living tree stands first on purpose. Moving entry by entry would have made it 50 by 50
    // before reaching the gone window, so its unchanged geometry shows that the batch is checked
    // before anything moves.
    const ChildMove batch[] = {{tree, 0, 0, 50, 50, true}, {gone, 0, 0, 50, 50, true}};
    EXPECT_FALSE(MoveChildren(batch));
    EXPECT_EQ(AsWidget(tree)->geometry(), QRect(10, 30, 90, 80));
}

TEST(TopWindow, TitlesGiveBackTheBytesTheyWereGiven) {
    TestWindow test;
    // The byte e9 would need continuation bytes after it in UTF-8, but an "m" follows, so the
    // title cannot be read that way.
    const char* latin1 = "C:\\data\\h\xe9mes"; // not UTF-8: shown as Latin-1
    SetWindowTitle(test.window(), latin1);
    EXPECT_EQ(test.frame()->windowTitle(), QString::fromLatin1(latin1));
    char buf[64];
    // The length counts the bytes given, 8 for "C:\data\" and 5 for the rest. With a buffer of 5
    // the terminator takes one place and 4 bytes remain.
    EXPECT_EQ(GetWindowTitle(test.window(), buf, sizeof buf), 13);
    EXPECT_STREQ(buf, latin1);
    EXPECT_EQ(GetWindowTitle(test.window(), buf, 5), 4);
    EXPECT_STREQ(buf, "C:\\d");
}

TEST(MessageLoop, QuitEndsTheLoopWithItsCode) {
    // A timer of zero fires only once events are processed, so this request is made from inside
    // the running loop.
    QTimer::singleShot(0, [] { RequestQuit(7); });
    EXPECT_EQ(RunMessageLoop(), 7);
    // A request made while no loop runs ends the next one at once.
    RequestQuit(3);
    EXPECT_EQ(RunMessageLoop(), 3);
    // The earlier request for 3 must be used up by now, and 0 has to end the loop like any other
    // code.
    QTimer::singleShot(0, [] { RequestQuit(0); });
    EXPECT_EQ(RunMessageLoop(), 0);
}

TEST(MessageLoop, ClosingTheLastWindowDoesNotEndTheLoop) {
    auto* test = new TestWindow;
    // The quit is requested only after Destroy has been heard, through another turn of the loop. A
    // loop that ended by itself with the last window would not return 5.
    recorder.onMessage = [](const Message& m) {
        if (m.kind == MessageKind::Destroy)
            QTimer::singleShot(0, [] { RequestQuit(5); });
    };
    QTimer::singleShot(0, [test] { test->frame()->close(); });
    EXPECT_EQ(RunMessageLoop(), 5);
    delete test;
}

TEST(MessageBox, ShowsTheTextUnderTheProgramsNameWithOneOk) {
    TestWindow test;
    QString title, text;
    int buttons = 0;
    bool modal = false;
    // ShowMessageBox blocks until the box is closed, so the inspection is queued first and runs
    // while the box is open. It copies what it sees into locals and then clicks Ok, which lets the
    // call return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        buttons = static_cast<int>(box->buttons().size());
        modal = box->isModal();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    ShowMessageBox(test.window(), "Window resizing failed!");
    EXPECT_EQ(title, "platformtest");
    EXPECT_EQ(text, "Window resizing failed!");
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(modal);

    // The second box has no owner window and is closed with the Return key; its text has to be
    // read as UTF-8.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        text = qobject_cast<QMessageBox*>(box)->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    ShowMessageBox(nullptr, "Caf\xc3\xa9");
    EXPECT_EQ(text, QString::fromUtf8("Caf\xc3\xa9"));
}

TEST(Program, WithoutADisplayItSaysSoInOneLineAndEndsWithOne) {
    struct Case {
        const char* platform; // null: unset
        const char* display;
    };
    // The first case names neither platform nor display; the second asks for xcb on a display that
    // is expected not to answer. Both must end the same way.
    for (Case c : {Case{nullptr, nullptr}, Case{"xcb", ":0.987"}}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The three variables are removed first, so that the settings of the machine running the
        // tests cannot give the probe a display.
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        if (c.platform != nullptr)
            env.insert("QT_QPA_PLATFORM", c.platform);
        if (c.display != nullptr)
            env.insert("DISPLAY", c.display);
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(DISPLAY_PROBE, {});
        ASSERT_TRUE(probe.waitForFinished(60000));
        // A crash is told apart from an ordinary end here, since the exit code alone means nothing
        // after a crash.
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << c.display;
        EXPECT_EQ(probe.exitCode(), 1);
        // The whole error output is compared, so an additional line from Qt would fail the test
        // too.
        EXPECT_EQ(probe.readAllStandardError().toStdString(),
                  "platform_display_probe: cannot open a display\n");
    }
}

} // namespace
