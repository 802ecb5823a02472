// Every number the program shows is written here: the listing's lines (C's form, the
// shortest text that reads back as the same value), the German numbers of the
// Lichtrechnung and of the refusals (core/german_numbers.h), the number field the
// calls pane opens for typing and the numbers in 7.3's picture (in the user's locale). What differs between them is a
// form, not another writer. std::to_chars does the digits: it does not follow
// LC_NUMERIC, which Qt sets from the environment.
#pragma once

#include <string>

struct TNumberForm {
  enum Kind {
    Shortest,     // the shortest text that reads back as the same value: 0.2f is "0.2"
    Fixed,        // `digits` places after the point: 0,840
    Significant,  // `digits` significant digits, without trailing zeros, in an exponent's
                  // form where printf's %g takes it: 0.1, 1234.5, 1e+07
  } kind = Shortest;
  int digits = 0;
  std::string point = ".";  // the decimal separator
  std::string group;        // between groups of three digits before the point; "" for none
  std::string minus = "-";
  std::string exponent = "e";
  bool unsignedZero = false;  // "0", never "-0", for a value written as zero
  bool words = false;         // NaN and the infinities as German words, else as to_chars has them
};

// The listing's form (C's), and German text's: a decimal comma, no group separators,
// no "-0", NaN and infinities in words.
inline const TNumberForm kListedNumber{};
inline const TNumberForm kGermanNumber{TNumberForm::Shortest, 0, ",", "", "-", "e", true, true};

std::string NumberText(double value, const TNumberForm& form = kListedNumber);
// A float's shortest text is its own: 0.2f is "0.2", not 0.20000000298023224.
std::string NumberText(float value, const TNumberForm& form = kListedNumber);
std::string NumberText(long double value, const TNumberForm& form = kListedNumber);
std::string NumberText(long long value, const TNumberForm& form = kListedNumber);

// The numbers in the picture: `value` rounded to hundredths with the given separator
// (platform/number_format.h has the user's), e.g. "6.00", "6,00", "-1.00"; a value that
// rounds to zero never shows a minus sign.
std::string FormatTwoDecimals(long double value, const std::string& separator);
