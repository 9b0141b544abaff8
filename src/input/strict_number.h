// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "job/result.h"

namespace vantrel {

// Exact conversions from decimal text to numbers, for the tool settings boxes and
// the points file. The accepted form, and the only one, is:
//
//   [+|-] digits-with-at-most-one-"." [(e|E) [+|-] digits]
//
// with at least one digit before the exponent ("5", "-0.25", ".5", "5.", "1.5E2",
// "1.5E-05", "+3e+2"). Every text that `generalText` and `printText` write for a
// number reads back in this form. Refused: "nan", "inf", "infinity", hexadecimal
// ("0x10"), a comma as the decimal point ("1,5"), thousands separators, blanks
// inside the number, "1e" and "e5".

/// How a decimal text failed to read.
enum class DecimalFault {
  None,        ///< read
  NotANumber,  ///< not of the accepted form (also the empty text)
  TooLarge,    ///< of the form, but its magnitude is beyond the kind's range
};

/// Whether `text` (no blanks around it) has exactly the accepted decimal form.
bool isDecimalNumber(std::string_view text);

/// Reads `text` (no blanks around it) as the float nearest its value. A magnitude
/// too small for the kind reads as zero of the text's sign. On a fault `value` is
/// left unchanged.
DecimalFault readDecimal(std::string_view text, float& value);
/// The same for a double.
DecimalFault readDecimal(std::string_view text, double& value);
/// Reads `text` (no blanks around it) as a corner coordinate: as `readDecimal`
/// for a double, and `TooLarge` for any magnitude beyond the kept range
/// (`isBeyondLargestCoordinate`).
DecimalFault readCoordinate(std::string_view text, double& value);

/// Whether a text of the accepted form stands for zero: all its digits before
/// the exponent are 0 ("0", "-0.000", "0E+99").
bool isDecimalZero(std::string_view text);

/// `strictNumber`: the 32-bit float nearest the number in a tool settings box.
/// Blanks (spaces) are allowed at the start and the end only. A failure says what
/// is wrong, to follow the box's name: "is empty" (also for blanks only),
/// "\"abc\" is not a number", "1e39 is too large".
Result<float> strictNumber(std::string_view text);

}  // namespace vantrel
