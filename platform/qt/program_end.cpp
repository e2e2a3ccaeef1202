// Signals from outside, the lost display and the session's end: the program
// is given a moment to keep what it must before it goes.
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/program_end.h"
#include "platform/qt/qt_support.h"

namespace {

void (*emergencyHandler)() = nullptr;
bool (*sessionEndHandler)(bool) = nullptr;

// A signal handler may only write to a pipe; the loop reads it and does the
// rest on the user-interface thread.
int signalPipe[2] = {-1, -1};

void WriteSignalByte(int signalNumber) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void EndBySignal() {
    unsigned char byte = 0;
    if (read(signalPipe[0], &byte, 1) != 1)
        return;
    if (emergencyHandler != nullptr)
        emergencyHandler();
    // Ended by the signal itself, so that whoever sent it sees it did.
    signal(byte, SIG_DFL);
    raise(byte);
}

// The toolkit ends the program with exit() when its display connection
// breaks: a program still inside its message loop did not end of itself.
void SaveAtExit() {
    if (emergencyHandler != nullptr && MessageLoopRunning())
        emergencyHandler();
}

bool WatchSignals() {
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    // Lives as long as the application.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { EndBySignal(); });
    struct sigaction action = {};
    action.sa_handler = WriteSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT})
        sigaction(signalNumber, &action, nullptr);
    std::atexit(SaveAtExit);
    return true;
}

} // namespace

void SetEmergencyHandler(void (*save)()) {
    static const bool watching = qApp != nullptr && WatchSignals();
    (void)watching;
    emergencyHandler = save;
}

void SetSessionEndHandler(bool (*endSession)(bool mayAsk)) {
#if QT_CONFIG(sessionmanager)
    static const bool connected =
        qApp != nullptr && QObject::connect(
                               qApp, &QGuiApplication::commitDataRequest, qApp,
                               [](QSessionManager& manager) {
                                   if (sessionEndHandler == nullptr)
                                       return;
                                   const bool mayAsk = manager.allowsInteraction();
                                   if (!sessionEndHandler(mayAsk))
                                       manager.cancel();
                                   if (mayAsk)
                                       manager.release();
                               },
                               Qt::DirectConnection);
    (void)connected;
#endif
    sessionEndHandler = endSession;
}
