// Running a program: the toolkit's application, the message loop and the
// quit request.
#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <signal.h>
#include <unistd.h>

#include "platform/command_line.h"
#include "platform/qt/qt_support.h"
#include "platform/window.h"

namespace {

// Set while the application is being made: a platform plugin that cannot
// reach its display would otherwise abort with a core dump after several
// lines of its own.
const char* startingProgram = nullptr;
QtMessageHandler previousHandler = nullptr;

void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: cannot open a display\n", startingProgram);
        std::fflush(stderr);
        _exit(1);
    }
    // The plugin's complaints before a fatal end are not the user's concern;
    // the rest goes where it would have gone.
    if (context.category != nullptr && std::strncmp(context.category, "qt.qpa", 6) == 0)
        return;
    if (previousHandler != nullptr)
        previousHandler(type, context, text);
}

bool HasEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// Whether a display or another platform is named, in the environment or
// by the toolkit's -platform or -display option.
bool NamesPlatform(int argc, char** argv) {
    if (HasEnvironment("QT_QPA_PLATFORM") || HasEnvironment("DISPLAY") ||
        HasEnvironment("WAYLAND_DISPLAY"))
        return true;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "-display") == 0)
            return true;
    }
    return false;
}

// --help and --version: 0 when the text was written whole, else 1 and why
// on standard error (a full disk, a closed pipe).
int WriteAnswer(const char* program, const std::string& text) {
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
        return 0;
    const int error = errno;
    std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(error));
    return 1;
}

const char* ProgramName(int argc, char** argv, const ProgramResources* resources) {
    if (argc > 0 && argv != nullptr && argv[0] != nullptr && argv[0][0] != '\0') {
        const char* slash = std::strrchr(argv[0], '/');
        return slash != nullptr ? slash + 1 : argv[0];
    }
    return resources != nullptr && resources->programName != nullptr ? resources->programName
                                                                     : "program";
}

// Windows left when the entry returns, and those waiting to be deleted.
void DeleteRemainingWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->parentWidget() == nullptr)
            windows.append(widget);
    }
    for (const QPointer<QWidget>& widget : windows)
        delete widget.data();
}

Instance programInstance = nullptr; // lives as long as the program

int pendingQuitCode = 0;
bool quitPending = false;
QEventLoop* runningLoop = nullptr;

CommandLine commandLine; // the program's, while it runs

} // namespace

int RunProgram(int argc, char** argv, const ProgramResources* resources, ProgramEntry entry,
               const ProgramHelp* help) {
    const char* program = ProgramName(argc, argv, resources);
    if (help != nullptr) {
        commandLine = ParseCommandLine(argc, argv, program, PROGRAM_VERSION, *help);
        switch (commandLine.action) {
        case CommandLineAction::Run:
            break;
        case CommandLineAction::Help:
        case CommandLineAction::Version:
            return WriteAnswer(program, commandLine.text);
        case CommandLineAction::Refuse:
            std::fputs(commandLine.text.c_str(), stderr);
            return 2;
        }
        // The toolkit sees its own words only, so that a FILE never reads
        // as one of its options.
        argc = static_cast<int>(commandLine.toolkitArgs.size()) - 1;
        argv = commandLine.toolkitArgs.data();
    }
    if (!NamesPlatform(argc, argv)) {
        std::fprintf(stderr, "%s: cannot open a display\n", program);
        return 1;
    }
    // A write past the file-size limit fails as any failed write does,
    // instead of ending the program with the unsaved listing.
    signal(SIGXFSZ, SIG_IGN);
    startingProgram = program;
    previousHandler = qInstallMessageHandler(StartupMessageHandler);
    int appArgc = argc;
    QApplication app(appArgc, argv);
    qInstallMessageHandler(previousHandler);
    startingProgram = nullptr;

    if (resources != nullptr && resources->programName != nullptr)
        QApplication::setApplicationName(QString::fromUtf8(resources->programName));
    if (resources != nullptr && resources->desktopId != nullptr)
        QGuiApplication::setDesktopFileName(QString::fromUtf8(resources->desktopId));
    QApplication::setQuitOnLastWindowClosed(false);

    // One instance for the program's resources, however often it runs.
    if (programInstance == nullptr || InstanceResources(programInstance) != resources)
        programInstance = MakeInstance(resources);
    int result = entry(programInstance, ShowState::Default);
    DeleteRemainingWindows();
    return result;
}

const char* ProgramFile() {
    return commandLine.hasFile ? commandLine.file.c_str() : nullptr;
}

void InitStandardControls() {
    // The controls need nothing readied beyond the application itself.
}

int RunMessageLoop() {
    QApplication::setQuitOnLastWindowClosed(false);
    if (quitPending) {
        quitPending = false;
        return pendingQuitCode;
    }
    QEventLoop loop;
    QEventLoop* outer = runningLoop;
    runningLoop = &loop;
    int code = loop.exec();
    runningLoop = outer;
    quitPending = false;
    return code;
}

bool MessageLoopRunning() {
    return runningLoop != nullptr;
}

void RequestQuit(int code) {
    // A request made while no loop runs ends the next loop at once.
    pendingQuitCode = code;
    quitPending = runningLoop == nullptr;
    if (runningLoop != nullptr)
        runningLoop->exit(code);
}
