// Other palettes than the desktop's, and how clearly a text stands out from
// what is behind it, for the tests of every theme.
#pragma once

#include <QImage>
#include <QPalette>

QPalette DarkPalette();
QPalette HighContrastPalette();

// The contrast ratio (1 to 21) between the commonest colour of a picture of
// a text, what is behind it, and the colour that stands out most from that,
// the ink.
double TextContrast(const QImage& picture);
// The ratio that a text must reach to be read with ease.
constexpr double kReadableContrast = 4.5;
