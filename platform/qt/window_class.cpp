// Window classes: registered by name, looked up when a window is created.
#include "platform/qt/window_class.h"

#include <QString>

#include <array>
#include <string>

namespace {

struct RegisteredClass {
    std::string name; // the class keeps its own copy of the name
    WindowClass windowClass{nullptr, nullptr, 0, nullptr, 0, CursorKind::Arrow, 0, nullptr};
};

constexpr int kMaxClasses = 32;
std::array<RegisteredClass, kMaxClasses> registeredClasses;
int registeredCount = 0;

bool SameName(const std::string& a, const char* b) {
    return QString::fromStdString(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

RegisteredClass* FindRegistered(const char* name) {
    for (int i = 0; i < registeredCount; ++i) {
        if (SameName(registeredClasses[i].name, name))
            return &registeredClasses[i];
    }
    return nullptr;
}

} // namespace

bool RegisterWindowClass(const WindowClass& windowClass) {
    if (windowClass.name == nullptr || windowClass.name[0] == '\0' || windowClass.proc == nullptr)
        return false;
    // Registering a name again replaces the class (a program started twice
    // in one process, as tests do).
    RegisteredClass* slot = FindRegistered(windowClass.name);
    if (slot == nullptr) {
        if (registeredCount == kMaxClasses)
            return false;
        slot = &registeredClasses[registeredCount++];
    }
    slot->name = windowClass.name;
    slot->windowClass = windowClass;
    slot->windowClass.name = slot->name.c_str();
    return true;
}

const WindowClass* FindWindowClass(const char* name) {
    if (name == nullptr)
        return nullptr;
    RegisteredClass* slot = FindRegistered(name);
    return slot != nullptr ? &slot->windowClass : nullptr;
}
