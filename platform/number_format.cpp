/*
 * Looks the separator up on the first call and keeps it, whatever the locale does later.
 */
#include "platform/number_format.h"

#include <QLocale>

#include "platform/text1252.h"

const std::string& LocaleDecimalSeparator() {
  static const std::string separator = [] {
    const std::string s = Win1252(QLocale::system().decimalPoint().toStdString());
    return s.empty() ? std::string(".") : s;
  }();
  return separator;
}
