#pragma once
// Number conversions with the toolkit's rules.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

// Locale-aware text to number: surrounding blanks are ignored, the user's decimal and
// group separators are understood (the C locale's as well), "&H" hex and "&O" octal
// prefixes are read as whole numbers. Full-width digits, signs and decimal point (as a
// Chinese input method types them) read as their ASCII forms. Empty text, words,
// infinities and NaN fail.
std::optional<double> textToNumber(const QString& text);

// To a signed 32-bit integer, rounding halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Values outside the 32-bit range (an overflow) and NaN fail.
std::optional<int32_t> toInt32RoundHalfEven(double value);

// Both steps together: text to a 32-bit integer; fails where either step fails.
std::optional<int32_t> textToInt32(const QString& text);

// A stored property value to a 32-bit integer, as the toolkit makes a Long of it: whole
// and fractional numbers go through toInt32RoundHalfEven, text through textToInt32,
// true is -1 and false 0. Anything else fails.
std::optional<int32_t> storedToInt32(const QVariant& value);

// Double to text as the toolkit shows numbers: up to 15 significant digits, no trailing
// zeros, the user's decimal separator, scientific form ("1E+15", "1E-05") outside the
// range that plain digits show exactly.
QString doubleToText(double value);
