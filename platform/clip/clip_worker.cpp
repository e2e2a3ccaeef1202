/*
 * Decodes the requested frame on a thread of its own and hands the picture over by a swap. Ask
 * records a request and wakes the thread, Run answers it and calls back, and Take collects the
 * result. One mutex guards the request and answer fields, but is released while decoding, so a new
 * Ask or Drop can get in.
 */
#include "platform/clip/clip_worker.h"

#include <utility>

ClipWorker::ClipWorker(std::unique_ptr<ClipDecoder> clip, std::function<void()> ready)
    : clip_(std::move(clip)), ready_(std::move(ready)) {
    // Read during decoding without the mutex, hence the atomic. A new request for the same frame
    // does not stop the work.
    clip_->SetStopCheck([this] { return wanted_.load(std::memory_order_relaxed) != working_; });
    thread_ = std::thread([this] { Run(); });
}

ClipWorker::~ClipWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        // Differs from any frame being decoded, so the join below need not wait for a full decode.
        wanted_ = -1;
    }
    wake_.notify_one();
    thread_.join();
}

void ClipWorker::Ask(int frame, long long request, const QRect& part) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        asked_ = request;
        askedFrame_ = frame;
        askedPart_ = part;
        wanted_ = frame;
    }
    wake_.notify_one();
}

void ClipWorker::Drop() {
    std::lock_guard<std::mutex> lock(mutex_);
    asked_ = -1;
    askedFrame_ = -1;
    wanted_ = -1;
}

ClipWorker::Outcome ClipWorker::Take(long long request, QImage* shown, QRegion* changed) {
    std::lock_guard<std::mutex> lock(mutex_);
    // This thread touches its picture only while a request is unanswered.
    if (request != asked_ || made_ != asked_)
        return Outcome::kNotYet;
    // A failure stays answered: Take reports it again, and the thread does not retry until another
    // Ask.
    if (!madeOk_)
        return Outcome::kFailed;
    // Taken once: what is asked next is made afresh.
    made_ = -1;
    asked_ = -1;
    wanted_ = -1;
    std::swap(*shown, canvas_);
    // The canvas now holds the picture shown before, so Run must not reuse it for a request.
    canvasFrame_ = -1;
    *changed = canvasChange_; // the two pictures differ where they did
    convertedLastIntoCanvas_ = false;
    return Outcome::kMade;
}

void ClipWorker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || (asked_ >= 0 && made_ != asked_); });
        if (quit_)
            return;
        const long long request = asked_;
        const int frame = askedFrame_;
        const QRect part = askedPart_;
        // Made already for a request replaced since?
        bool ok = canvasFrame_ == frame && canvasPart_ == part;
        if (!ok) {
            working_ = frame;
            lock.unlock();
            QRegion change;
            ok = clip_->DecodeFrame(frame, &canvas_, &change, part);
            lock.lock();
            working_ = -1;
            if (ok) {
                // A picture converted but not taken leaves its changes unseen on screen, so they
                // are added to the new ones.
                canvasChange_ = convertedLastIntoCanvas_ ? change + canvasChange_ : change;
                convertedLastIntoCanvas_ = true;
                canvasFrame_ = frame;
                canvasPart_ = part;
            }
            // The finished picture stays in the canvas, and the next round uses it if the new
            // request wants the same frame and part.
            if (asked_ != request)
                continue; // replaced meanwhile, or dropped
        }
        made_ = request;
        madeOk_ = ok;
        lock.unlock();
        // Called unlocked, so the callback can call Ask or Take without a deadlock.
        ready_();
        lock.lock();
    }
}
