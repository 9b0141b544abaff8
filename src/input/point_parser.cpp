#include "input/point_parser.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

namespace vantrel {

namespace {

/// Room for any number an operator types; longer ones move to the heap.
constexpr std::size_t kNumberBufferSize = 96;

/// Exponents are summed with saturation at this size, far beyond any double.
constexpr std::int64_t kExponentSaturation = 1'000'000'000;

bool isIgnored(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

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
  std::size_t size() const { return size_; }
  void truncate(std::size_t size) {
    size_ = size;
    if (!large_.empty()) large_.resize(size);
  }
  const char* data() const { return large_.empty() ? small_ : large_.data(); }

 private:
  char small_[kNumberBufferSize];
  std::string large_;
  std::size_t size_ = 0;
};

/// Reads the next character that is not ignored, or '\0' at the end.
class NumberCursor {
 public:
  explicit NumberCursor(std::string_view text) : text_(text) {}
  char peek() {
    while (pos_ < text_.size() && isIgnored(text_[pos_])) ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  void advance() { ++pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

/// The decimal order of magnitude of an unsigned number in from_chars form
/// ("digits[.digits][e[+-]digits]"): where its first significant digit stands.
/// Only its sign matters, to tell a number too large for a double from one too
/// small.
std::int64_t decimalOrder(std::string_view number) {
  std::size_t pos = 0;
  std::int64_t order = 0;
  bool seenSignificant = false;
  while (pos < number.size() && isDigit(number[pos])) {
    if (number[pos] != '0') seenSignificant = true;
    if (seenSignificant && order < kExponentSaturation) ++order;
    ++pos;
  }
  if (pos < number.size() && number[pos] == '.') {
    ++pos;
    while (pos < number.size() && isDigit(number[pos])) {
      if (!seenSignificant) {
        if (number[pos] != '0') {
          seenSignificant = true;
        } else if (order > -kExponentSaturation) {
          --order;
        }
      }
      ++pos;
    }
  }
  if (pos < number.size() && (number[pos] == 'e' || number[pos] == 'E')) {
    ++pos;
    bool negative = false;
    if (pos < number.size() && (number[pos] == '-' || number[pos] == '+')) {
      negative = number[pos++] == '-';
    }
    std::int64_t exponent = 0;
    while (pos < number.size() && isDigit(number[pos])) {
      if (exponent < kExponentSaturation) exponent = exponent * 10 + (number[pos] - '0');
      ++pos;
    }
    order += negative ? -exponent : exponent;
  }
  return order;
}

/// The signed value of an unsigned number in from_chars form, kept within
/// +-kLargestCoordinate; underflow reads as 0 and a zero is never negative.
double convertNumber(std::string_view number, bool negative) {
  double magnitude = 0.0;
  const char* first = number.data();
  const char* last = first + number.size();
  const auto [end, error] = std::from_chars(first, last, magnitude, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    // Overflow and underflow give the same error; the decimal order tells them apart.
    magnitude = decimalOrder(number) > 0 ? kLargestCoordinate : 0.0;
  } else if (error != std::errc() || end != last) {
    magnitude = 0.0;  // cannot happen for the forms built by the callers; kept safe regardless
  }
  if (magnitude > kLargestCoordinate) magnitude = kLargestCoordinate;
  // A zero is a plain zero, never "-0".
  if (magnitude == 0.0) return 0.0;
  return negative ? -magnitude : magnitude;
}

/// The general reading: blanks inside the number and "D" exponents, gathered
/// into from_chars form character by character.
double gatheredNumber(std::string_view text) {
  NumberCursor cursor(text);
  bool negative = false;
  if (cursor.peek() == '+' || cursor.peek() == '-') {
    negative = cursor.peek() == '-';
    cursor.advance();
  }

  // The sign is kept apart: std::from_chars refuses a leading "+".
  NumberBuffer number;
  std::size_t mantissaDigits = 0;
  while (isDigit(cursor.peek())) {
    number.push(cursor.peek());
    cursor.advance();
    ++mantissaDigits;
  }
  if (cursor.peek() == '.') {
    number.push('.');
    cursor.advance();
    while (isDigit(cursor.peek())) {
      number.push(cursor.peek());
      cursor.advance();
      ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) return 0.0;

  if (isExponentLetter(cursor.peek())) {
    // An exponent letter without digits after it is not part of the number.
    const std::size_t mantissaEnd = number.size();
    number.push('e');
    cursor.advance();
    if (cursor.peek() == '+' || cursor.peek() == '-') {
      number.push(cursor.peek());
      cursor.advance();
    }
    std::size_t exponentDigits = 0;
    while (isDigit(cursor.peek())) {
      number.push(cursor.peek());
      cursor.advance();
      ++exponentDigits;
    }
    if (exponentDigits == 0) number.truncate(mantissaEnd);
  }
  return convertNumber(std::string_view(number.data(), number.size()), negative);
}

}  // namespace

double leadingNumber(std::string_view text) {
  // Most numbers stand in one piece after any leading blanks ("12.3456"); those
  // are converted in place. Anything that might continue past a blank, tab or
  // line feed, or that has a "D" exponent, takes the general reading.
  const std::size_t size = text.size();
  std::size_t pos = 0;
  while (pos < size && isIgnored(text[pos])) ++pos;
  bool negative = false;
  if (pos < size && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  const std::size_t numberStart = pos;
  std::size_t mantissaDigits = 0;
  while (pos < size && isDigit(text[pos])) {
    ++pos;
    ++mantissaDigits;
  }
  if (pos < size && text[pos] == '.') {
    ++pos;
    while (pos < size && isDigit(text[pos])) {
      ++pos;
      ++mantissaDigits;
    }
  }
  std::size_t numberEnd = pos;
  if (pos < size) {
    const char stop = text[pos];
    if (isIgnored(stop) || stop == 'D' || stop == 'd') return gatheredNumber(text);
    if (stop == 'E' || stop == 'e') {
      std::size_t exponentPos = pos + 1;
      if (exponentPos < size && (text[exponentPos] == '+' || text[exponentPos] == '-')) {
        ++exponentPos;
      }
      std::size_t exponentDigits = 0;
      while (exponentPos < size && isDigit(text[exponentPos])) {
        ++exponentPos;
        ++exponentDigits;
      }
      if (exponentPos < size && isIgnored(text[exponentPos])) return gatheredNumber(text);
      // An exponent letter without digits after it is not part of the number.
      if (exponentDigits > 0) numberEnd = exponentPos;
    }
  }
  if (mantissaDigits == 0) return 0.0;
  return convertNumber(text.substr(numberStart, numberEnd - numberStart), negative);
}

ParseReport parseEntryText(std::string_view entryText, JobState& job) {
  // Positions count characters from 1, as the operator sees them in the entry box.
  ParseReport report;
  std::size_t pointCount = 0;
  std::size_t lineStart = 1;
  bool lastLine = false;
  const std::size_t textLength = entryText.size();

  while (true) {
    // The search begins at the line's second character: its first is never examined.
    std::size_t lineFeedPos = 0;
    const std::size_t found =
        lineStart < textLength ? entryText.find('\n', lineStart) : std::string_view::npos;
    if (found == std::string_view::npos) {
      lineFeedPos = textLength + 2;
      lastLine = true;
    } else {
      lineFeedPos = found + 1;
    }

    // A line ended by a line feed loses the character before it, taken to be its
    // carriage return; the last line runs to the end of the text.
    const std::size_t wanted = lineFeedPos - lineStart - 1;
    const std::size_t startIndex = lineStart - 1;
    const std::size_t available = startIndex < textLength ? textLength - startIndex : 0;
    const std::string_view line =
        entryText.substr(std::min(startIndex, textLength), std::min(wanted, available));

    if (line.size() < 2) break;
    lineStart = lineFeedPos + 1;

    ++pointCount;
    if (pointCount > static_cast<std::size_t>(kMaxPoints)) {
      // The table is full: count the line so the operator can be told.
      ++report.linesLeftOut;
    } else {
      const std::size_t comma = line.find(',');
      const std::size_t commaPos = comma == std::string_view::npos ? 0 : comma + 1;
      const int slot = static_cast<int>(pointCount);
      job.points.cornerX.set(slot, leadingNumber(line.substr(0, commaPos)));
      job.points.cornerY.set(slot, leadingNumber(line.substr(commaPos)));
    }
    if (lastLine) break;
  }

  report.pointCount = static_cast<std::int16_t>(std::min(pointCount, std::size_t{kMaxPoints}));
  job.pointCount = report.pointCount;
  return report;
}

}  // namespace vantrel
