/*
 * Samples the pixel at the centre of each strip cell in the window's backing store and builds the
 * number from them, the leftmost cell being bit 0.
 */
#include "bench/frame_number.h"

#include "bench/bench_pictures.h"

#include <QBackingStore>
#include <QImage>

int PaintedFrameNumber(QWidget* control) {
    QBackingStore* store = control->window()->backingStore();
    const auto* painted = store != nullptr ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
    if (painted == nullptr)
        return -1;
    const QPoint origin = control->mapTo(control->window(), QPoint(kClipMargin, kClipMargin));
    const qreal scale = painted->devicePixelRatio();
    int number = 0;
    for (int bit = 0; bit < bench::kNumberBits; ++bit) {
        const QPoint centre = origin + QPoint(bit * bench::kNumberCell + bench::kNumberCell / 2,
                                              bench::kNumberStrip / 2);
        // The backing image is in device pixels: at a ratio of 2, a centre at x = 10 is read at x
        // = 20.
        const QPoint at(static_cast<int>(centre.x() * scale), static_cast<int>(centre.y() * scale));
        if (!painted->rect().contains(at))
            return -1;
        // The mask drops the alpha byte, so only the colour is compared.
        const QRgb pixel = painted->pixel(at) & 0xFFFFFF;
        if (pixel == bench::kNumberLit)
            number |= 1 << bit;
        else if (pixel != bench::kNumberUnlit)
            return -1;
    }
    return number;
}
