// A child process for the save fault tests: domivale's real Save
// (WriteListingFile), run as the program runs (RunProgram), under conditions
// the parent sets up, such as a small file-size limit, or a SIGKILL at any
// moment.
//
//   faults_save_driver once PATH    one Save of the full listing to PATH; prints
//                                   each message shown ("message: ...") and
//                                   "result: N"
//   faults_save_driver loop PATH    Saves the two listings of
//                                   save_fault_listings.h to PATH in turn,
//                                   printing "saved" after each, until killed
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "dialogs/dialogs.h"
#include "tests/faults/save_fault_listings.h"

namespace {

// Prints the text of every message box and closes it with OK.
void AnswerMessageBoxes() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible())
        return;
    std::printf("message: %s\n", box->text().toUtf8().constData());
    std::fflush(stdout);
    box->done(QMessageBox::Ok);
}

const char* mode = nullptr;

int SaveEntry(Instance, ShowState) {
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, AnswerMessageBoxes);
    watcher.start(5);

    if (std::strcmp(mode, "once") == 0) {
        MakeSaveFaultListing(0);
        std::printf("result: %d\n", WriteListingFile(nullptr));
        return 0;
    }
    if (std::strcmp(mode, "loop") == 0) {
        for (int n = 0;; ++n) {
            MakeSaveFaultListing(n % 2);
            if (WriteListingFile(nullptr) != 1)
                return 1;
            std::printf("saved\n");
            std::fflush(stdout);
        }
    }
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s once|loop PATH\n", argv[0]);
        return 2;
    }
    mode = argv[1];
    SetCurrentFilePath(argv[2]);
    return RunProgram(argc, argv, nullptr, SaveEntry);
}
