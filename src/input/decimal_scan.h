// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <charconv>
#include <cstddef>
#include <string_view>
#include <system_error>

#include "job/ascii_digit.h"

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
  bool negative = false;          ///< the number has a "-" sign
  bool exponentNegative = false;  ///< the exponent has a "-" sign
  /// The text from `start` to `end` is already in the form std::from_chars reads:
  /// nothing ignored stands within it and its exponent letter is not a "D".
  bool inOnePiece = true;
  std::size_t start = 0;  ///< where its first digit or "." stands, past its sign
  std::size_t end = 0;    ///< just past its last character
  /// From `start`: the digits and their ".", as they stand in the text.
  std::string_view mantissa;
  /// The exponent's digits as they stand, past its letter and sign; empty when
  /// the number has no exponent.
  std::string_view exponentDigits;

  /// Whether the number fills all of `text`, the text it was scanned from.
  bool fills(std::string_view text) const { return found && end == text.size(); }
};

/// Whether `c` is a blank, tab or line feed, the characters a syntax that
/// ignores blanks skips.
constexpr bool isIgnoredInNumber(char c) {
  // Every character the numbers themselves use lies above the blank.
  return c <= ' ' && (c == ' ' || c == '\t' || c == '\n');
}

/// Whether `c` starts an exponent in a syntax of `letters`.
constexpr bool startsExponent(char c, ExponentLetters letters) {
  switch (letters) {
    case ExponentLetters::None:
      return false;
    case ExponentLetters::E:
      return c == 'E' || c == 'e';
    case ExponentLetters::EOrD:
      return c == 'E' || c == 'e' || c == 'D' || c == 'd';
  }
  return false;
}

/// The number at the start of `text` in `syntax`. The number ends before the
/// first character its syntax does not allow there; an exponent letter without
/// digits after it is not part of it.
// The syntax is a template argument so that each reader's scan is compiled for
// its own: the entry text goes through it 400 times a recalculation.
template <DecimalSyntax syntax>
constexpr DecimalScan scanDecimal(std::string_view text) {
  DecimalScan scan;
  const char* const first = text.data();
  const char* const last = first + text.size();
  const char* start = last;    // where the number proper begins, once that is known
  const char* skipped = last;  // the first ignored character from `start` on
  const char* next = first;    // where the character `look` gave stands
  const char* end = first;     // just past the number's last character so far
  // The character at `from`, or with blanks ignored the first one from there
  // that is not ignored; '\0' at the end of the text.
  const auto look = [&](const char* from) {
    if (syntax.ignoresBlanks && from != last && isIgnoredInNumber(*from)) {
      if (from >= start && skipped == last) skipped = from;
      do {
        ++from;
      } while (from != last && isIgnoredInNumber(*from));
    }
    next = from;
    return from != last ? *from : '\0';
  };
  // Takes the characters from the one `look` gave on for as long as `continues`
  // holds, ignored characters between them included, and gives the one after.
  const auto takeWhile = [&](char c, auto continues) {
    while (continues(c)) {
      const char* run = next + 1;
      while (run != last && continues(*run)) ++run;
      end = run;
      c = look(run);
    }
    return c;
  };
  bool point = false;
  // Digits and, where the syntax allows one, a first ".".
  const auto continuesMantissa = [&](char c) {
    if (isAsciiDigit(c)) return true;
    if (!syntax.point || c != '.' || point) return false;
    point = true;
    return true;
  };
  const auto continuesExponent = [](char c) { return isAsciiDigit(c); };
  // Ends the scan: the number runs from `start` to `end`.
  const auto finish = [&](bool found) {
    scan.found = found;
    scan.start = static_cast<std::size_t>(start - first);
    scan.end = static_cast<std::size_t>(end - first);
    // Every ignored character before `end` stands within the number.
    scan.inOnePiece = skipped >= end;
  };

  char c = look(first);
  if (c == '+' || c == '-') {
    scan.negative = c == '-';
    c = look(next + 1);
  }
  // What stands before the first digit or "." is not within the number proper.
  start = next;
  end = next;
  c = takeWhile(c, continuesMantissa);
  scan.mantissa = std::string_view(start, static_cast<std::size_t>(end - start));
  // Without a digit the mantissa is at most the point.
  if (scan.mantissa.size() <= (point ? 1U : 0U)) {
    finish(false);
    return scan;
  }

  const char letter = c;
  if (!startsExponent(letter, syntax.exponent)) {
    finish(true);
    return scan;
  }
  c = look(next + 1);
  bool exponentNegative = false;
  if (c == '+' || c == '-') {
    exponentNegative = c == '-';
    c = look(next + 1);
  }
  // An exponent letter without digits after it is not part of the number.
  if (!isAsciiDigit(c)) {
    finish(true);
    return scan;
  }
  const char* const exponentStart = next;
  takeWhile(c, continuesExponent);
  scan.exponentDigits =
      std::string_view(exponentStart, static_cast<std::size_t>(end - exponentStart));
  scan.exponentNegative = exponentNegative;
  finish(true);
  if (letter == 'D' || letter == 'd') scan.inOnePiece = false;
  return scan;
}

/// `scannedValue` for any scan, also one with ignored characters or a "D"
/// exponent within the number or one beyond the range of `Number`; for float
/// and double.
template <class Number>
Number generalScannedValue(std::string_view text, const DecimalScan& scan);

/// The value nearest the number that `scan` found in `text`, for float and
/// double: +-infinity when its magnitude is beyond the range of `Number`, a zero
/// of its sign when too small for it, and 0 when `scan` found no number.
template <class Number>
Number scannedValue(std::string_view text, const DecimalScan& scan) {
  if (scan.found && scan.inOnePiece) {
    // Most numbers stand in one piece ("12.3456") and are converted in place.
    // The sign is kept apart: std::from_chars refuses a leading "+".
    const char* first = text.data() + scan.start;
    const char* last = text.data() + scan.end;
    Number magnitude{};
    const auto [end, error] = std::from_chars(first, last, magnitude, std::chars_format::general);
    if (error == std::errc() && end == last) return scan.negative ? -magnitude : magnitude;
  }
  return generalScannedValue<Number>(text, scan);
}

}  // namespace vantrel
