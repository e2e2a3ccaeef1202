// Private to the platform layer: the standard toolbar images.
#pragma once

#include <QIcon>

#include <vector>

#include "platform/controls.h"

// Appends the set's images in their fixed order: the icon theme the desktop
// has chosen where it has the image, the platform's own drawing otherwise
// (and always when the desktop has chosen none). Each is drawn when first
// shown, at the size shown.
void AppendStandardImages(std::vector<QIcon>& images, StandardImages set);
