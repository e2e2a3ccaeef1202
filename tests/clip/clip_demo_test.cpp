// clipdemo as a user drives it: its menu, the demo dialog's Play, Stop, Seek
// and Quit, the About box, and the frame the animation control shows.
#include "clipdemo/clipdemo.h"
#include "platform/qt/qt_support.h"
#include "tests/clip/clip_test_support.h"
#include "tests/support/gui_driver.h"
#include "tests/support/palettes.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

const char* const kTitle = "Kindral Control Sample";

QWidget* MainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == kTitle && w->isVisible())
            return w;
    return nullptr;
}

// Runs the demo dialog from the menu with `body`; Quit closes it afterwards
// (also when the body stops at a failed assertion).
void WithDemoDialog(const std::function<void(QWidget* dialog, QWidget* control)>& body) {
    bool ran = false;
    ModalScript script;
    script.Then("Animation Demo", [&](QWidget* dialog) {
        QPointer<QWidget> guard(dialog);
        body(dialog, AsWidget(GetDialogItem(AsWindow(dialog), kDemoAnimation)));
        ran = true;
        if (guard && guard->isVisible())
            ClickButtonLabelled(dialog, "Quit");
    });
    ChooseMenuBarItem(MainWindow(), "&Options", "&Run Demo!");
    EXPECT_TRUE(ran);
    EXPECT_EQ(script.Modals(), QStringList{"Animation Demo"});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Quit closes the dialog";
}

class ClipDemoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.Path().empty());
        // Five frames a second: every frame stands long enough to be read.
        clip_ = WriteCounterClip(dir_, "TARVO.AVI", ClipCodec::Rle8, 40, 5, 8);
        previous_ = QDir::currentPath();
        QDir::setCurrent(QtPath(dir_));
    }
    void TearDown() override {
        QDir::setCurrent(previous_);
        // Windows of this run only; deleting one deletes the windows it owns.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == kTitle)
                windows << QPointer<QWidget>(w);
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
    }
    // Starts clipdemo, runs `script` inside its message loop, then Exit.
    int RunClipDemo(const std::function<void()>& script) {
        QTimer::singleShot(0, [&] {
            script();
            ChooseMenuBarItem(MainWindow(), "&Options", "E&xit");
        });
        static Instance instance = MakeInstance(&kClipDemoResources);
        return ClipDemoMain(instance, ShowState::Normal);
    }

    TempFolder dir_;
    QString clip_;
    QString previous_;
};

// Clicks Seek and reads the frame shown.
int Seek(QWidget* dialog, QWidget* control) {
    ClickButtonLabelled(dialog, "Seek");
    return ShownFrame(control);
}

// Presses Alt and a button's underlined letter, and waits for the click it
// gives (a mnemonic clicks the button a moment later, as a user sees it).
void PressLetter(QWidget* dialog, Qt::Key letter) {
    QPushButton* pressed = nullptr;
    const QString mark = QStringLiteral("&") + QChar(letter).toLower();
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text().toLower().contains(mark))
            pressed = b;
    ASSERT_NE(pressed, nullptr) << "no button underlines " << char(letter);
    // Keys reach the dialog once it is active with a control focused.
    ASSERT_TRUE(
        QTest::qWaitFor([dialog] { return dialog->isAncestorOf(QApplication::focusWidget()); }));
    QSignalSpy clicks(pressed, &QPushButton::clicked);
    QTest::keyClick(dialog, letter, Qt::AltModifier);
    EXPECT_TRUE(clicks.count() == 1 || clicks.wait(2000)) << "Alt+" << char(letter);
}

