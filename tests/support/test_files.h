// Whole files and temporary folders for the tests: every test's temporary
// folder is a TempFolder. The calls on paths and strings need only the
// standard library; where Qt is on the include path the same calls take
// QString paths and QByteArray contents, and a TempFolder's paths come as
// QStrings too.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The bytes of a file; when it cannot be read, a test failure and the text
// "<unreadable PATH>".
std::string ReadFile(const std::filesystem::path& path);
// A file made or replaced with exactly these bytes; a test failure when it
// cannot be written.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// A fresh folder below the system's temporary folder, removed with all it
// holds when the object goes.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path File(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

#ifdef QT_CORE_LIB
#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray ReadFile(const QString& path) {
    return QByteArray::fromStdString(
        ReadFile(std::filesystem::path(QFile::encodeName(path).toStdString())));
}
// The folder, and a name in it, as Qt paths.
inline QString QtPath(const TempFolder& folder) {
    return QFile::decodeName(folder.Path().c_str());
}
inline QString QtFile(const TempFolder& folder, const QString& name) {
    return QtPath(folder) + QLatin1Char('/') + name;
}
inline void WriteFile(const QString& path, const QByteArray& bytes) {
    WriteFile(std::filesystem::path(QFile::encodeName(path).toStdString()),
              std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}
#endif
