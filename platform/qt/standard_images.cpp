// The standard small file and view images of toolbars.
#include "platform/qt/standard_images.h"

#include "platform/qt/qt_support.h"
#include "platform/qt/svg_icon.h"

#include <iterator>

namespace {

struct StandardImage {
    const char* themeName; // null: only our own drawing
    const char* file;      // under :/platform/images/
};

const StandardImage kFileImages[] = {
    {"edit-cut", "file_cut"},
    {"edit-copy", "file_copy"},
    {"edit-paste", "file_paste"},
    {"edit-undo", "file_undo"},
    {"edit-redo", "file_redo"},
    {"edit-delete", "file_delete"},
    {"document-new", "file_new"},
    {"document-open", "file_open"},
    {"document-save", "file_save"},
    {"document-print-preview", "file_print_preview"},
    {"document-properties", "file_properties"},
};

// The four view modes come from the theme only when it has all four, so
// that they always look alike.
const StandardImage kViewImages[] = {
    {"view-list-icons", "view_large_icons"},
    {"view-list-compact", "view_small_icons"},
    {"view-list-text", "view_list"},
    {"view-list-details", "view_details"},
    {nullptr, "view_sort_name"},
    {nullptr, "view_sort_size"},
    {nullptr, "view_sort_date"},
    {nullptr, "view_sort_type"},
    {"go-up", "view_parent_folder"},
    {nullptr, "view_net_connect"},
    {nullptr, "view_net_disconnect"},
    {"folder-new", "view_new_folder"},
};
constexpr int kViewModeImages = 4;

// Parsed and drawn when first shown, at the size shown: a toolbar's images
// cost nothing until it is painted, and those never shown nothing at all.
QIcon OwnImage(const char* file) {
    return LazySvgIcon(QStringLiteral(":/platform/images/%1.svg").arg(QString::fromLatin1(file)));
}

// Whether the desktop has chosen an icon theme. With none, Qt names its own
// fallback (hicolor), which holds none of these images; asking it anyway
// makes Qt read the index of every theme installed, a fifth of a start.
bool DesktopHasIconTheme() {
    const QString name = QIcon::themeName();
    return !name.isEmpty() && name != QIcon::fallbackThemeName() &&
           name != QLatin1String("hicolor");
}

QIcon ImageOf(const StandardImage& image, bool useTheme) {
    if (useTheme && image.themeName != nullptr) {
        QString name = QString::fromLatin1(image.themeName);
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return OwnImage(image.file);
}

bool ThemeHasViewModes() {
    for (int i = 0; i < kViewModeImages; ++i) {
        if (!QIcon::hasThemeIcon(QString::fromLatin1(kViewImages[i].themeName)))
            return false;
    }
    return true;
}

} // namespace

void AppendStandardImages(std::vector<QIcon>& images, StandardImages set) {
    const bool useTheme = DesktopHasIconTheme();
    if (set == StandardImages::SmallFile) {
        for (const StandardImage& image : kFileImages)
            images.push_back(ImageOf(image, useTheme));
        return;
    }
    const bool themeModes = useTheme && ThemeHasViewModes();
    for (int i = 0; i < static_cast<int>(std::size(kViewImages)); ++i)
        images.push_back(ImageOf(kViewImages[i], useTheme && (i >= kViewModeImages || themeModes)));
}
