// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/decimal_scan.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "job/ascii_digit.h"

namespace vantrel {
namespace {

/// Room for any number an operator types; longer ones move to the heap.
constexpr std::size_t kNumberBufferSize = 96;

/// Digit counts and exponents are summed with saturation at this size, far
/// beyond any floating range, so that no count overflows whatever the text holds.
constexpr std::int64_t kOrderSaturation = std::int64_t{1} << 40;

/// The characters of a number gathered for std::from_chars: a small stack
/// buffer, with a heap copy only for absurdly long digit strings.
class NumberBuffer {
 public:
  void push(char c) {
    if (size_ < kNumberBufferSize) {
      small_[size_++] = c;
      return;
    }
    if (large_.empty()) large_.assign(small_, size_);
    large_.push_back(c);
    ++size_;
  }
  std::string_view view() const { return {large_.empty() ? small_ : large_.data(), size_}; }

 private:
  char small_[kNumberBufferSize];
  std::string large_;
  std::size_t size_ = 0;
};

/// The decimal exponent of the first significant digit (1.5E2 gives 2, 0.01
/// gives -2). Only its sign is used: it tells a number too large for a floating
/// kind from one too small.
std::int64_t leadingExponent(const DecimalScan& scan) {
  std::int64_t exponent = 0;
  for (char c : scan.exponentDigits) {
    if (isAsciiDigit(c) && exponent < kOrderSaturation) exponent = exponent * 10 + (c - '0');
  }
  if (scan.exponentNegative) exponent = -exponent;

  std::int64_t integerDigits = 0;  // digits before the point, from the first non-zero
  std::int64_t zerosAfterPoint = 0;
  bool afterPoint = false;
  for (char c : scan.mantissa) {
    if (c == '.') {
      afterPoint = true;
    } else if (!isAsciiDigit(c)) {
      // A blank the syntax ignores within the digits.
    } else if (!afterPoint) {
      if ((integerDigits > 0 || c != '0') && integerDigits < kOrderSaturation) ++integerDigits;
    } else if (integerDigits > 0) {
      break;
    } else if (c != '0') {
      return exponent - zerosAfterPoint - 1;
    } else if (zerosAfterPoint < kOrderSaturation) {
      ++zerosAfterPoint;
    }
  }
  return integerDigits > 0 ? exponent + integerDigits - 1 : 0;
}

/// The magnitude of `number`, the unsigned number of `scan` in from_chars form.
template <class Number>
Number magnitudeOf(std::string_view number, const DecimalScan& scan) {
  Number magnitude{};
  const char* first = number.data();
  const char* last = first + number.size();
  const auto [end, error] = std::from_chars(first, last, magnitude, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    // Overflow and underflow give the same error; where the first significant
    // digit stands tells them apart.
    return leadingExponent(scan) > 0 ? std::numeric_limits<Number>::infinity() : Number{0};
  }
  if (error != std::errc() || end != last) return Number{0};  // not for a scanned number
  return magnitude;
}

}  // namespace

template <class Number>
Number generalScannedValue(std::string_view text, const DecimalScan& scan) {
  if (!scan.found) return Number{0};
  // The sign is kept apart: std::from_chars refuses a leading "+".
  const std::string_view number = text.substr(scan.start, scan.end - scan.start);
  Number magnitude{};
  if (scan.inOnePiece) {
    magnitude = magnitudeOf<Number>(number, scan);
  } else {
    // Blanks within the number and "D" exponents: gathered into from_chars form.
    NumberBuffer gathered;
    for (char c : number) {
      if (isIgnoredInNumber(c)) continue;
      gathered.push(c == 'D' || c == 'd' ? 'e' : c);
    }
    magnitude = magnitudeOf<Number>(gathered.view(), scan);
  }
  return scan.negative ? -magnitude : magnitude;
}

template float generalScannedValue<float>(std::string_view, const DecimalScan&);
template double generalScannedValue<double>(std::string_view, const DecimalScan&);

}  // namespace vantrel