// Inside the demo dialog opened by Ctrl+R.
void DriveDemoByKeys(QWidget* dialog) {
    QWidget* control = AsWidget(GetDialogItem(AsWindow(dialog), kDemoAnimation));
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::Animation);
    EXPECT_EQ(access->text(QAccessible::Name), "Animation");
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        EXPECT_EQ(button->text().count(QLatin1Char('&')), 1) << button->text().toStdString();

    PressLetter(dialog, Qt::Key_P);
    EXPECT_EQ(ShownFrame(control), 0) << "Alt+P plays";
    PressLetter(dialog, Qt::Key_E);
    EXPECT_EQ(ShownFrame(control), 1) << "Alt+E seeks";
    EXPECT_EQ(control->accessibleDescription(), "frame 1 (frames 0 to 39)");
    PressLetter(dialog, Qt::Key_E);
    SettleControl(control); // told once the frame is made and shown
    EXPECT_EQ(control->accessibleDescription(), "frame 2 (frames 0 to 39)");
    PressLetter(dialog, Qt::Key_S); // Stop
    PressLetter(dialog, Qt::Key_P); // plays again from frame 0
    ASSERT_TRUE(QTest::qWaitFor([control] { return ShownFrame(control) >= 4; }, 10000));
    EXPECT_EQ(control->accessibleDescription(), "frame 0 (frames 0 to 39)")
        << "told when the clip opens, not for every frame played";
    PressLetter(dialog, Qt::Key_S);
    EXPECT_EQ(control->accessibleDescription(),
              QStringLiteral("frame %1 (frames 0 to 39)").arg(ShownFrame(control)));
    PressLetter(dialog, Qt::Key_Q);
    EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isVisible(); })) << "Alt+Q quits";
}

// The keys alone: Ctrl+R opens the demo, the buttons' letters press them, and
// the control tells a screen reader which frame stands after a Seek and a
// Stop (not while it plays); F1 opens the About box.
TEST_F(ClipDemoTest, KeysRunTheDemoAndTheControlTellsItsFrame) {
    RunClipDemo([] {
        // The window's keys work while it is the active window.
        MainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(MainWindow()));
        bool ran = false;
        ModalScript script;
        script.Then("Animation Demo", [&ran](QWidget* dialog) {
            ran = true;
            QPointer<QWidget> guard(dialog);
            DriveDemoByKeys(dialog);
            if (guard && guard->isVisible())
                ClickButtonLabelled(dialog, "Quit");
        });
        QTest::keyClick(MainWindow(), Qt::Key_R, Qt::ControlModifier);
        EXPECT_TRUE(ran) << "Ctrl+R runs the demo";

        ASSERT_TRUE(QTest::qWaitForWindowActive(MainWindow())) << "the demo gave the window back";
        script.Then("About the Kindral Control Sample",
                    [](QWidget* about) { ClickButtonLabelled(about, "OK"); });
        QTest::keyClick(MainWindow(), Qt::Key_F1);
        EXPECT_EQ(script.Modals(),
                  (QStringList{"Animation Demo", "About the Kindral Control Sample"}))
            << "F1 opens the About box";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    });
}

TEST_F(ClipDemoTest, SeekBeforePlayDoesNothing) {
    RunClipDemo([] {
        WithDemoDialog([](QWidget* dialog, QWidget* control) {
            EXPECT_EQ(Seek(dialog, control), -1);
            EXPECT_EQ(Seek(dialog, control), -1);
            ClickButtonLabelled(dialog, "Play");
            EXPECT_EQ(ShownFrame(control), 0);
            EXPECT_EQ(Seek(dialog, control), 1); // the Seeks before counted for nothing
        });
    });
}

TEST_F(ClipDemoTest, SeeksShowOneTwoThreeAndTheClipStaysThere) {
    RunClipDemo([] {
        WithDemoDialog([](QWidget* dialog, QWidget* control) {
            ClickButtonLabelled(dialog, "Play");
            EXPECT_EQ(Seek(dialog, control), 1);
            EXPECT_EQ(Seek(dialog, control), 2);
            EXPECT_EQ(Seek(dialog, control), 3);
            QTest::qWait(600); // three frames' time at the clip's rate
            EXPECT_EQ(ShownFrame(control), 3);
            ClickButtonLabelled(dialog, "Play"); // still playing: Play does nothing
            EXPECT_EQ(ShownFrame(control), 3);
        });
    });
}

