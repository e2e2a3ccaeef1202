// Private to the animation control: its clip decoded and converted on a
// thread of the control's own, at most one frame ahead of the one shown.
// The control asks for one frame at a time; a newer request replaces an
// older one and stops its decoding between two packets. Two pictures take
// turns: the one shown, which only the control's thread touches (to paint
// it), and the one this thread converts into; they change places when the
// control takes a picture made. Memory: those two pictures and what the
// decoder holds, however long the clip.
#pragma once

#include "platform/clip/clip_decoder.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class ClipWorker {
  public:
    // `ready` is called on the worker's thread each time the frame asked
    // for last is made, or has failed.
    ClipWorker(std::unique_ptr<ClipDecoder> clip, std::function<void()> ready);
    // Stops what the thread does (a picture being converted is finished)
    // and ends it.
    ~ClipWorker();
    ClipWorker(const ClipWorker&) = delete;
    ClipWorker& operator=(const ClipWorker&) = delete;

    // The clip's frame count, size and timing, which never change.
    const ClipDecoder& Clip() const { return *clip_; }

    // Asks for frame n, known by the number `request` (which grows from
    // request to request), of which only `part` is converted (in the
    // picture's pixels; empty for the whole); replaces whatever was asked
    // before.
    void Ask(int frame, long long request, const QRect& part = {});
    // Nothing more is made until the next Ask.
    void Drop();

    enum class Outcome { kNotYet, kFailed, kMade };
    // How the request asked for last went, if it is `request`. kMade: the
    // picture made and *shown change places, and *changed (in the
    // picture's coordinates) is where the two differ.
    Outcome Take(long long request, QImage* shown, QRegion* changed);

  private:
    void Run();

    std::unique_ptr<ClipDecoder> clip_;
    std::function<void()> ready_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    long long asked_ = -1; // the request asked for last, -1 for none
    int askedFrame_ = -1;
    QRect askedPart_;
    std::atomic<int> wanted_{-1}; // the frame asked for, for the decoder's stop check
    int working_ = -1;            // the frame this thread decodes
    long long made_ = -1;         // the request last answered
    bool madeOk_ = false;
    // This thread's picture, the frame it holds (-1: none, or the picture
    // that was shown before), and where it differs from the picture shown.
    QImage canvas_;
    int canvasFrame_ = -1;
    QRect canvasPart_;
    QRegion canvasChange_;
    bool convertedLastIntoCanvas_ = false;
    std::thread thread_; // started last, once all the above is ready
};
