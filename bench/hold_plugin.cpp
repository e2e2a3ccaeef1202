// A Qt plugin for the playback benchmark: loaded into any Qt program through
// QT_QPA_GENERIC_PLUGINS, it measures how long the program's interface
// thread holds on to the processor between two looks at its events. A
// thread of its own posts a probe to the interface thread, waits for the
// answer, and posts the next a millisecond later; a probe waits as long as
// the thread is busy with anything else. Each probe that waited longer than
// 1 ms adds a line "ANSWERED WAITED" to the file BENCH_HOLD_FILE: when it was
// answered (steady clock) and how long it waited, in microseconds.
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
        while (!stop_) {
            auto answered = std::make_shared<std::atomic<bool>>(false);
            const long long posted = NowMicroseconds();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [file = file_, answered, posted] {
                    const long long now = NowMicroseconds();
                    if (now - posted > 1000) {
                        std::fprintf(file, "%lld %lld\n", now, now - posted);
                        std::fflush(file);
                    }
                    answered->store(true);
                },
                Qt::QueuedConnection);
            while (!answered->load() && !stop_)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::FILE* file_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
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
