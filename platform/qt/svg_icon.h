// Private to the platform layer: icons drawn from the program's SVG files
// only when first shown. Making one reads nothing; the file is parsed the
// first time the icon is drawn (once, however many sizes follow) and each
// size is drawn once.
#pragma once

#include <QIcon>
#include <QList>
#include <QSize>
#include <QString>

#include <vector>

struct SvgIconSource {
    QString path;
    QIcon::Mode mode = QIcon::Normal;
    int fromSize = 0; // drawn for sizes of at least this many pixels across
};

// sizes: what the icon tells it has (a window icon's, for the desktop to
// choose from); none for icons drawn at the size their view asks.
QIcon LazySvgIcon(std::vector<SvgIconSource> sources, QList<QSize> sizes = {});
inline QIcon LazySvgIcon(const QString& path) {
    return LazySvgIcon({SvgIconSource{path}});
}
