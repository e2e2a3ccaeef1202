// A Qt plugin for the start-up benchmark: loaded into any Qt program through
// QT_QPA_GENERIC_PLUGINS, it ends the process as soon as the first top-level
// window has been painted, so the driver can time a program from its start to
// its first painted window without anything in the program knowing of it.
// On an X server the process ends only once the X server has taken the
// window's pixels: a round trip after the flush.
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>

#include "bench/x_server_sync.h"

#include <cstdlib>
#include <unistd.h>

namespace {

// The exit code that tells the driver the process ended at its first paint.
constexpr int kEndedAtFirstPaint = 77;

class FirstPaintWatch : public QObject {
  public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && object->isWidgetType() &&
            static_cast<QWidget*>(object)->isWindow()) {
            seen_ = true;
            // The paint of the window's children and the flush follow in the
            // same pass; the queued call runs once that pass is over.
            QMetaObject::invokeMethod(
                this,
                [] {
                    WaitForXServer();
                    _exit(kEndedAtFirstPaint);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    bool seen_ = false;
};

} // namespace

class FirstPaintPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "first_paint.json")

  public:
    QObject* create(const QString& key, const QString& specification) override {
        (void)key;
        (void)specification;
        auto* watch = new FirstPaintWatch;
        QCoreApplication::instance()->installEventFilter(watch);
        return watch;
    }
};

#include "first_paint_plugin.moc"
