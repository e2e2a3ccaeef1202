// Private to the platform layer: the widget of an animation control. It
// decodes and plays on the user-interface thread. Its timer wakes it a
// little before each frame's deadline (Qt's timers count whole
// milliseconds), and a short precise wait on the thread ends at the
// deadline; the frame is then painted and flushed at once, so that every
// frame of a play is shown, a late one as soon as it can be.
#pragma once

#include "platform/clip/clip_decoder.h"
#include "platform/clip/clip_schedule.h"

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

    bool Open(const char* path);
    bool Play(int from, int to, int repeat);
    bool Stop();
    void Close();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The line the control shows while it has no clip because opening
    // failed; empty otherwise.
    void SetNotice(const QString& text);
    // Tells a screen reader what the control shows: the frame that stands,
    // on open, stop, a one-frame play and at the end of a play (not for
    // every frame played), or the notice.
    void UpdateDescription();
    // now: paint at once (a step of a play, due now) rather than when the
    // event loop comes to it.
    bool ShowFrame(int frame, bool now = false);
    // Decodes and converts the next step's frame into the hidden picture.
    void PrepareNextStep();
    void ShowNextStep();
    void ScheduleNextStep();
    // Where the picture's top-left pixel lies in the control (centred, it
    // may lie outside), and the part of the picture that shows there.
    QPoint PicturePlace() const;
    QRect ShownPart() const;
    const QImage& Picture() const { return pictures_[shownIndex_]; }

    unsigned style_;
    std::unique_ptr<ClipDecoder> decoder_; // null: no clip
    ClipSchedule schedule_;
    QTimer timer_;
    // Two pictures take turns in a play: the frame shown and the next, made
    // ready while the frame before it shows (with the background cut out
    // when transparent). A frame shown at once is decoded into the picture
    // shown.
    QImage pictures_[2];
    int shownIndex_ = 0;
    int readyFrame_ = -1;  // the frame the hidden picture holds, -1 for none ready
    QRegion hiddenChange_; // where the hidden picture differs from the one shown (or more)
    bool lastDecodedHidden_ = false; // which picture the decoder filled last
    long long due_ = 0;              // when the next step of a play is due
    QString notice_;
    int shownFrame_ = -1;
};

// Made by the dialog builder for ControlKind::Animation.
// style: kAnimationCentre, kAnimationTransparent, kControlBorder.
QWidget* CreateAnimationWidget(QWidget* parent, unsigned style);
