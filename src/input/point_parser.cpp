// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/point_parser.h"

#include <algorithm>
#include <cstdint>

#include "input/decimal_scan.h"

namespace vantrel {

namespace {

/// Numbers in the entry text: blanks, tabs and line feeds ignored wherever they
/// stand, one ".", and exponents after "E", "e", "D" or "d".
constexpr DecimalSyntax kEntryTextSyntax{
    .ignoresBlanks = true, .point = true, .exponent = ExponentLetters::EOrD};

}  // namespace

double leadingNumber(std::string_view text) {
  const DecimalScan scan = scanDecimal<kEntryTextSyntax>(text);
  double value = scannedValue<double>(text, scan);
  if (isBeyondLargestCoordinate(value)) {
    value = value < 0 ? -kLargestCoordinate : kLargestCoordinate;
  }
  // A zero is a plain zero, never "-0".
  if (value == 0.0) return 0.0;
  return value;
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
