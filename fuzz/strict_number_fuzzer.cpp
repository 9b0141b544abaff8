// SPDX-License-Identifier: GPL-3.0-or-later
// The exact readers of the tool settings boxes and of the points file's numbers,
// and the lenient reader of the entry text, on any text. `strictNumber` accepts
// exactly the decimal form (blanks only at the ends) and nothing beyond the float
// range, gives the float nearest the text, and what it shows reads back to
// itself; a refusal is one short line. `leadingNumber` always gives a finite
// value within the largest coordinate. On a text of the decimal form the double
// readers give the double nearest it, checked against from_chars on the text
// itself, each within its own range.

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "input/point_parser.h"
#include "input/strict_number.h"
#include "job/number_text.h"

namespace vantrel::fuzzing {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

/// The accepted decimal form, matched on its own: [+-] digits with at most one
/// "." and at least one digit, then optionally e or E, a sign and digits.
bool decimalForm(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (digit(s[i])) {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i == s.size()) return true;
  if (s[i] != 'e' && s[i] != 'E') return false;
  ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i) {
    if (!digit(s[i])) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

/// The value of a text of the decimal form as a double, by from_chars: infinite
/// beyond the double range, 0 below it.
double referenceValue(std::string_view s) {
  const bool negative = s.front() == '-';
  if (s.front() == '+' || negative) s.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    // Decide overflow from underflow by a long double parse of the same digits.
    const std::string copy(s);
    const long double wide = std::strtold(copy.c_str(), nullptr);
    value = wide > 1 ? HUGE_VAL : 0.0;
  }
  return negative ? -value : value;
}

/// `s` with a blank between every two characters, as the entry text may hold it.
std::string spreadOut(std::string_view s) {
  std::string spread;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i > 0) spread += ' ';
    spread += s[i];
  }
  return spread;
}

/// The double readers on a text of the decimal form whose value is `reference`:
/// the exact reader gives that double and refuses one beyond the double range,
/// the coordinate reader refuses beyond the largest coordinate, and the entry
/// text reads it, in one piece or spread out with blanks, within that bound and
/// without a negative zero.
void requireDoubleReaders(std::string_view number, double reference) {
  const std::string shown(number.substr(0, 60));
  double wide = 0;
  const DecimalFault wideFault = readDecimal(number, wide);
  if (std::isinf(reference)) {
    if (wideFault != DecimalFault::TooLarge)
      require("readDecimal accepted " + shown, "readDecimal");
  } else if (wideFault != DecimalFault::None || wide != reference) {
    require("readDecimal is not the double nearest " + shown, "readDecimal");
  }

  const bool beyond = std::fabs(reference) > kLargestCoordinate;
  double coordinate = 0;
  const DecimalFault coordinateFault = readCoordinate(number, coordinate);
  if (beyond ? coordinateFault != DecimalFault::TooLarge
             : coordinateFault != DecimalFault::None || coordinate != reference) {
    require("readCoordinate disagrees on " + shown, "readCoordinate");
  }

  const double kept = beyond ? std::copysign(kLargestCoordinate, reference) : reference;
  for (const double lenient : {leadingNumber(number), leadingNumber(spreadOut(number))}) {
    if (lenient != kept || (lenient == 0 && std::signbit(lenient))) {
      require("leadingNumber disagrees on " + shown, "leadingNumber");
    }
  }
}

std::string messageFault(const std::string& message) {
  if (message.size() > 200) return "the refusal is too long: " + message;
  for (char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return "the refusal holds a control byte";
  }
  return {};
}

}  // namespace
}  // namespace vantrel::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  using namespace vantrel::fuzzing;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double anyText = leadingNumber(text);
  if (!std::isfinite(anyText) || std::fabs(anyText) > kLargestCoordinate) {
    require("leadingNumber gave a value beyond the largest coordinate", "leadingNumber");
  }
  const std::string_view number = trimmed(text);
  const bool form = decimalForm(number);
  if (isDecimalNumber(number) != form) require("isDecimalNumber disagrees with the form", "form");

  Result<float> read = strictNumber(text);
  if (!form) {
    if (read)
      require("a text not of the decimal form was accepted: \"" + std::string(text) + "\"",
              "strictNumber");
    require(messageFault(read.error()), "strictNumber");
    return 0;
  }
  const double reference = referenceValue(number);
  requireDoubleReaders(number, reference);

  // Beyond the largest float by more than half its last step the nearest float
  // is infinite, so the text is too large.
  const double largest = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 127 - 24);
  // Exactly on that boundary the double may have rounded the text either way.
  if (std::fabs(reference) == largest) return 0;
  const bool tooLarge = std::fabs(reference) > largest;
  if (tooLarge) {
    if (read) require("a value beyond the float range was accepted", "strictNumber");
    require(messageFault(read.error()), "strictNumber");
    return 0;
  }
  if (!read) require("a number of the decimal form was refused: " + read.error(), "strictNumber");
  const float value = read.value();
  if (!std::isfinite(value))
    require("strictNumber gave a value that is not finite", "strictNumber");
  // The nearest float: at most half a step from the value, by way of the double.
  const double step = value == 0
                          ? static_cast<double>(std::numeric_limits<float>::denorm_min())
                          : std::fabs(static_cast<double>(value) - std::nextafter(value, 0.0F));
  if (std::fabs(static_cast<double>(value) - reference) > step) {
    require("strictNumber is more than a step away from the text's value", "strictNumber");
  }
  // What the dialog then shows reads back within its seven digits, and from the
  // second showing on the text stays as it is. (Seven digits are one more than a
  // float always keeps: the text just above 1E+28 and 1E-38 shows as "1E+28" and
  // "1E-38", which read back as the float nearest that power of ten, shown one
  // step below it, 9.999999E+27 and 9.999999E-39.)
  const std::string shown = generalText(value);
  Result<float> again = strictNumber(shown);
  if (!again ||
      !(std::fabs(static_cast<double>(again.value()) - value) <= std::fabs(value) * 6e-7 + step)) {
    require("the shown value " + shown + " does not read back", "strictNumber");
  }
  const std::string shownAgain = generalText(again.value());
  Result<float> third = strictNumber(shownAgain);
  if (!third || generalText(third.value()) != shownAgain) {
    require("the shown value " + shownAgain + " changes each time it is read", "strictNumber");
  }
  return 0;
}
