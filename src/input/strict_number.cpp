#include "input/strict_number.h"

#include <charconv>
#include <cstdint>

namespace vantrel {
namespace {

// A failure description quotes at most this many bytes of what it found: enough
// to recognise a field, short enough for one line of a message box.
constexpr std::size_t kShownBytes = 40;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of a text of the accepted form.
struct DecimalParts {
  bool negative = false;
  std::string_view mantissa;  ///< digits and at most one "."
  std::string_view exponent;  ///< after "e"/"E", with its sign; empty if none
};

bool splitDecimal(std::string_view text, DecimalParts& parts) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    parts.negative = text[i] == '-';
    ++i;
  }
  const std::size_t mantissaStart = i;
  bool point = false;
  bool digit = false;
  for (; i < text.size(); ++i) {
    if (isDigit(text[i])) {
      digit = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digit) return false;
  parts.mantissa = text.substr(mantissaStart, i - mantissaStart);
  if (i == text.size()) return true;
  if (text[i] != 'e' && text[i] != 'E') return false;
  parts.exponent = text.substr(i + 1);
  std::size_t j = 0;
  if (j < parts.exponent.size() && (parts.exponent[j] == '+' || parts.exponent[j] == '-')) ++j;
  if (j == parts.exponent.size()) return false;
  for (; j < parts.exponent.size(); ++j) {
    if (!isDigit(parts.exponent[j])) return false;
  }
  return true;
}

// The decimal exponent of the first non-zero digit (1.5E2 gives 2, 0.01 gives -2),
// saturated far beyond any floating range so that no digit count overflows it.
// Only its sign is used: it tells an overflow from an underflow.
std::int64_t leadingExponent(const DecimalParts& parts) {
  constexpr std::int64_t kSaturation = std::int64_t{1} << 40;
  std::int64_t exponent = 0;
  bool exponentNegative = false;
  for (char c : parts.exponent) {
    if (c == '-') exponentNegative = true;
    if (isDigit(c) && exponent < kSaturation) exponent = exponent * 10 + (c - '0');
  }
  if (exponentNegative) exponent = -exponent;

  std::int64_t integerDigits = 0;  // digits before the point, from the first non-zero
  std::int64_t zerosAfterPoint = 0;
  bool afterPoint = false;
  for (char c : parts.mantissa) {
    if (c == '.') {
      afterPoint = true;
    } else if (!afterPoint) {
      if ((integerDigits > 0 || c != '0') && integerDigits < kSaturation) ++integerDigits;
    } else if (integerDigits > 0) {
      break;
    } else if (c != '0') {
      return exponent - zerosAfterPoint - 1;
    } else if (zerosAfterPoint < kSaturation) {
      ++zerosAfterPoint;
    }
  }
  return integerDigits > 0 ? exponent + integerDigits - 1 : 0;
}

template <class Number>
DecimalFault readDecimalAs(std::string_view text, Number& value) {
  DecimalParts parts;
  if (!splitDecimal(text, parts)) return DecimalFault::NotANumber;
  // from_chars takes no "+"; the form is otherwise exactly what it reads.
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  Number read{};
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), read,
                                      std::chars_format::general);
  if (error == std::errc() && end == digits.data() + digits.size()) {
    value = read;
    return DecimalFault::None;
  }
  if (error != std::errc::result_out_of_range) return DecimalFault::NotANumber;
  if (leadingExponent(parts) > 0) return DecimalFault::TooLarge;
  value = parts.negative ? -Number{0} : Number{0};
  return DecimalFault::None;
}

}  // namespace

bool isDecimalNumber(std::string_view text) {
  DecimalParts parts;
  return splitDecimal(text, parts);
}

DecimalFault readDecimal(std::string_view text, float& value) { return readDecimalAs(text, value); }

DecimalFault readDecimal(std::string_view text, double& value) {
  return readDecimalAs(text, value);
}

bool isDecimalZero(std::string_view text) {
  DecimalParts parts;
  if (!splitDecimal(text, parts)) return false;
  return parts.mantissa.find_first_not_of("0.") == std::string_view::npos;
}

std::string shownText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  std::size_t end = text.size();
  bool cut = false;
  if (end > kShownBytes) {
    end = kShownBytes;
    // Never cut inside a UTF-8 sequence: back up over continuation bytes.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    cut = true;
  }
  for (std::size_t i = 0; i < end; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0x0F];
    } else {
      shown += text[i];
    }
  }
  if (cut) shown += "...";
  return shown;
}

Result<float> strictNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return Failure{"is empty"};
  const std::size_t last = text.find_last_not_of(' ');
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
  return Failure{"\"" + shownText(number) + "\" is not a number"};
}

}  // namespace vantrel