TEST_F(ClipDemoTest, ThirtyFiveSeeksShowOneToThirtyTwoThenThirtyTwo) {
    RunClipDemo([] {
        WithDemoDialog([](QWidget* dialog, QWidget* control) {
            ClickButtonLabelled(dialog, "Play");
            for (int i = 1; i <= 35; ++i)
                EXPECT_EQ(Seek(dialog, control), i <= 32 ? i : 32) << "Seek " << i;
        });
    });
}

TEST_F(ClipDemoTest, PlayStopPlayStartsAgainFromFrameZero) {
    RunClipDemo([] {
        WithDemoDialog([](QWidget* dialog, QWidget* control) {
            ClickButtonLabelled(dialog, "Play");
            EXPECT_EQ(ShownFrame(control), 0);
            EXPECT_EQ(Seek(dialog, control), 1);
            ClickButtonLabelled(dialog, "Stop");
            ClickButtonLabelled(dialog, "Play");
            EXPECT_EQ(ShownFrame(control), 0);
            ASSERT_TRUE(QTest::qWaitFor([control] { return ShownFrame(control) >= 2; }, 10000))
                << "the clip plays on";
            ClickButtonLabelled(dialog, "Stop");
            int stopped = ShownFrame(control);
            QTest::qWait(500);
            EXPECT_EQ(ShownFrame(control), stopped);
            EXPECT_EQ(Seek(dialog, control), stopped); // stopped: Seek does nothing
            ClickButtonLabelled(dialog, "Play");
            EXPECT_EQ(ShownFrame(control), 0);
            EXPECT_EQ(Seek(dialog, control), 2); // Stop kept the next Seek's frame
        });
    });
}

// A double click's own command is not a plain click: only the clicks it
// makes step the clip.
TEST_F(ClipDemoTest, ADoubleClickOnSeekStepsOnlyForItsClicks) {
    RunClipDemo([] {
        WithDemoDialog([](QWidget* dialog, QWidget* control) {
            ClickButtonLabelled(dialog, "Play");
            QPushButton* seek = nullptr;
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == "S&eek")
                    seek = b;
            ASSERT_NE(seek, nullptr);
            QSignalSpy clicks(seek, &QPushButton::clicked);
            QTest::mouseDClick(seek, Qt::LeftButton);
            const int plain = static_cast<int>(clicks.count());
            EXPECT_EQ(ShownFrame(control), plain);
            EXPECT_EQ(Seek(dialog, control), plain + 1);
        });
    });
}

TEST_F(ClipDemoTest, QuitAndOpeningAgainResets) {
    RunClipDemo([] {
        WithDemoDialog([](QWidget* dialog, QWidget* control) {
            ClickButtonLabelled(dialog, "Play");
            EXPECT_EQ(Seek(dialog, control), 1);
            EXPECT_EQ(Seek(dialog, control), 2);
        });
        WithDemoDialog([](QWidget* dialog, QWidget* control) {
            EXPECT_EQ(ShownFrame(control), -1);
            EXPECT_EQ(Seek(dialog, control), -1); // not playing
            ClickButtonLabelled(dialog, "Play");
            EXPECT_EQ(Seek(dialog, control), 1);
        });
    });
}

