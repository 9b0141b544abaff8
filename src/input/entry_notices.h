// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "input/decimal_scan.h"

namespace vantrel {

/// Numbers in the entry text: blanks, tabs and line feeds ignored wherever they
/// stand, one ".", and exponents after "E", "e", "D" or "d".
inline constexpr DecimalSyntax kEntryTextSyntax{
    .ignoresBlanks = true, .point = true, .exponent = ExponentLetters::EOrD};

// The notices about the entry text: for each line the parser reads in a way the
// typist may not mean, one sentence that names the line and says what was read.
// They never change what is read; the parser calls these only for the few lines
// that are not a plain "X,Y" pair, so a clean text costs nothing extra.

/// Appends to `notices` what the typist may not mean in the point line `line`
/// (number `lineNumber`, counted from 1, without the character `dropped` that the
/// parser took for its carriage return; '\r' also when no line feed ends it): its
/// lost last character, a missing comma or a part that is not wholly a number,
/// blanks and tabs inside a number, a number beyond the kept range.
void noteReadLine(std::size_t lineNumber, std::string_view line, char dropped,
                  std::vector<std::string>& notices);

/// Appends to `notices` what the short line that ended the list leaves unread:
/// `line` (as `noteReadLine` takes it) ended it and `rest` is the text after its
/// line feed.
void noteListEnd(std::size_t lineNumber, std::string_view line, char dropped, std::string_view rest,
                 std::vector<std::string>& notices);

/// The status line's summary of `notices`: "3 notices about the entry text: "
/// and the first; empty when there is none.
std::string entryNoticeSummary(const std::vector<std::string>& notices);

}  // namespace vantrel
