#pragma once

#include <cstddef>
#include <string_view>

namespace vantrel {

// Every number the job reads from text, from the lenient entry text to the exact
// tool settings boxes and the points file, is found by the one scanner below. A
// number is an optional sign, digits (at least one), and, as the reader's syntax
// allows, one "." among the digits and an exponent: a letter, an optional sign
// and digits.

/// The letters that may start an exponent.
enum class ExponentLetters {
  None,  ///< no exponent at all
  E,     ///< "E" or "e"
  EOrD,  ///< "E", "e", "D" or "d"
};

/// What one reader accepts as a number.
struct DecimalSyntax {
  /// Blanks, tabs and line feeds are ignored wherever they stand: before the
  /// number, after a sign, between any two of its characters.
  bool ignoresBlanks = false;
  /// The digits may hold one ".".
  bool point = true;
  /// Which letters start an exponent.
  ExponentLetters exponent = ExponentLetters::E;
};

/// Where the number at the start of a text stands, and its parts.
struct DecimalScan {
  /// At least one digit stands before any exponent; without one nothing else here
  /// describes a number.
  bool found = false;
  bool negative = false;  ///< the number has a "-" sign
  std::size_t start = 0;  ///< where its first digit or "." stands, past its sign
  std::size_t end = 0;    ///< just past its last character
  /// From `start`: the digits and their ".", as they stand in the text.
  std::string_view mantissa;
  /// The exponent's digits as they stand, past its letter and sign; empty when
  /// the number has no exponent.
  std::string_view exponentDigits;
  bool exponentNegative = false;  ///< the exponent has a "-" sign
  /// The text from `start` to `end` is already in the form std::from_chars reads:
  /// nothing ignored stands within it and its exponent letter is not a "D".
  bool inOnePiece = true;

  /// Whether the number fills all of `text`, the text it was scanned from.
  bool fills(std::string_view text) const { return found && end == text.size(); }
};

/// The number at the start of `text` in `syntax`. The number ends before the
/// first character its syntax does not allow there; an exponent letter without
/// digits after it is not part of it.
DecimalScan scanDecimal(std::string_view text, DecimalSyntax syntax);

/// The value nearest the number that `scan` found in `text`, for float and
/// double: +-infinity when its magnitude is beyond the range of `Number`, a zero
/// of its sign when too small for it, and 0 when `scan` found no number.
template <class Number>
Number scannedValue(std::string_view text, const DecimalScan& scan);

}  // namespace vantrel
