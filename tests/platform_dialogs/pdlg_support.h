// Shared by the dialog tests: scripted steps that run inside modal dialogs.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `step` with the active modal widget as soon as the event loop of the
// next modal dialog (or of the one running) turns.
inline void OnNextModal(std::function<void(QWidget*)> step) {
    QTimer::singleShot(0, [step] { step(QApplication::activeModalWidget()); });
}
