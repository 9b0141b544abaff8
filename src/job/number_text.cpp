// SPDX-License-Identifier: GPL-3.0-or-later
#include "job/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>
#include <type_traits>

namespace vantrel {
namespace {

/// Significant digits written for a 32-bit float: enough to show every setting the
/// operator types, few enough that 0.1F shows as 0.1.
constexpr int kFloatDigits = 7;
/// Significant digits written for a double: the most a double carries exactly, so
/// 0.1 + 0.2 shows as 0.3.
constexpr int kDoubleDigits = 15;
/// Decimal exponents below this are written in exponent form ("1.5E-05").
constexpr int kSmallestPlainExponent = -4;

/// A number as the decimal digits that the text forms work on: the magnitude is
/// 0.d1 d2 d3 ... times 10^(exponent + 1), that is d1.d2d3... times 10^exponent.
/// `digits` has no leading zero; it is "0" (exponent 0) for zero.
struct DecimalDigits {
  bool negative = false;
  std::string digits = "0";
  int exponent = 0;
};

/// Digits of a float or double rounded to `precision` significant digits.
/// Infinity and NaN give zero: these texts go to machines, and a zero is the only
/// harmless value to stand in for a number that cannot be written.
template <typename Floating>
DecimalDigits floatingDigits(Floating value, int precision) {
  DecimalDigits out;
  if (!std::isfinite(value) || value == Floating{0}) {
    return out;
  }
  out.negative = std::signbit(value);
  // The largest form is "d.dddddddddddddde-308": 22 characters for 15 digits.
  std::array<char, 64> buf{};
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                                       std::chars_format::scientific, precision - 1);
  if (ec != std::errc{}) {
    return DecimalDigits{};
  }
  out.digits.clear();
  const char* p = buf.data();
  for (; p != end && *p != 'e'; ++p) {
    if (*p != '.') {
      out.digits.push_back(*p);
    }
  }
  int exponent = 0;
  if (p != end) {
    ++p;  // 'e'
    if (p != end && *p == '+') {
      ++p;  // from_chars does not take a plus sign
    }
    std::from_chars(p, end, exponent);
  }
  out.exponent = exponent;
  return out;
}

template <typename Integer>
DecimalDigits integerDigits(Integer value) {
  DecimalDigits out;
  out.negative = value < 0;
  // Widen to unsigned before negating so that the most negative value survives.
  using Unsigned = std::make_unsigned_t<std::common_type_t<Integer, int>>;
  Unsigned magnitude = static_cast<Unsigned>(value);
  if (out.negative) {
    magnitude = static_cast<Unsigned>(Unsigned{0} - magnitude);
  }
  std::array<char, 32> buf{};
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude);
  if (ec != std::errc{}) {
    return DecimalDigits{};
  }
  out.digits.assign(buf.data(), end);
  out.exponent = static_cast<int>(out.digits.size()) - 1;
  return out;
}

std::string integerText(const DecimalDigits& d) { return d.negative ? "-" + d.digits : d.digits; }

/// The shortest plain or exponent form of `d`, whose digits were rounded to
/// `precision` significant digits.
std::string shortestText(DecimalDigits d, int precision) {
  while (d.digits.size() > 1 && d.digits.back() == '0') {
    d.digits.pop_back();
  }
  if (d.digits == "0") {
    return "0";
  }
  std::string out = d.negative ? "-" : "";
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent < kSmallestPlainExponent || d.exponent >= precision) {
    out += d.digits[0];
    if (count > 1) {
      out += '.';
      out.append(d.digits, 1);
    }
    out += 'E';
    out += d.exponent < 0 ? '-' : '+';
    const int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
    if (magnitude < 10) {
      out += '0';
    }
    out += std::to_string(magnitude);
    return out;
  }
  if (d.exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out += d.digits;
    return out;
  }
  const int integerCount = d.exponent + 1;
  if (count <= integerCount) {
    out += d.digits;
    out.append(static_cast<std::size_t>(integerCount - count), '0');
  } else {
    out.append(d.digits, 0, static_cast<std::size_t>(integerCount));
    out += '.';
    out.append(d.digits, static_cast<std::size_t>(integerCount));
  }
  return out;
}

/// What a numeric pattern asks for: the number of decimals and whether a zero
/// integer part is written as "0".
struct NumericPattern {
  int decimals = 0;
  bool hasPoint = false;
  bool zeroBeforePoint = false;
};

