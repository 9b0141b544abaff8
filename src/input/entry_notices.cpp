// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/entry_notices.h"

#include <algorithm>

#include "input/coordinate_range.h"
#include "input/point_parser.h"
#include "job/number_text.h"

namespace vantrel {

namespace {

/// A quoted text shows at most this many characters, so that a line of
/// megabytes gives a notice of one line.
constexpr std::size_t kQuotedCharacters = 40;

/// Whether `c` leaves a line blank: blanks, tabs, line feeds and carriage returns
/// read as nothing.
bool isBlank(char c) { return c == '\r' || isIgnoredInNumber(c); }

bool isBlankText(std::string_view text) { return std::all_of(text.begin(), text.end(), isBlank); }

/// Whether dropping `c` as a line's carriage return loses something typed.
bool losesCharacter(char c) { return !isBlank(c); }

/// The length of the UTF-8 sequence that starts `text`, 0 when it is not a
/// well-formed one or stands for a control character.
std::size_t characterLength(std::string_view text) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return lead < 0x20 || lead == 0x7F ? 0 : 1;
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
  }
  // The control characters U+0080 to U+009F.
  if (lead == 0xC2 && byte(1) < 0xA0) return 0;
  return length;
}

/// `text` in double quotes as a status line or a terminal can show it: a tab as a
/// blank, any other control character or broken UTF-8 as "?", and after the first
/// `kQuotedCharacters` characters "...".
std::string quoted(std::string_view text) {
  std::string out = "\"";
  std::size_t shown = 0;
  std::size_t k = 0;
  while (k < text.size() && shown < kQuotedCharacters) {
    const std::size_t length = characterLength(text.substr(k));
    if (length > 0) {
      out.append(text.substr(k, length));
      k += length;
    } else {
      out += text[k] == '\t' ? ' ' : '?';
      ++k;
    }
    ++shown;
  }
  if (k < text.size()) out += "...";
  out += '"';
  return out;
}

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
    notices.push_back(where + ": " + skipped + quoted(text.substr(from, part.scan.end - from)) +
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
         quoted(std::string_view(&dropped, 1)) + " is dropped";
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
    notices.push_back(where + ": " + quoted(line) + " is read as " + readAs);
  } else if (!hasComma) {
    notices.push_back(where + " has no comma: read as " + readAs);
  }
  if (hasComma) notePart(where, "X", x, xValue, notices);
  notePart(where, "Y", y, yValue, notices);
}

void noteListEnd(std::size_t lineNumber, std::string_view line, char dropped, std::string_view rest,
                 std::vector<std::string>& notices) {
  const bool lost = losesCharacter(dropped);
  if (rest.empty() && !lost && isBlankText(line)) return;

  // The lines after it that hold anything but blanks.
  std::size_t unread = 0;
  bool typed = false;
  for (const char c : rest) {
    if (c == '\n') {
      if (typed) ++unread;
      typed = false;
    } else if (!isBlank(c)) {
      typed = true;
    }
  }
  if (typed) ++unread;
  const std::string more =
      unread == 1 ? "1 more line is not read" : std::to_string(unread) + " more lines are not read";

  if (lost) notices.push_back(droppedNotice(lineNumber, dropped));
  std::string asTyped(line);
  if (lost) asTyped += dropped;
  if (isBlankText(asTyped)) {
    if (unread > 0) {
      notices.push_back("The blank line " + std::to_string(lineNumber) + " ends the list: " + more);
    }
    return;
  }
  notices.push_back(lineName(lineNumber) + " (" + quoted(asTyped) + ") is too short for a point " +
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
