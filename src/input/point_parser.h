// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "input/coordinate_range.h"
#include "job/job_state.h"

namespace vantrel {

/// The value of the number at the start of `text`, blanks, tabs and line feeds
/// ignored wherever they stand; 0 when there is none. Accepts a sign, digits with
/// one ".", and an exponent after "E", "e", "D" or "d". Never fails: a magnitude
/// above `kLargestCoordinate` (also one beyond the double range) reads as
/// +-`kLargestCoordinate`, and one too small for a double reads as 0.
double leadingNumber(std::string_view text);

/// What a parse of the entry text found.
struct ParseReport {
  std::int16_t pointCount = 0;  ///< points read into slots 1 to pointCount
  /// Lines that would have been points but did not fit in the 200 slots.
  std::size_t linesLeftOut = 0;
  /// What the typist may not mean, one sentence a notice, in the order of the
  /// text: a line without a comma ("Line 3 has no comma: read as 0, 200"), a part
  /// that is not wholly a number, blanks or tabs inside a number, a number beyond
  /// the kept range, a last character lost for want of a carriage return, and
  /// text after the short line that ends the list. Only the lines read as points
  /// are looked at, so there are at most a few for each of the 200 points.
  std::vector<std::string> notices;
};

/// Rebuilds `pointCount`, `cornerX` and `cornerY` (slots 1 to pointCount) from
/// the entry text, one X,Y pair per line. A line ended by a line feed loses the
/// character before it (its carriage return); a line of fewer than 2 characters
/// ends the list. At most 200 points are read; further point lines are counted
/// in `linesLeftOut`. Any text length works. The notices never change what is
/// read.
ParseReport parseEntryText(std::string_view entryText, JobState& job);

}  // namespace vantrel
