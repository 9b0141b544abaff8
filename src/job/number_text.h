// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace vantrel {

// The fixed conversions from numbers to the text that views, files and printouts
// show. "." is the only decimal point; no locale or global state is consulted.
// These texts go to machines, so an infinite or NaN float or double (which the
// parser never lets into a job) is written by every form exactly as 0 would be,
// never as letters.

/// Decimal digits of an integer, "-" in front when negative.
std::string generalText(std::int16_t value);
std::string generalText(int value);
/// Shortest plain form with up to 7 significant digits (exponent form "1.5E-05"
/// outside 1E-04 .. 1E+07). The float is never widened first: 0.1F gives "0.1".
/// -0 and non-finite values give "0".
std::string generalText(float value);
/// Shortest plain form with up to 15 significant digits ("1E+15" from 10^15).
/// -0 and non-finite values give "0".
std::string generalText(double value);

/// The shortest text that reads back as exactly `value` in its own kind (a float
/// is not widened: 0.1F gives "0.1"), for files that programs read: JSON, SVG,
/// the entry text of a drawing. Exponent form where it is shorter ("1e+300");
/// -0 stays "-0"; a value that is not finite is written as 0.
std::string roundTripText(double value);
std::string roundTripText(float value);

/// One item of a print line: a number of a given kind, a truth value or a text.
/// A text item views the caller's characters without copying them, so an item is
/// meant to live only within the expression that prints it.
class PrintItem {
 public:
  PrintItem(std::int16_t v) : value_(v) {}
  PrintItem(float v) : value_(v) {}
  PrintItem(double v) : value_(v) {}
  PrintItem(std::string_view v) : value_(v) {}
  PrintItem(const char* v) : value_(std::string_view(v)) {}
  PrintItem(const std::string& v) : value_(std::string_view(v)) {}
  /// Truth values have their own factory so that no pointer or number becomes one.
  static PrintItem truth(bool v) { return PrintItem(Truth{v}); }

  struct Truth {
    bool value;
  };
  using Value = std::variant<std::int16_t, float, double, Truth, std::string_view>;
  const Value& value() const { return value_; }

 private:
  explicit PrintItem(Truth v) : value_(v) {}
  Value value_;
};

/// A number: a blank when not negative, its `generalText`, one blank (" 0.5 ",
/// "-1 "); -0 and non-finite values give " 0 ". A truth value: "True" or "False".
/// A text: itself.
std::string printText(const PrintItem& item);

/// Whether a print line is closed with CR LF or left open for the next one.
enum class LineEnd { Close, LeaveOpen };

/// Appends one print line to `out`: `printText` of each item back to back, then
/// CR LF unless the line is left open. No items gives an empty line.
void appendPrintLine(std::string& out, std::initializer_list<PrintItem> items,
                     LineEnd end = LineEnd::Close);

/// Numeric digit patterns "#0.0000", "##.0000", "####", "#####", "###": rounds the
/// decimal digits that `generalText` would write (15 for a double, 7 for a float,
/// all for an integer) to the pattern's decimals, half away from zero; "#" never
/// cuts integer digits, however large the value (no exponent form); "-" in front of
/// every negative value, even "-0.0000", but not of -0. A non-finite value is
/// written as 0. The general rule holds for any pattern of "#"/"0" placeholders,
/// an optional "." and decimal placeholders.
std::string patternText(double value, std::string_view pattern);
std::string patternText(float value, std::string_view pattern);
std::string patternText(int value, std::string_view pattern);
/// The text pattern "@@@@@@@@": blanks in front up to 8 characters (the pattern's
/// length), never cut.
std::string patternText(std::string_view text, std::string_view pattern);

}  // namespace vantrel
