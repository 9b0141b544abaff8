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
  /// It stands in one piece, ends where the part does and lies within the range:
  /// there is nothing to note about it.
  bool plain = false;
};

/// The number at the start of `text`, which is plain when it ends at `end`.
ReadNumber readNumber(std::string_view text, std::size_t end) {
  const DecimalScan scan = scanDecimal<kEntryTextSyntax>(text);
  double value = scannedValue<double>(text, scan);
  const bool beyond = isBeyondLargestCoordinate(value);
  if (beyond) value = value < 0 ? -kLargestCoordinate : kLargestCoordinate;
  // A zero is a plain zero, never "-0".
  if (value == 0.0) value = 0.0;
  return {value, scan.found && scan.inOnePiece && scan.end == end && !beyond};
}

}  // namespace

double leadingNumber(std::string_view text) { return readNumber(text, text.size()).value; }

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
      const std::size_t comma = line.find(',');
      const std::size_t commaPos = comma == std::string_view::npos ? 0 : comma + 1;
      const auto [x, xPlain] = readNumber(line.substr(0, commaPos), comma);
      const auto [y, yPlain] = readNumber(line.substr(commaPos), line.size() - commaPos);
      const int slot = static_cast<int>(pointCount);
      job.points.cornerX.set(slot, x);
      job.points.cornerY.set(slot, y);
      // Most lines are a plain "X,Y"; only the others are looked at again for
      // what the typist may not mean.
      const bool plain = comma != std::string_view::npos && xPlain && yPlain &&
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
