// A Qt plugin for the playback benchmark: loaded into any Qt program through
// QT_QPA_GENERIC_PLUGINS, it measures how long the program's interface
// thread holds on to the processor between two looks at its events. A
// thread of its own posts a probe to the interface thread, waits for the
// answer, and posts the next a millisecond later; a probe waits as long as
// the thread is busy with anything else. Every tenth of a second it appends
// to the file BENCH_HOLD_FILE a line "TIME LONGEST": the time (steady clock,
// microseconds) and the longest wait of a probe answered since the last line.
#include <QCoreApplication>
#include <QGenericPlugin>
#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

long long NowMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

class HoldWatch : public QObject {
  public:
    explicit HoldWatch(const char* path) : file_(std::fopen(path, "a")) {
        if (file_ != nullptr)
            thread_ = std::thread([this] { Probe(); });
    }
    ~HoldWatch() override {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (file_ != nullptr)
            std::fclose(file_);
    }

  private:
    void Probe() {
        long long lineDue = NowMicroseconds() + 100000;
        while (!stop_) {
            auto answered = std::make_shared<std::atomic<bool>>(false);
            const long long posted = NowMicroseconds();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [all = longest_, answered, posted] {
                    const long long wait = NowMicroseconds() - posted;
                    long long longest = all->load();
                    while (wait > longest && !all->compare_exchange_weak(longest, wait)) {
                    }
                    answered->store(true);
                },
                Qt::QueuedConnection);
            while (!answered->load() && !stop_)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const long long now = NowMicroseconds();
            if (now >= lineDue) {
                std::fprintf(file_, "%lld %lld\n", now, longest_->exchange(0));
                std::fflush(file_);
                lineDue = now + 100000;
            }
        }
    }

    std::FILE* file_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    // Shared with the probes still queued when the watch ends.
    std::shared_ptr<std::atomic<long long>> longest_ = std::make_shared<std::atomic<long long>>(0);
};

} // namespace

class HoldPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "hold.json")

  public:
    QObject* create(const QString& key, const QString& specification) override {
        (void)key;
        (void)specification;
        const char* path = std::getenv("BENCH_HOLD_FILE");
        return path != nullptr && path[0] != '\0' ? new HoldWatch(path) : nullptr;
    }
};

#include "hold_plugin.moc"
