// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "job/machining_settings.h"
#include "job/result.h"

namespace vantrel {

// The settings lines of the points file: after its unit line, one "name=value"
// line for each setting that differs from its default, for example
//
//   cutDepth=6
//   clearance=5
//   passDepth=2
//   plungeFeed=30
//   corners=round
//   lead=0.25
//
// so that a job at the defaults saves exactly as a file without them, and such a
// file opens at the defaults. The settings, their names and their order are the
// rows of the settings table (`src/job/settings_table`).

/// The settings lines for `settings`, in the table's order: "name=" then the value's
/// `generalText`, CR LF ended, for each setting whose text differs from its
/// default's; "" when all are at their defaults.
std::string settingsLinesText(const MachiningSettings& settings);

/// Reads the settings lines: `text` is the rest of the file after the unit line and
/// `firstLine` the number of its first line. Blank lines are ignored; blanks around
/// names and values too. A line without "=" is no setting: it is not read, and its
/// number goes into `linesNotRead` when given. An unknown name (a setting of a
/// later version, which the job must not be cut without), a name given twice, a
/// value that does not read, or settings refused by `checkMachiningSettings` fail
/// with one line such as `line 9: expected a number for the cutting depth, found
/// "abc"`; settings not named keep their defaults.
Result<MachiningSettings> readSettingsLines(std::string_view text, std::size_t firstLine,
                                            std::vector<std::size_t>* linesNotRead = nullptr);

/// The lines after a points file's unit line, parted where its contour lines
/// (`src/input/contour_lines`) begin: at the first line named "contour" (blanks
/// around the name ignored). The settings lines stand before it.
struct LinesAfterUnit {
  std::string_view settings;          ///< the settings lines, up to that line
  std::string_view contours;          ///< from that line to the end; empty without one
  std::size_t contoursFirstLine = 0;  ///< that line's number; 0 without one
};

/// Parts `text`, whose first line is line `firstLine` of the file, as above.
LinesAfterUnit splitAtContourLines(std::string_view text, std::size_t firstLine);

}  // namespace vantrel
