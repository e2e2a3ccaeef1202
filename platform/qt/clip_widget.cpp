#include "platform/qt/clip_widget.h"
#include "platform/resources.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <thread>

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
    case ClipFault::kLibraryMissing:
        return "Cannot play %s: the FFmpeg library %s could not be loaded.";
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

// The timer is set to wake this long before a deadline at the latest: it
// may fire up to a millisecond later than asked, and never earlier.
constexpr long long kWakeEarly = 1000;
// The longest the thread waits on its own for a deadline.
constexpr long long kLongestWait = 2000;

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
    // Transparent: the pictures come with the background cut out, the
    // colour of the first frame's top-left pixel (the first frame shown is
    // frame 0).
    decoder_->CutOutBackground((style_ & kAnimationTransparent) != 0);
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
    pictures_[0] = QImage();
    pictures_[1] = QImage();
    readyFrame_ = -1;
    hiddenChange_ = QRegion();
    lastDecodedHidden_ = false;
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

bool ClipWidget::ShowFrame(int frame, bool now) {
    QRegion changed; // on screen
    if (readyFrame_ == frame) {
        // The two pictures change places; they differ where they did.
        shownIndex_ = 1 - shownIndex_;
        lastDecodedHidden_ = !lastDecodedHidden_;
        changed = hiddenChange_;
    } else {
        // Decoded into the picture shown, as it is to be painted now anyway.
        QRegion change; // from the picture decoded last
        QImage& shown = pictures_[shownIndex_];
        if (!decoder_->DecodeFrame(frame, &shown, &change, ShownPart()))
            return false;
        changed = lastDecodedHidden_ ? change + hiddenChange_ : change;
        hiddenChange_ += changed;
        lastDecodedHidden_ = false;
    }
    readyFrame_ = -1;
    shownFrame_ = frame;
    changed.translate(PicturePlace());
    changed &= contentsRect();
    if (now)
        repaint(changed);
    else
        update(changed);
    return true;
}

void ClipWidget::PrepareNextStep() {
    const long long next = schedule_.CurrentStep() + 1;
    if (!decoder_ || !timer_.isActive() || readyFrame_ >= 0 || !schedule_.HasStep(next))
        return;
    const int frame = schedule_.FrameOfStep(next);
    QRegion change; // from the picture decoded last
    if (!decoder_->DecodeFrame(frame, &pictures_[1 - shownIndex_], &change, ShownPart()))
        return;
    // Where it differs from the picture shown: where it differs from the
    // picture decoded last, and where that one differs from the one shown.
    hiddenChange_ = lastDecodedHidden_ ? change + hiddenChange_ : change;
    lastDecodedHidden_ = true;
    readyFrame_ = frame;
}

void ClipWidget::ShowNextStep() {
    long long wait = due_ - NowMicroseconds();
    if (wait > kLongestWait) { // woken too early: sleep on with the timer
        ScheduleNextStep();
        return;
    }
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(wait));
    // A frame that fails to decode is passed over; the one before stays.
    // Behind schedule, the frame that is due now is shown: those whose time
    // has gone are decoded on the way, not shown.
    ShowFrame(schedule_.Advance(NowMicroseconds()), true);
    ScheduleNextStep();
    // The next frame is made ready once this one is on its way to the screen.
    QMetaObject::invokeMethod(
        this, [this] { PrepareNextStep(); }, Qt::QueuedConnection);
}

void ClipWidget::ScheduleNextStep() {
    const long long now = NowMicroseconds();
    const long long delay = schedule_.NextDelay(now);
    if (delay < 0) {
        UpdateDescription(); // the play is over; the last frame stays
        return;
    }
    due_ = now + delay;
    // Whole milliseconds, rounded down, at least kWakeEarly before the
    // deadline: the timer fires between one and two milliseconds early.
    timer_.start(static_cast<int>(std::max(0LL, (delay - kWakeEarly) / 1000)));
}

QPoint ClipWidget::PicturePlace() const {
    const QRect area = contentsRect();
    QPoint place = area.topLeft();
    if ((style_ & kAnimationCentre) && decoder_ != nullptr)
        place += QPoint((area.width() - decoder_->Width()) / 2,
                        (area.height() - decoder_->Height()) / 2);
    return place;
}

QRect ClipWidget::ShownPart() const {
    if (decoder_ == nullptr)
        return QRect();
    return contentsRect().translated(-PicturePlace()) &
           QRect(0, 0, decoder_->Width(), decoder_->Height());
}

void ClipWidget::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Another part of the picture shows: the frame shown is converted anew.
    if (decoder_ != nullptr && shownFrame_ >= 0 &&
        Picture().rect().translated(Picture().offset()) != ShownPart()) {
        readyFrame_ = -1;
        ShowFrame(shownFrame_);
        update();
    }
}

void ClipWidget::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    const QImage& drawn = Picture();
    if (drawn.isNull()) {
        // One line in the middle, in the dialog's font and text colour.
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(notice_, Qt::ElideMiddle, area.width()));
        return;
    }
    // Rectangle by rectangle of what is to be painted: a copy of so many
    // rows each, where one image drawn under a clip of many rectangles has
    // Qt spread each paint over threads of its own. The image holds the
    // part of the picture that shows.
    const QPoint place = PicturePlace() + drawn.offset();
    const QRect picture = QRect(place, drawn.size()) & area;
    for (const QRect& rect : event->region()) {
        const QRect part = rect & picture;
        if (!part.isEmpty())
            painter.drawImage(part.topLeft(), drawn, part.translated(-place));
    }
}
