// Failure messages show Qt's texts as texts: a QString, and a C string that
// is compared with one (which GoogleTest would show as its address).
#pragma once

#include <QString>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace testing::internal {
template <> class FormatForComparison<const char*, QString> {
  public:
    static std::string Format(const char* text) { return PrintToString(text); }
};
template <> class FormatForComparison<char*, QString> {
  public:
    static std::string Format(const char* text) { return PrintToString(text); }
};
} // namespace testing::internal
