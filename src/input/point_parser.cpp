// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/point_parser.h"

#include <algorithm>
#include <cstdint>

#include "input/decimal_scan.h"
#include "input/entry_notices.h"

namespace vantrel {

namespace {

/// A number read from a part of a line.
struct ReadNumber {
  double value = 0;  ///< kept within the range
  /// Just past its last character when it stands in one piece and lies within
  /// the range (if that is also where its part ends, there is nothing to note
  /// about it); npos otherwise.
  std::size_t plainEnd = std::string_view::npos;
};

ReadNumber readNumber(std::string_view text) {
  const DecimalScan scan = scanDecimal<kEntryTextSyntax>(text);
  double value = scannedValue<double>(text, scan);
  const bool beyond = isBeyondLargestCoordinate(value);
  if (beyond) value = value < 0 ? -kLargestCoordinate : kLargestCoordinate;
  // A zero is a plain zero, never "-0".
  if (value == 0.0) value = 0.0;
  const bool plain = scan.found && scan.inOnePiece && !beyond;
  return {value, plain ? scan.end : std::string_view::npos};
}

}  // namespace

double leadingNumber(std::string_view text) { return readNumber(text).value; }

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

    if (line.size() < 2) {
      // The character dropped as the line's carriage return, and what follows.
      const char dropped = lastLine ? '\r' : entryText[found - 1];
      const std::string_view rest = lastLine ? std::string_view() : entryText.substr(found + 1);
      noteListEnd(pointCount + 1, line, dropped, rest, report.notices);
      break;
    }
    lineStart = lineFeedPos + 1;

    ++pointCount;
    if (pointCount > static_cast<std::size_t>(kMaxPoints)) {
      // The table is full: count the line so the operator can be told.
      ++report.linesLeftOut;
    } else {
      // X is the number before the first comma, which no number holds: a plain
      // number read from the whole line mostly stops right at it.
      const ReadNumber first = readNumber(line);
      const std::size_t comma = first.plainEnd < line.size() && line[first.plainEnd] == ','
                                    ? first.plainEnd
                                    : line.find(',');
      const bool hasComma = comma != std::string_view::npos;
      // Without a comma the whole line is Y.
      const ReadNumber second = hasComma ? readNumber(line.substr(comma + 1)) : first;
      const double x = hasComma ? first.value : 0.0;
      const double y = second.value;
      const int slot = static_cast<int>(pointCount);
      job.points.cornerX.set(slot, x);
      job.points.cornerY.set(slot, y);
      // Most lines are a plain "X,Y"; only the others are looked at again for
      // what the typist may not mean.
      const bool plain = hasComma && first.plainEnd == comma &&
                         second.plainEnd == line.size() - comma - 1 &&
                         (lastLine || entryText[found - 1] == '\r');
      if (!plain) [[unlikely]] {
        noteReadLine(pointCount, line, lastLine ? '\r' : entryText[found - 1], report.notices);
      }
    }
    if (lastLine) break;
  }

  report.pointCount = static_cast<std::int16_t>(std::min(pointCount, std::size_t{kMaxPoints}));
  job.pointCount = report.pointCount;
  return report;
}

}  // namespace vantrel
