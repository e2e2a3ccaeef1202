// The main window's layout in pixels: the toolbar's band at the top, the
// status bar along the bottom, the city tree on the left quarter and the
// house list beside it. The views' heights are the client height less a
// margin that differs between creation and later resizes.
#pragma once

#include "platform/platform.h"

// The views start under the toolbar's band.
constexpr int kViewTop = kToolbarBandHeight;
// The client height less these is a view's height.
constexpr int kTreeCreateMargin = 45; // the city tree when created
constexpr int kListCreateMargin = 42; // the house list when created
constexpr int kViewResizeMargin = 46; // both views after a resize
// What a resize asks of the status bar and the toolbar; each keeps its own height.
constexpr int kBarHeight = 20;

// The city tree takes the left quarter of the client width.
constexpr int TreeWidth(int clientWidth) {
    return clientWidth / 4;
}
