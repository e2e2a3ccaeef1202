// Private to the platform layer: the widget of an animation control. Its
// clip is decoded and converted on a thread of the control's own (see
// ClipWorker), one frame ahead of a play; this thread only paints. Play,
// Seek and Stop return at once, and the frame asked for shows as soon as it
// is made; Open returns once the clip is open, painting meanwhile. Its timer wakes it a little
// before each frame's deadline (Qt's timers count whole milliseconds), and a short precise wait on
// the thread ends at the deadline; the frame is then painted and flushed at once, so that every
// frame of a play is shown, a late one as soon as it is made.
#pragma once

#include "platform/clip/clip_schedule.h"
#include "platform/clip/clip_worker.h"

#include <QFrame>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QTimer>

#include <memory>

class ClipWidget : public QFrame {
  public:
    // style: kAnimationCentre, kAnimationTransparent, kControlBorder.
    ClipWidget(QWidget* parent, unsigned style);
    ~ClipWidget() override;

    bool Open(const char* path);
    bool Play(int from, int to, int repeat);
    bool Stop();
    void Close();
    // Whether a frame asked to show alone, or the first of a play, is not
    // shown yet.
    bool Waiting() const { return asked_ == Asked::kAlone || asked_ == Asked::kFirstStep; }
    // The notice as it is painted: whole where the control has room for it,
    // else with the first folders of the path taken away.
    QString FittedNotice() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // What the frame asked for last is for.
    enum class Asked { kNothing, kAlone, kFirstStep, kStep };

    // The line the control shows while it has no clip because opening
    // failed; empty otherwise.
    void SetNotice(const QString& text);
    // Tells a screen reader what the control shows: the frame that stands,
    // on open, stop, a one-frame play and at the end of a play (not for
    // every frame played), or the notice.
    void UpdateDescription();
    void Ask(int frame, Asked what);
    // Whether frame failed because the file no longer holds it.
    bool FrameIsGone(ClipWorker::Outcome outcome, int frame) const;
    // The worker's word that the frame asked for is made (or failed).
    void TakeMade();
    // Shows the picture just taken; now: paint at once (a step of a play,
    // due now) rather than when the event loop comes to it.
    void ShowTaken(int frame, QRegion changed, bool now);
    // A step of a play whose time has come: shown if made, else once made.
    void ShowNextStep();
    void StepTaken(bool made, const QRegion& changed);
    void ScheduleNextStep();
    // Where the picture's top-left pixel lies in the control (centred, it
    // may lie outside), and the part of the picture that shows there.
    QPoint PicturePlace() const;
    QRect ShownPart() const;

    unsigned style_;
    std::unique_ptr<ClipWorker> worker_; // null: no clip
    ClipSchedule schedule_;
    QTimer timer_;
    QImage picture_; // the frame shown (with the background cut out when transparent)
    long long request_ = 0;
    int askedFrame_ = -1;
    Asked asked_ = Asked::kNothing;
    int playFrom_ = 0, playTo_ = 0, playRepeat_ = 1;
    bool stepDue_ = false; // the next step's time has come, its picture not made yet
    long long due_ = 0;    // when the next step of a play is due
    QString notice_;
    // What the notice is made of: why, the path as given, the codec's name.
    ClipFault noticeFault_ = ClipFault::kNone;
    QString noticePath_;
    QString noticeCodec_;
    int shownFrame_ = -1;
    bool opening_ = false;
};

// Made by the dialog builder for ControlKind::Animation.
// style: kAnimationCentre, kAnimationTransparent, kControlBorder.
QWidget* CreateAnimationWidget(QWidget* parent, unsigned style);
