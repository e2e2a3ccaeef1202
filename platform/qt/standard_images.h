// Private to the platform layer: the standard toolbar images.
#pragma once

#include <QIcon>

#include <vector>

#include "platform/controls.h"

// Appends the set's images in their fixed order: the desktop's icon theme
// where it has the image, the platform's own drawing otherwise.
void AppendStandardImages(std::vector<QIcon>& images, StandardImages set);
