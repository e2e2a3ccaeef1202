/*
 * Writes counter clips to disk and reads back from grabbed pixels which frame an animation control
 * displays. The reading functions first run the event loop through SettleControl, so a test can
 * ask for a frame and check it at once. ShownFrame and ShowsBackgroundColour examine the image
 * from GrabControl, which renders the control anew. PaintedControl instead copies what the
 * window's backing store already holds, so it can tell whether a repaint took place.
 */
#include "tests/clip/clip_test_support.h"

#include "platform/qt/clip_widget.h"
#include "tools/clip_pictures.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>

QString WriteCounterClip(const TempFolder& dir, const char* name, ClipCodec codec, int frames,
                         int rate, int keyInterval) {
    const ClipSpec spec = CounterClip(codec, frames, rate, keyInterval);
    QString path = QtFile(dir, QString::fromUtf8(name));
    std::string error;
    EXPECT_TRUE(WriteClip(path.toUtf8().constData(), spec, &error)) << error;
    return path;
}

void SettleControl(QWidget* control) {
    auto* clip = dynamic_cast<ClipWidget*>(control);
    QElapsedTimer clock;
    clock.start();
    // A control that is no ClipWidget passes straight through. The limit of 20 seconds turns a
    // frame that never comes into a test failure instead of a hang.
    while (clip != nullptr && clip->Waiting() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(clip != nullptr && clip->Waiting()) << "the frame asked for is not shown";
}

QImage GrabControl(QWidget* control) {
    SettleControl(control);
    QWidget* parent = control->parentWidget();
    // Rendering the parent over this area includes what lies behind the control where it leaves
    // pixels unpainted.
    QPixmap pixmap = parent ? parent->grab(control->geometry()) : control->grab();
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

QImage PaintedControl(QWidget* control) {
    SettleControl(control);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QBackingStore* store = control->window()->backingStore();
    // Only a backing store that paints into a QImage can be read here; with any other the result
    // is a null image.
    const auto* painted = store != nullptr ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
    if (painted == nullptr)
        return QImage();
    const QRect area(control->mapTo(control->window(), QPoint(0, 0)), control->size());
    return painted->copy(area).convertToFormat(QImage::Format_RGB32);
}

namespace {

// Colours of the counter frames as decoded; Video-1 keeps 5 bits a channel.
bool Near(QRgb pixel, uint32_t rgb) {
    // Five bits a channel put neighbouring levels about 8 apart, so a tolerance of 12 accepts
    // rounding to the next level.
    return std::abs(qRed(pixel) - int(rgb >> 16)) <= 12 &&
           std::abs(qGreen(pixel) - int((rgb >> 8) & 0xFF)) <= 12 &&
           std::abs(qBlue(pixel) - int(rgb & 0xFF)) <= 12;
}

} // namespace

int ShownFrame(QWidget* control) {
    using namespace counter;
    QImage image = GrabControl(control);
    QRect area = control->rect();
    if (auto* frame = qobject_cast<QFrame*>(control))
        area = frame->contentsRect();
    QPoint origin =
        area.topLeft() + QPoint((area.width() - kWidth) / 2, (area.height() - kHeight) / 2);
    auto at = [&](int x, int y) { return image.pixel(origin + QPoint(x, y)); };
    const int barY = (kBarTop + kBarBottom) / 2;
    for (int x = kBarLeft; x < kBarRight; x += 8)
        if (!Near(at(x, barY), kBar))
            return -1;
    int number = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        int x = kCellLeft + bit * kCellStep + kCellWidth / 2;
        for (int y = kCellTop + 2; y < kCellBottom - 2; y += 6) {
            QRgb pixel = at(x, y);
            bool lit = Near(pixel, kLit);
            if (!lit && !Near(pixel, kUnlit))
                return -1;
            // The first sample down a cell sets its bit and the later ones must agree with it.
            // Cells 0 and 2 lit give 1 + 4 = 5; a cell of mixed colours gives -1.
            if (y == kCellTop + 2)
                number |= lit ? 1 << bit : 0;
            else if (lit != bool(number & (1 << bit)))
                return -1;
        }
    }
    return number;
}

bool ShowsBackgroundColour(QWidget* control) {
    QImage image = GrabControl(control);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Near(image.pixel(x, y), counter::kBackground))
                return true;
    return false;
}
