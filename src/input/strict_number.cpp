// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/strict_number.h"

#include <cmath>

#include "input/coordinate_range.h"
#include "input/decimal_scan.h"
#include "job/message_text.h"

namespace vantrel {
namespace {

/// The accepted decimal form: no blanks, one ".", exponents after "E" or "e".
constexpr DecimalSyntax kDecimalSyntax{
    .ignoresBlanks = false, .point = true, .exponent = ExponentLetters::E};

/// Reads `text` as a number of the accepted form, `TooLarge` when `beyond` holds
/// for the nearest value (infinite beyond the range of `Number`).
template <class Number, class Beyond>
DecimalFault readWithin(std::string_view text, Number& value, Beyond beyond) {
  const DecimalScan scan = scanDecimal<kDecimalSyntax>(text);
  // The scan has to cover the whole text, so an empty text or one with characters left over stops
  // here, before any conversion.
  if (!scan.fills(text)) return DecimalFault::NotANumber;
  const Number read = scannedValue<Number>(text, scan);
  // The range test comes before the assignment, so a refused number leaves the caller's value as
  // it was.
  if (beyond(read)) return DecimalFault::TooLarge;
  value = read;
  return DecimalFault::None;
}

// Infinity is judged in the type asked for: "1e39" is TooLarge as a float but reads normally as a
// double.
template <class Number>
DecimalFault readDecimalAs(std::string_view text, Number& value) {
  return readWithin(text, value, [](Number read) { return std::isinf(read); });
}

}  // namespace

bool isDecimalNumber(std::string_view text) {
  return scanDecimal<kDecimalSyntax>(text).fills(text);
}

DecimalFault readDecimal(std::string_view text, float& value) { return readDecimalAs(text, value); }

DecimalFault readDecimal(std::string_view text, double& value) {
  return readDecimalAs(text, value);
}

DecimalFault readCoordinate(std::string_view text, double& value) {
  return readWithin(text, value, isBeyondLargestCoordinate);
}

// Judges the written digits, not the converted value: "1e-400" rounds to 0 as a double, yet its
// digit 1 makes this false.
bool isDecimalZero(std::string_view text) {
  const DecimalScan scan = scanDecimal<kDecimalSyntax>(text);
  return scan.fills(text) && scan.mantissa.find_first_not_of("0.") == std::string_view::npos;
}

Result<float> strictNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Covers the empty text and one of spaces only; past this point a last non-space character must
  // exist, so the length below cannot wrap around.
  if (first == std::string_view::npos) return Failure{"is empty"};
  const std::size_t last = text.find_last_not_of(' ');
  // For "  5 " both first and last are 2, which gives length 1 and the text "5".
  const std::string_view number = text.substr(first, last - first + 1);
  float value = 0;
  switch (readDecimal(number, value)) {
    case DecimalFault::None:
      return value;
    case DecimalFault::TooLarge:
      return Failure{shownText(number) + " is too large"};
    case DecimalFault::NotANumber:
      break;
  }
  return Failure{quotedText(number) + " is not a number"};
}

}  // namespace vantrel
