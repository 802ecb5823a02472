// The decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG) for the numbers
// in the picture, a point where the locale gives none; core/number_text.h writes them.
#pragma once

#include <string>

// The decimal separator of the user's locale as Windows-1252 text, "." where none.
const std::string& LocaleDecimalSeparator();
