#pragma once

#include <QString>
#include <string>

namespace kestrune {

/// A form-state text (UTF-8) as the toolkit's.
inline QString ToQt(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace kestrune
