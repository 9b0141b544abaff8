// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/entry_notices.h"

#include <algorithm>

#include "input/coordinate_range.h"
#include "input/point_parser.h"
#include "job/message_text.h"
#include "job/number_text.h"

namespace vantrel {

namespace {

/// Whether `c` reads as nothing in a line of the entry text: what the number
/// scanner skips (blanks, tabs, line feeds) and the carriage return that ends
/// the line. This is wider than the blanks of a file's fields (spaces and tabs),
/// as the entry text's parser reads more characters as nothing than a file does.
bool readsAsNothing(char c) { return c == '\r' || isIgnoredInNumber(c); }

bool readsAsEmpty(std::string_view text) {
  return std::all_of(text.begin(), text.end(), readsAsNothing);
}

/// Whether dropping `c` as a line's carriage return loses something typed.
bool losesCharacter(char c) { return !readsAsNothing(c); }

/// One part of a point line, X before the comma or Y after it, as it was read.
struct Part {
  std::string_view text;  ///< the part, without the comma
  DecimalScan scan;
  /// The part holds one number and nothing else but blanks around it.
  bool whole = false;
  /// The number read lies beyond the kept range.
  bool beyond = false;
};

Part readPart(std::string_view text) {
  Part part;
  part.text = text;
  part.scan = scanDecimal<kEntryTextSyntax>(text);
  part.whole =
      part.scan.found && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(part.scan.end),
                                     text.end(), isIgnoredInNumber);
  part.beyond = isBeyondLargestCoordinate(scannedValue<double>(text, part.scan));
  return part;
}

/// The notices of one number: blanks or tabs after its first digit, which join
/// what may be two numbers into one, and a magnitude beyond the kept range.
void notePart(const std::string& where, const char* name, const Part& part, double value,
              std::vector<std::string>& notices) {
  if (!part.scan.found) return;
  const std::string_view text = part.text;
  std::size_t blanks = 0;
  std::size_t tabs = 0;
  for (std::size_t k = part.scan.start; k < part.scan.end; ++k) {
    if (text[k] == '\t') {
      ++tabs;
    } else if (isIgnoredInNumber(text[k])) {
      ++blanks;
    }
  }
  if (blanks + tabs > 0) {
    // The number as typed, from its sign on.
    const auto first = std::find_if_not(text.begin(), text.end(), isIgnoredInNumber);
    const std::size_t from = static_cast<std::size_t>(first - text.begin());
    std::string skipped;
    if (tabs == 0) {
      skipped = blanks == 1 ? "the blank in " : "the blanks in ";
    } else if (blanks == 0) {
      skipped = tabs == 1 ? "the tab in " : "the tabs in ";
    } else {
      skipped = "the blanks and tabs in ";
    }
    const bool one = blanks + tabs == 1;
    notices.push_back(where + ": " + skipped + quotedText(text.substr(from, part.scan.end - from)) +
                      (one ? " is skipped: read as " : " are skipped: read as ") +
                      generalText(value));
  }
  if (part.beyond) {
    notices.push_back(where + ": the " + name + " value is beyond " + generalText(value) +
                      " and is read as " + generalText(value));
  }
}

std::string lineName(std::size_t number) { return "Line " + std::to_string(number); }

std::string droppedNotice(std::size_t lineNumber, const char& dropped) {
  return lineName(lineNumber) + " has no carriage return: its last character " +
         quotedText(std::string_view(&dropped, 1)) + " is dropped";
}

}  // namespace

void noteReadLine(std::size_t lineNumber, std::string_view line, char dropped,
                  std::vector<std::string>& notices) {
  const std::string where = lineName(lineNumber);
  const std::size_t comma = line.find(',');
  const bool hasComma = comma != std::string_view::npos;
  const Part x = hasComma ? readPart(line.substr(0, comma)) : Part{};
  const Part y = readPart(line.substr(hasComma ? comma + 1 : 0));
  // The corner exactly as the parser reads it.
  const double xValue = leadingNumber(line.substr(0, hasComma ? comma + 1 : 0));
  const double yValue = leadingNumber(line.substr(hasComma ? comma + 1 : 0));
  const std::string readAs = generalText(xValue) + ", " + generalText(yValue);

  if (losesCharacter(dropped)) {
    notices.push_back(droppedNotice(lineNumber, dropped) + ": read as " + readAs);
  }
  // A line that is not "number, number" is quoted whole: the typist sees at once
  // which separator or letter was not taken.
  if ((hasComma && !x.whole) || !y.whole) {
    notices.push_back(where + ": " + quotedText(line) + " is read as " + readAs);
  } else if (!hasComma) {
    notices.push_back(where + " has no comma: read as " + readAs);
  }
  if (hasComma) notePart(where, "X", x, xValue, notices);
  notePart(where, "Y", y, yValue, notices);
}

void noteListEnd(std::size_t lineNumber, std::string_view line, char dropped, std::string_view rest,
                 std::vector<std::string>& notices) {
  const bool lost = losesCharacter(dropped);
  if (rest.empty() && !lost && readsAsEmpty(line)) return;

  // The lines after it that hold anything but blanks.
  std::size_t unread = 0;
  bool typed = false;
  for (const char c : rest) {
    if (c == '\n') {
      if (typed) ++unread;
      typed = false;
    } else if (!readsAsNothing(c)) {
      typed = true;
    }
  }
  if (typed) ++unread;
  const std::string more =
      unread == 1 ? "1 more line is not read" : std::to_string(unread) + " more lines are not read";

  if (lost) notices.push_back(droppedNotice(lineNumber, dropped));
  std::string asTyped(line);
  if (lost) asTyped += dropped;
  if (readsAsEmpty(asTyped)) {
    if (unread > 0) {
      notices.push_back("The blank line " + std::to_string(lineNumber) + " ends the list: " + more);
    }
    return;
  }
  notices.push_back(lineName(lineNumber) + " (" + quotedText(asTyped) +
                    ") is too short for a point " +
                    (unread > 0 ? "and ends the list: " + more : std::string("and is not read")));
}

std::string entryNoticeSummary(const std::vector<std::string>& notices) {
  if (notices.empty()) return "";
  const std::size_t count = notices.size();
  return std::to_string(count) +
         (count == 1 ? " notice about the entry text: " : " notices about the entry text: ") +
         notices.front();
}

}  // namespace vantrel
