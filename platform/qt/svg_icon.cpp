/*
 * Supplies icons whose SVG files are read only when a pixmap is first needed. LazySvgIcon wraps
 * the sources in an engine; Qt then calls paint or pixmap, which choose a source by mode and size,
 * parse it if needed and remember the drawing. Two caches in the engine do the saving: one
 * renderer per source and one pixmap per size and mode. They are filled without locking.
 */
#include "platform/qt/svg_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <memory>
#include <utility>

namespace {

class LazySvgEngine : public QIconEngine {
  public:
    LazySvgEngine(std::vector<SvgIconSource> sources, QList<QSize> sizes)
        : sources_(std::move(sources)), sizes_(std::move(sizes)) {}

    // The copy shares no renderers or drawings; it parses and draws again for itself.
    QIconEngine* clone() const override { return new LazySvgEngine(sources_, sizes_); }
    QString key() const override { return QStringLiteral("LazySvgEngine"); }
    bool isNull() override { return sources_.empty(); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return sizes_; }
    // Vector images can be drawn at whatever size is asked, so the request is granted unchanged.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        // The on/off state is no part of the key, because drawings do not differ by it.
        for (const Drawn& drawn : drawn_)
            if (drawn.size == size && drawn.mode == mode)
                return drawn.pixmap;
        const int source = SourceFor(size, mode);
        if (source < 0 || size.isEmpty())
            return QPixmap();
        QPixmap pixmap = Draw(static_cast<size_t>(source), size);
        // Modes without a drawing of their own look as the style makes them.
        if (sources_[static_cast<size_t>(source)].mode != mode && !pixmap.isNull()) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            if (QStyle* style = QApplication::style())
                pixmap = style->generatedIconPixmap(mode, pixmap, &option);
        }
        // A null pixmap from an invalid file is remembered too, so the same size and mode is not
        // tried again.
        drawn_.push_back({size, mode, pixmap});
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal scale =
            painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
        // Asks for real pixels: a 16 by 16 rectangle at scale 2 needs a 32 by 32 drawing. The
        // ratio is set on this copy only, and the cached pixmap keeps its own.
        QPixmap drawn = pixmap(rect.size() * scale, mode, state);
        drawn.setDevicePixelRatio(scale);
        painter->drawPixmap(rect, drawn);
    }

  private:
    struct Drawn {
        QSize size;
        QIcon::Mode mode;
        QPixmap pixmap;
    };

    // Of the sources for this mode (else the normal ones): the one with the
    // largest fromSize that fits the size, else the one with the smallest.
    int SourceFor(const QSize& size, QIcon::Mode mode) const {
        const int across = qMax(size.width(), size.height());
        // The second round runs only if the mode has no source at all; a source of the right mode
        // wins even when its fromSize is too large.
        for (QIcon::Mode wanted : {mode, QIcon::Normal}) {
            int best = -1;
            for (size_t i = 0; i < sources_.size(); ++i) {
                if (sources_[i].mode != wanted)
                    continue;
                if (best < 0) {
                    best = static_cast<int>(i);
                    continue;
                }
                const int from = sources_[i].fromSize;
                const int bestFrom = sources_[static_cast<size_t>(best)].fromSize;
                const bool fits = from <= across;
                const bool bestFits = bestFrom <= across;
                // With fromSize 0, 24 and 48, a size of 32 picks 24. With only 24 and 48, a size
                // of 16 fits neither and picks 24, the smaller.
                if ((fits && (!bestFits || from > bestFrom)) ||
                    (!fits && !bestFits && from < bestFrom))
                    best = static_cast<int>(i);
            }
            if (best >= 0)
                return best;
        }
        return -1;
    }

    QPixmap Draw(size_t source, const QSize& size) {
        // Sized at the first drawing, to hold one slot per source at the same index.
        if (renderers_.size() != sources_.size())
            renderers_.resize(sources_.size());
        std::unique_ptr<QSvgRenderer>& renderer = renderers_[source];
        // An invalid renderer is kept as well, so a broken file is parsed only once.
        if (renderer == nullptr)
            renderer = std::make_unique<QSvgRenderer>(sources_[source].path);
        if (!renderer->isValid())
            return QPixmap();
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer->render(&painter);
        return pixmap;
    }

    std::vector<SvgIconSource> sources_;
    QList<QSize> sizes_;
    std::vector<std::unique_ptr<QSvgRenderer>> renderers_; // parsed when first drawn
    std::vector<Drawn> drawn_;
};

} // namespace

QIcon LazySvgIcon(std::vector<SvgIconSource> sources, QList<QSize> sizes) {
    if (sources.empty())
        return QIcon();
    // The QIcon takes ownership of the engine and deletes it with its last copy.
    return QIcon(new LazySvgEngine(std::move(sources), std::move(sizes)));
}
