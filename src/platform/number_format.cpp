#include "platform/number_format.h"

#include <QLocale>
#include <QString>

namespace kestrune {

NumberFormat UserNumberFormat() {
  const QLocale locale;
  NumberFormat format;
  format.point = locale.decimalPoint().toStdString();
  format.minus = locale.negativeSign().toStdString();
  const QString zero = locale.zeroDigit();
  const QList<uint> codes = zero.toUcs4();
  // A locale whose digits are more than one character each would be read wrongly; keep ASCII.
  if (codes.size() == 1) format.zero = static_cast<char32_t>(codes.front());
  return format;
}

}  // namespace kestrune
