// Private to the platform layer: the registered window classes.
#pragma once

#include "platform/window.h"

// The class registered under `name` (names match regardless of case), or null.
const WindowClass* FindWindowClass(const char* name);
