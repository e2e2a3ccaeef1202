#include "platform/qt/clip_widget.h"
#include "platform/resources.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include <chrono>

namespace {

// Why a clip that did not open shows nothing; %s is the file's name as given.
const char* NoticeFormat(ClipFault fault) {
    switch (fault) {
    case ClipFault::kNotFound:
        return "No clip: %s was not found.";
    case ClipFault::kNotRegularFile:
        return "Cannot play %s: it is not a regular file.";
    case ClipFault::kNotAvi:
        return "Cannot play %s: it is not an AVI file.";
    case ClipFault::kUnsupportedCodec:
        return "Cannot play %s: its video (%s) is not supported.";
    case ClipFault::kNone:
    case ClipFault::kDamaged:
        break;
    }
    return "Cannot play %s: it is damaged.";
}

QString Notice(const ClipDecoder& decoder, const char* path) {
    return QString::asprintf(NoticeFormat(decoder.Fault()), path ? path : "",
                             decoder.CodecName().c_str());
}

long long NowMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Pixels of the background colour become fully transparent, the others stay
// opaque. *out is written over in place when nothing else holds it.
void CutOutBackground(const QImage& picture, QRgb background, QImage* out) {
    const QImage source = picture.format() == QImage::Format_RGB32
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    if (out->size() != source.size() || out->format() != QImage::Format_ARGB32_Premultiplied ||
        !out->isDetached())
        *out = QImage(source.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb key = background & 0xFFFFFF;
    const int width = source.width();
    const int height = source.height();
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(out->scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = (in[x] & 0xFFFFFF) == key ? 0 : in[x] | 0xFF000000;
    }
}

// A screen reader hears the control as an animation.
QAccessibleInterface* AnimationAccessible(const QString& className, QObject* object) {
    (void)className;
    auto* widget = dynamic_cast<ClipWidget*>(object);
    return widget != nullptr ? new QAccessibleWidget(widget, QAccessible::Animation) : nullptr;
}

} // namespace

QWidget* CreateAnimationWidget(QWidget* parent, unsigned style) {
    return new ClipWidget(parent, style);
}

ClipWidget::ClipWidget(QWidget* parent, unsigned style) : QFrame(parent), style_(style) {
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(AnimationAccessible);
        return true;
    }();
    (void)accessibleInstalled;
    setAccessibleName(QStringLiteral("Animation"));
    if (style & kControlBorder)
        setFrameStyle(QFrame::Box | QFrame::Plain);
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { ShowNextStep(); });
}

bool ClipWidget::Open(const char* path) {
    Close();
    auto decoder = std::make_unique<ClipDecoder>();
    if (!decoder->Open(path)) {
        SetNotice(Notice(*decoder, path));
        return false;
    }
    decoder_ = std::move(decoder);
    if (!ShowFrame(0)) {
        Close();
        SetNotice(QString::asprintf(NoticeFormat(ClipFault::kDamaged), path));
        return false;
    }
    UpdateDescription();
    return true;
}

bool ClipWidget::Play(int from, int to, int repeat) {
    if (!decoder_ || repeat == 0)
        return false;
    // Frame numbers are 16 bit; the highest stands for the last frame.
    from &= 0xFFFF;
    to &= 0xFFFF;
    const int last = decoder_->FrameCount() - 1;
    if (from == 0xFFFF)
        from = last;
    if (to == 0xFFFF)
        to = last;
    if (from > last || to > last || from > to)
        return false;
    timer_.stop();
    if (!ShowFrame(from))
        return false;
    if (from == to) {
        UpdateDescription();
        return true;
    }
    ClipDecoder* decoder = decoder_.get();
    schedule_.Start(from, to, repeat, NowMicroseconds(),
                    [decoder](int frame) { return decoder->FrameTime(frame); });
    ScheduleNextStep();
    return true;
}

bool ClipWidget::Stop() {
    timer_.stop();
    if (decoder_ != nullptr)
        UpdateDescription();
    return decoder_ != nullptr;
}

void ClipWidget::Close() {
    timer_.stop();
    decoder_.reset();
    picture_ = QImage();
    shown_ = QImage();
    shownFrame_ = -1;
    SetNotice(QString());
    update();
}

void ClipWidget::SetNotice(const QString& text) {
    notice_ = text;
    UpdateDescription();
    update();
}

// The frame that stands, or without a clip the notice that says why.
void ClipWidget::UpdateDescription() {
    if (decoder_ == nullptr || shownFrame_ < 0) {
        setAccessibleDescription(notice_);
        return;
    }
    setAccessibleDescription(QStringLiteral("frame %1 (frames 0 to %2)")
                                 .arg(shownFrame_)
                                 .arg(decoder_->FrameCount() - 1));
}

bool ClipWidget::ShowFrame(int frame) {
    QImage next = picture_;
    if (!decoder_->DecodeFrame(frame, &next))
        return false;
    if (picture_.isNull())
        background_ = next.pixel(0, 0); // the first frame shown is frame 0
    picture_ = next;
    shownFrame_ = frame;
    if (style_ & kAnimationTransparent)
        CutOutBackground(picture_, background_, &shown_);
    else
        shown_ = picture_;
    update();
    return true;
}

void ClipWidget::ShowNextStep() {
    // A frame that fails to decode is passed over; the one before stays.
    ShowFrame(schedule_.Advance());
    ScheduleNextStep();
}

void ClipWidget::ScheduleNextStep() {
    long long delay = schedule_.NextDelay(NowMicroseconds());
    if (delay < 0) {
        UpdateDescription(); // the play is over; the last frame stays
        return;
    }
    timer_.start(static_cast<int>((delay + 999) / 1000));
}

void ClipWidget::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    if (shown_.isNull()) {
        // One line in the middle, in the dialog's font and text colour.
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(notice_, Qt::ElideMiddle, area.width()));
        return;
    }
    painter.setClipRect(area);
    QPoint place = area.topLeft();
    if (style_ & kAnimationCentre)
        place += QPoint((area.width() - shown_.width()) / 2, (area.height() - shown_.height()) / 2);
    painter.drawImage(place, shown_);
}
