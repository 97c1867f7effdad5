#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace zev::utility {

// The core's UTF-16 texts as the widgets show them, and back.
inline QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}
inline std::u16string ToU16(const QString& text) { return text.toStdU16String(); }

}  // namespace zev::utility
