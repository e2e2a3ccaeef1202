#include "platform/qt/clip_widget.h"
#include "platform/resources.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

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

QString Notice(ClipFault fault, const QString& path, const QString& codec) {
    return QString::asprintf(NoticeFormat(fault), path.toUtf8().constData(),
                             codec.toUtf8().constData());
}

// Lines break between words, or inside a word (a long path) too wide for one.
QTextOption NoticeOption() {
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The height `text` takes in `font`, laid out `width` wide.
qreal NoticeHeight(const QString& text, const QFont& font, qreal width) {
    QTextLayout layout(text, font);
    layout.setTextOption(NoticeOption());
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// `path` with its first `drop` folders shown as one "…".
QString ShortenedPath(const QString& path, int drop) {
    QStringList parts = path.split(QLatin1Char('/'));
    const int folders = static_cast<int>(parts.size()) - 1;
    if (drop <= 0 || folders <= 0)
        return path;
    drop = std::min(drop, folders);
    parts.erase(parts.begin(), parts.begin() + drop);
    parts.prepend(QStringLiteral("\u2026"));
    return parts.join(QLatin1Char('/'));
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

ClipWidget::~ClipWidget() {
    worker_.reset(); // its thread ends before anything it may call on goes
}

namespace {

// Opens the clip on a thread of its own (reading its headers and index, or
// scanning a file without one, and making frame 0) while this thread goes
// on painting and answering all but the user's input, which waits.
bool OpenAside(ClipDecoder* clip, const char* path, QImage* first) {
    bool opened = false;
    QEventLoop loop;
    std::thread opener([&] {
        opened = clip->Open(path, first);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    opener.join();
    return opened;
}

} // namespace

bool ClipWidget::Open(const char* path) {
    if (opening_)
        return false; // asked again while opening
    Close();
    auto clip = std::make_unique<ClipDecoder>();
    // Transparent: the pictures come with the background cut out, the
    // colour of the first frame's top-left pixel (frame 0, made by Open).
    clip->CutOutBackground((style_ & kAnimationTransparent) != 0);
    opening_ = true;
    QImage first;
    const bool opened = OpenAside(clip.get(), path, &first);
    opening_ = false;
    picture_ = std::move(first);
    if (!opened) {
        noticeFault_ = clip->Fault();
        noticePath_ = QString::fromUtf8(path ? path : "");
        noticeCodec_ = QString::fromStdString(clip->CodecName());
        SetNotice(Notice(noticeFault_, noticePath_, noticeCodec_));
        return false;
    }
    worker_ = std::make_unique<ClipWorker>(std::move(clip), [this] {
        QMetaObject::invokeMethod(
            this, [this] { TakeMade(); }, Qt::QueuedConnection);
    });
    shownFrame_ = 0;
    update();
    UpdateDescription();
    return true;
}

bool ClipWidget::Play(int from, int to, int repeat) {
    if (!worker_ || repeat == 0)
        return false;
    // Frame numbers are 16 bit; the highest stands for the last frame.
    from &= 0xFFFF;
    to &= 0xFFFF;
    const int last = worker_->Clip().FrameCount() - 1;
    if (from == 0xFFFF)
        from = last;
    if (to == 0xFFFF)
        to = last;
    if (from > last || to > last || from > to)
        return false;
    timer_.stop();
    stepDue_ = false;
    playFrom_ = from;
    playTo_ = to;
    playRepeat_ = repeat;
    Ask(from, from == to ? Asked::kAlone : Asked::kFirstStep);
    return true;
}

bool ClipWidget::Stop() {
    timer_.stop();
    if (worker_ == nullptr)
        return false;
    // The frame shown stands: nothing asked for shows any more.
    worker_->Drop();
    asked_ = Asked::kNothing;
    stepDue_ = false;
    UpdateDescription();
    return true;
}

void ClipWidget::Close() {
    timer_.stop();
    worker_.reset();
    picture_ = QImage();
    asked_ = Asked::kNothing;
    stepDue_ = false;
    shownFrame_ = -1;
    noticePath_.clear();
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
    if (worker_ == nullptr || shownFrame_ < 0) {
        setAccessibleDescription(notice_);
        return;
    }
    const ClipDecoder& clip = worker_->Clip();
    QString description =
        QStringLiteral("frame %1 (frames 0 to %2").arg(shownFrame_).arg(clip.FrameCount() - 1);
    // A file that shrank while open: the frames past its end are gone.
    if (clip.FramesHeld() < clip.FrameCount())
        description += QStringLiteral("; frames %1 to %2 are no longer in the file")
                           .arg(clip.FramesHeld())
                           .arg(clip.FrameCount() - 1);
    setAccessibleDescription(description + QLatin1Char(')'));
}

bool ClipWidget::FrameIsGone(ClipWorker::Outcome outcome, int frame) const {
    return outcome == ClipWorker::Outcome::kFailed && frame >= worker_->Clip().FramesHeld();
}

void ClipWidget::Ask(int frame, Asked what) {
    asked_ = what;
    askedFrame_ = frame;
    worker_->Ask(frame, ++request_, ShownPart());
}

void ClipWidget::TakeMade() {
    if (worker_ == nullptr)
        return;
    if (asked_ == Asked::kStep) {
        if (stepDue_)
            ShowNextStep(); // late: shown as soon as it is made
        return;             // else it waits for its time
    }
    if (asked_ != Asked::kAlone && asked_ != Asked::kFirstStep)
        return;
    QRegion changed;
    const ClipWorker::Outcome outcome = worker_->Take(request_, &picture_, &changed);
    if (outcome == ClipWorker::Outcome::kNotYet)
        return; // the word of a request replaced since
    const Asked what = asked_;
    asked_ = Asked::kNothing;
    // A frame that fails to decode leaves the one before.
    if (outcome == ClipWorker::Outcome::kMade)
        ShowTaken(askedFrame_, changed, false);
    if (what == Asked::kAlone || FrameIsGone(outcome, askedFrame_)) {
        UpdateDescription();
        return;
    }
    // The play's deadlines count from its first frame shown.
    ClipWorker* worker = worker_.get();
    schedule_.Start(playFrom_, playTo_, playRepeat_, NowMicroseconds(),
                    [worker](int frame) { return worker->Clip().FrameTime(frame); });
    ScheduleNextStep();
}

void ClipWidget::ShowTaken(int frame, QRegion changed, bool now) {
    shownFrame_ = frame;
    changed.translate(PicturePlace());
    changed &= contentsRect();
    if (now)
        repaint(changed);
    else
        update(changed);
}

void ClipWidget::ShowNextStep() {
    long long wait = due_ - NowMicroseconds();
    if (wait > kLongestWait) { // woken too early: sleep on with the timer
        timer_.start(static_cast<int>((wait - kWakeEarly) / 1000));
        return;
    }
    QRegion changed;
    const ClipWorker::Outcome outcome = worker_->Take(request_, &picture_, &changed);
    if (outcome == ClipWorker::Outcome::kNotYet) {
        stepDue_ = true; // shown when made
        return;
    }
    stepDue_ = false;
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(wait));
    StepTaken(outcome == ClipWorker::Outcome::kMade, changed);
}

void ClipWidget::StepTaken(bool made, const QRegion& changed) {
    // The step whose picture was made is shown. Behind schedule, the steps
    // whose time has gone since are passed over: the next picture asked for
    // is that of the step due now, so the lag never builds, and a play's
    // last step is always asked for, as its frame is the one that stays.
    const int frame = askedFrame_;
    const long long shown = schedule_.CurrentStep() + 1;
    schedule_.MoveTo(std::max(shown, schedule_.DueStep(NowMicroseconds()) - 1));
    // A frame that fails to decode is passed over; the one before stays.
    if (made)
        ShowTaken(frame, changed, true);
    if (FrameIsGone(made ? ClipWorker::Outcome::kMade : ClipWorker::Outcome::kFailed, frame)) {
        // The file shrank under the play: it stands on the last frame it has.
        asked_ = Asked::kNothing;
        timer_.stop();
        UpdateDescription();
        return;
    }
    ScheduleNextStep();
}

// Asks for the next step's frame, to be made while this one shows, and
// wakes for its deadline.
void ClipWidget::ScheduleNextStep() {
    const long long next = schedule_.CurrentStep() + 1;
    if (!schedule_.HasStep(next)) {
        asked_ = Asked::kNothing;
        UpdateDescription(); // the play is over; the last frame stays
        return;
    }
    Ask(schedule_.FrameOfStep(next), Asked::kStep);
    const long long now = NowMicroseconds();
    const long long delay = std::max(0LL, schedule_.NextDelay(now));
    due_ = now + delay;
    // Whole milliseconds, rounded down, at least kWakeEarly before the
    // deadline: the timer fires between one and two milliseconds early.
    timer_.start(static_cast<int>(std::max(0LL, (delay - kWakeEarly) / 1000)));
}

QString ClipWidget::FittedNotice() const {
    const qreal width = contentsRect().width();
    const qreal room = contentsRect().height();
    QString text = notice_;
    // Too long for the room: the path's folders go, from the first on,
    // never the reason.
    for (int drop = 1; !noticePath_.isEmpty() && NoticeHeight(text, font(), width) > room; ++drop) {
        const QString shorter =
            Notice(noticeFault_, ShortenedPath(noticePath_, drop), noticeCodec_);
        if (shorter == text)
            break; // no folder left to take away
        text = shorter;
    }
    return text;
}

QPoint ClipWidget::PicturePlace() const {
    const QRect area = contentsRect();
    QPoint place = area.topLeft();
    if ((style_ & kAnimationCentre) && worker_ != nullptr)
        place += QPoint((area.width() - worker_->Clip().Width()) / 2,
                        (area.height() - worker_->Clip().Height()) / 2);
    return place;
}

QRect ClipWidget::ShownPart() const {
    if (worker_ == nullptr)
        return QRect();
    return contentsRect().translated(-PicturePlace()) &
           QRect(0, 0, worker_->Clip().Width(), worker_->Clip().Height());
}

void ClipWidget::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (worker_ == nullptr || shownFrame_ < 0 || picture_.isNull())
        return;
    update();
    // Another part of the picture shows: standing still, the frame shown is
    // converted anew; a play's next step is made of the new part anyway.
    if (asked_ == Asked::kNothing && picture_.rect().translated(picture_.offset()) != ShownPart())
        Ask(shownFrame_, Asked::kAlone);
}

void ClipWidget::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    const QImage& drawn = picture_;
    if (drawn.isNull()) {
        // In the middle, in the dialog's font and text colour, on as many
        // lines as it takes.
        const QString text = FittedNotice();
        const qreal height = NoticeHeight(text, font(), area.width());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(
            QRectF(area.left(), area.top() + (area.height() - height) / 2, area.width(), height),
            text, NoticeOption());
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
