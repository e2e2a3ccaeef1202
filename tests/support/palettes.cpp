/*
 * Sets up two fixed palettes and measures how far a drawn text stands out by counting the colours
 * of its pixels. Roles that a palette does not set keep the defaults of QPalette.
 */
#include "tests/support/palettes.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Relative luminance of an sRGB colour: 0 for black, 1 for white. Those two give the largest
// ratio, 1.05 / 0.05 = 21.
double Luminance(QRgb rgb) {
    auto channel = [](int value) {
        double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

} // namespace

QPalette DarkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    return palette;
}

QPalette HighContrastPalette() {
    QPalette palette;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, Qt::yellow);
    return palette;
}

double TextContrast(const QImage& picture) {
    std::map<QRgb, int> counts;
    // Alpha is forced to opaque, so pixels that differ in nothing else count as one colour.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y) | 0xFF000000u];
    if (counts.empty())
        return 1.0;
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    const double behind = Luminance(background);
    // Starting from the background makes a picture of one colour come out as 1.
    double ink = behind;
    for (const auto& entry : counts)
        if (std::abs(Luminance(entry.first) - behind) > std::abs(ink - behind))
            ink = Luminance(entry.first);
    // The lighter one goes on top, so light text on dark and dark on light measure alike.
    return (std::max(ink, behind) + 0.05) / (std::min(ink, behind) + 0.05);
}
