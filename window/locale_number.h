// The number field's form of a number in the user's locale, as QLocale writes a number
// with seven significant digits: its decimal point, group separator (unless the locale
// omits them), minus sign and exponent. core/number_text.h writes it.
#pragma once

#include <QLocale>

#include "core/number_text.h"

inline TNumberForm LocaleNumberForm(const QLocale& locale, int significant = 7) {
  TNumberForm form;
  form.kind = TNumberForm::Significant;
  form.digits = significant;
  form.point = locale.decimalPoint().toStdString();
  if (!(locale.numberOptions() & QLocale::OmitGroupSeparator)) form.group = locale.groupSeparator().toStdString();
  form.minus = locale.negativeSign().toStdString();
  form.exponent = locale.exponential().toStdString();
  return form;
}
