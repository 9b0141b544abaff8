// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/contour_lines.h"
#include "job/job_state.h"
#include "job/machining_settings.h"
#include "job/result.h"

namespace vantrel {

// The points file keeps one job between runs: the count, one "X , Y" line per
// corner, then the offset side, tool diameter, tool radius, spindle speed, feed
// and True/False for millimetres, each a print line ended by CR LF, then the
// settings lines (`settingsLinesText`) of the Z settings that differ from their
// defaults. A job of contours is kept as a count of 0, no corner lines, the
// same tool, unit and settings lines, then its contour lines (`contourLinesText`).
// The offset and tool-centre columns are never stored; the next recalculation
// derives them.

/// Everything a points file holds, read and checked, not yet applied to a job.
struct PointsFileContent {
  struct Corner {
    double x = 0;
    double y = 0;
    bool operator==(const Corner&) const = default;
  };
  std::int16_t pointCount = 0;            ///< the file's count; 0 or below reads no point
  std::vector<Corner> corners;            ///< max(pointCount, 0) corners, drawing units
  std::int16_t offsetSide = kOffsetLeft;  ///< -1 left or 1 right
  float toolDiameter = 0;
  float toolRadius = 0;  ///< as stored, not derived from the diameter
  float spindleSpeed = 0;
  float feedRate = 0;
  std::int16_t metric = kFalse;  ///< -1 millimetres, 0 inches
  MachiningSettings machining;   ///< from the settings lines; defaults where none
  /// The lines after the unit line that are no setting and were not read, in order.
  std::vector<std::size_t> linesNotRead;
  /// The contours of a part and the operator's cuts, from the contour lines;
  /// empty for a typed path (a file holds corners or contours, never both).
  std::vector<StoredContour> contours;

  bool operator==(const PointsFileContent&) const = default;
};

/// The bytes of the points file for `job`: n + 7 print lines (n = `pointCount`,
/// 0 for a job of contours), each number in its `printText` form and every line
/// ended by CR LF, then the settings lines, then the contour lines of a job of
/// contours. Corners are written with up to 15 significant digits, settings with
/// up to 7, contours in shortest round-trip form.
std::string pointsFileText(const JobState& job);

/// The part of that file after the corners: the tool, the unit, the settings
/// lines and the contour lines. Every setting the file keeps, now or later, and
/// every contour and cut of a part show in it, so that comparing it tells any
/// change the file would keep.
std::string pointsFileSettingsText(const JobState& job);

/// Reads and checks a whole points file without touching any job. The file is a
/// sequence of fields, each the text up to the next comma or line end (CR, LF or
/// CR LF), blanks (spaces, tabs) at its ends ignored; lines play no other part.
/// Count and side are whole numbers, the rest decimal numbers in the form of
/// `isDecimalNumber`; the unit is True or False in any letter case, or a number
/// (true unless zero). The rest of the unit field's line is not read; the lines
/// after it are the settings lines (`readSettingsLines`), and those of them that
/// are no setting go into `linesNotRead`, up to the first contour= line; from
/// there on every line is a contour line (`readContourLines`), refused whole when
/// any does not read. A file with corners (a count above 0) and contour lines is
/// refused at its first contour= line: a job is one or the other. A failure is one
/// line naming the field, its line and what was found, for example
/// `line 4: expected a number for the tool diameter, found "abc"`.
Result<PointsFileContent> readPointsFile(std::string_view bytes);

/// The notice for the status line and the check about the lines of a read file
/// that were not read, for example "Line 10 of the points file is not a setting
/// and was not read"; empty when every line was read.
std::string linesNotReadNotice(const PointsFileContent& content);

/// Stores a read file in `job`: `pointCount` (0 for a count of 0 or below), the
/// corners in slots 1 to `pointCount`, the side, the four tool settings, the unit,
/// the Z settings, and the contours with the operator's cuts (one cut entry per
/// contour; none for a typed path, whose file holds no contours).
/// Other slots, the offset and tool-centre columns and the view state are kept.
void applyPointsFile(const PointsFileContent& content, JobState& job);

/// The point entry text for a read file: `generalText`(X) "," `generalText`(Y)
/// CR LF for each corner; empty when the file has no corners.
std::string entryTextFor(const PointsFileContent& content);

}  // namespace vantrel
