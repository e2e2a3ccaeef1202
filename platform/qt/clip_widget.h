// Private to the platform layer: the widget of an animation control. It
// decodes and plays on the user-interface thread, its timer rescheduled to
// each frame's deadline.
#pragma once

#include "platform/clip/clip_decoder.h"
#include "platform/clip/clip_schedule.h"

#include <QFrame>
#include <QImage>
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

  private:
    // The line the control shows while it has no clip because opening
    // failed; empty otherwise.
    void SetNotice(const QString& text);
    // Tells a screen reader what the control shows: the frame that stands,
    // on open, stop, a one-frame play and at the end of a play (not for
    // every frame played), or the notice.
    void UpdateDescription();
    bool ShowFrame(int frame);

    void ShowNextStep();
    void ScheduleNextStep();

    unsigned style_;
    std::unique_ptr<ClipDecoder> decoder_; // null: no clip
    ClipSchedule schedule_;
    QTimer timer_;
    QImage picture_; // the frame shown, as decoded
    QImage shown_;   // what is drawn: picture_ with the background cut out when transparent
    QRgb background_ = 0;
    QString notice_;
    int shownFrame_ = -1;
};

// Made by the dialog builder for ControlKind::Animation.
// style: kAnimationCentre, kAnimationTransparent, kControlBorder.
QWidget* CreateAnimationWidget(QWidget* parent, unsigned style);