TEST_F(ClipDemoTest, OnlyQuitClosesTheDialogAndOnlyOkTheAboutBox) {
    RunClipDemo([] {
        WithDemoDialog([](QWidget* dialog, QWidget* control) {
            ClickButtonLabelled(dialog, "Play");
            EXPECT_EQ(Seek(dialog, control), 1);
            QTest::keyClick(dialog, Qt::Key_Escape);
            dialog->close(); // the close box
            QApplication::processEvents();
            EXPECT_EQ(QApplication::activeModalWidget(), dialog);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(Seek(dialog, control), 2); // the state lives on
        });
        bool ran = false;
        ModalScript script;
        script.Then("About the Kindral Control Sample", [&](QWidget* about) {
            QStringList lines;
            for (QLabel* label : about->findChildren<QLabel*>())
                lines << label->text();
            EXPECT_TRUE(lines.contains("Kindral Demo version 1.0"))
                << lines.join('|').toStdString();
            EXPECT_EQ(lines.size(), 3);
            QTest::keyClick(about, Qt::Key_Escape);
            about->close();
            QApplication::processEvents();
            EXPECT_TRUE(about->isVisible());
            ClickButtonLabelled(about, "OK");
            ran = true;
        });
        ChooseMenuBarItem(MainWindow(), "&Help", "&About...");
        EXPECT_TRUE(ran);
        EXPECT_EQ(script.Modals(), QStringList{"About the Kindral Control Sample"});
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    });
}

TEST_F(ClipDemoTest, AMissingOrCorruptClipLeavesTheControlEmpty) {
    const QString clip = clip_;
    RunClipDemo([clip] {
        QFile::remove(clip);
        WithDemoDialog([](QWidget* dialog, QWidget* control) {
            ClickButtonLabelled(dialog, "Play");
            EXPECT_EQ(ShownFrame(control), -1);
            EXPECT_EQ(Seek(dialog, control), -1);
            EXPECT_EQ(QApplication::activeModalWidget(), dialog) << "nothing is reported";
        });
        QFile noise(clip);
        ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
        noise.write(QByteArray("RIFF\x10\0\0\0AVI LIST", 16) + QByteArray(4000, '\x5a'));
        noise.close();
        WithDemoDialog([](QWidget* dialog, QWidget* control) {
            ClickButtonLabelled(dialog, "Play");
            EXPECT_EQ(Seek(dialog, control), -1);
            EXPECT_EQ(QApplication::activeModalWidget(), dialog);
        });
        EXPECT_NE(MainWindow(), nullptr) << "the program runs on";
    });
}

TEST_F(ClipDemoTest, ExitEndsTheProgramWithCodeZeroLeavingTheWindow) {
    int code = RunClipDemo([] {
        QWidget* window = MainWindow();
        ASSERT_NE(window, nullptr);
        auto* bar = window->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        QStringList items;
        for (QAction* title : bar->actions()) {
            items << title->text();
            for (QAction* item : title->menu()->actions())
                items << (item->isSeparator() ? QString("-") : item->text());
        }
        EXPECT_EQ(items.join('|'), "&Options|&Run Demo!|-|E&xit|&Help|&About...");
    });
    EXPECT_EQ(code, 0);
    EXPECT_NE(MainWindow(), nullptr); // Exit does not close the window first
}

// Under a dark and a high-contrast palette the notice of the empty control
// and the buttons' labels stand out from what is behind them.
TEST_F(ClipDemoTest, TextsStandOutUnderDarkAndHighContrastPalettes) {
    const QPalette before = QApplication::palette();
    const QString clip = clip_;
    for (const QPalette& palette : {DarkPalette(), HighContrastPalette()}) {
        QApplication::setPalette(palette);
        RunClipDemo([clip] {
            QFile::remove(clip);
            WithDemoDialog([](QWidget* dialog, QWidget* control) {
                auto onScreen = [dialog](QWidget* widget) {
                    return dialog->grab(QRect(widget->mapTo(dialog, QPoint(0, 0)), widget->size()))
                        .toImage();
                };
                EXPECT_GE(TextContrast(onScreen(control)), kReadableContrast) << "the notice";
                for (QPushButton* button : dialog->findChildren<QPushButton*>())
                    EXPECT_GE(TextContrast(onScreen(button)), kReadableContrast)
                        << button->text().toStdString();
            });
        });
    }
    QApplication::setPalette(before);
}

} // namespace