NumericPattern readPattern(std::string_view pattern) {
  NumericPattern out;
  const std::size_t point = pattern.find('.');
  const std::string_view integerPart = pattern.substr(0, point);
  out.zeroBeforePoint = integerPart.find('0') != std::string_view::npos;
  if (point != std::string_view::npos) {
    out.hasPoint = true;
    out.decimals = static_cast<int>(pattern.size() - point - 1);
  }
  return out;
}

/// Rounds `d` half away from zero to the pattern's decimals and writes it with
/// every integer digit.
std::string patternFromDigits(const DecimalDigits& d, std::string_view pattern) {
  const NumericPattern p = readPattern(pattern);
  // Digits of the magnitude counted in units of 10^-decimals; `kept` of the
  // significant digits lie at or above that unit.
  const long long kept = static_cast<long long>(d.exponent) + 1 + p.decimals;
  std::string units;  // the rounded magnitude in units of 10^-decimals, no leading zeros
  if (d.digits != "0" && kept >= 0) {
    const auto keptCount = static_cast<std::size_t>(kept);
    units = d.digits.substr(0, keptCount);
    if (units.size() < keptCount) {
      units.append(keptCount - units.size(), '0');
    }
    if (keptCount < d.digits.size() && d.digits[keptCount] >= '5') {
      std::size_t i = units.size();
      while (i > 0 && units[i - 1] == '9') {
        units[--i] = '0';
      }
      if (i == 0) {
        units.insert(units.begin(), '1');
      } else {
        ++units[i - 1];
      }
    }
  }
  const auto decimals = static_cast<std::size_t>(p.decimals);
  if (units.size() < decimals) {
    units.insert(0, decimals - units.size(), '0');
  }
  std::string integerPart = units.substr(0, units.size() - decimals);
  const std::string fraction = units.substr(units.size() - decimals);
  if (integerPart.empty() && p.zeroBeforePoint) {
    integerPart = "0";
  }
  std::string out = d.negative ? "-" : "";
  out += integerPart;
  if (p.hasPoint) {
    out += '.';
    out += fraction;
  }
  return out;
}

/// The print form of each kind of item.
struct PrintItemText {
  template <typename Number>
  std::string number(Number v) const {
    // Non-finite values are written as 0, so they also get the blank of a zero.
    const bool negative = std::isfinite(static_cast<double>(v)) && v < Number{0};
    std::string out = negative ? "" : " ";
    out += generalText(v);
    out += ' ';
    return out;
  }
  std::string operator()(std::int16_t v) const { return number(v); }
  std::string operator()(float v) const { return number(v); }
  std::string operator()(double v) const { return number(v); }
  std::string operator()(PrintItem::Truth t) const { return t.value ? "True" : "False"; }
  std::string operator()(std::string_view s) const { return std::string(s); }
};

}  // namespace

std::string generalText(std::int16_t value) { return integerText(integerDigits(value)); }

std::string generalText(int value) { return integerText(integerDigits(value)); }

std::string generalText(float value) {
  return shortestText(floatingDigits(value, kFloatDigits), kFloatDigits);
}

std::string generalText(double value) {
  return shortestText(floatingDigits(value, kDoubleDigits), kDoubleDigits);
}

std::string printText(const PrintItem& item) { return std::visit(PrintItemText{}, item.value()); }

void appendPrintLine(std::string& out, std::initializer_list<PrintItem> items, LineEnd end) {
  for (const PrintItem& item : items) {
    out += printText(item);
  }
  if (end == LineEnd::Close) {
    out += "\r\n";
  }
}

std::string patternText(double value, std::string_view pattern) {
  return patternFromDigits(floatingDigits(value, kDoubleDigits), pattern);
}

std::string patternText(float value, std::string_view pattern) {
  return patternFromDigits(floatingDigits(value, kFloatDigits), pattern);
}

std::string patternText(int value, std::string_view pattern) {
  return patternFromDigits(integerDigits(value), pattern);
}

std::string patternText(std::string_view text, std::string_view pattern) {
  std::string out;
  if (text.size() < pattern.size()) {
    out.assign(pattern.size() - text.size(), ' ');
  }
  out += text;
  return out;
}

namespace {

template <class T>
std::string shortestRoundTrip(T value) {
  if (!std::isfinite(value)) return "0";
  std::array<char, 64> buf{};
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  if (ec != std::errc()) return "0";
  return std::string(buf.data(), end);
}

}  // namespace

std::string roundTripText(double value) { return shortestRoundTrip(value); }
std::string roundTripText(float value) { return shortestRoundTrip(value); }

}  // namespace vantrel
