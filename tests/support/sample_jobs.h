// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The jobs the worked examples use, as the operator types them and as the
// recalculation leaves them, shared by the tests, the fuzz targets and the
// benchmarks. No gtest here: the fuzz targets link nothing but the core.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "job/job_state.h"
#include "job/settings_table.h"

namespace vantrel::testing {

/// The closed 2 x 1 rectangle of the worked examples as the entry box holds it: five corners, the
/// first repeated last, every line ended by CR LF.
inline constexpr std::string_view kRectangleEntry = "0,0\r\n2,0\r\n2,1\r\n0,1\r\n0,0\r\n";

/// The rectangle's first three corners: an open path with one right-angle corner between its two
/// ends.
inline constexpr std::string_view kOpenCornerEntry = "0,0\r\n2,0\r\n2,1\r\n";

/// A closed slot 2 long and 0.3 wide, narrower than the start-up tool, so that every tool-centre
/// segment cuts into the far wall.
inline constexpr std::string_view kNarrowSlotEntry = "0,0\r\n2,0\r\n2,0.3\r\n0,0.3\r\n0,0\r\n";

/// The two corners (0, 0) and (2.5, -1) of the worked points file, as the entry box holds them.
inline constexpr std::string_view kTwoCornerEntry = "0,0\r\n2.5,-1\r\n";

/// The points file of the two corners with the start-up tool, byte for byte as it is saved.
inline constexpr std::string_view kTwoCornerPointsFile =
    " 2 \r\n 0 , 0 \r\n 2.5 ,-1 \r\n-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\nFalse\r\n";

/// Reads the corners of `entryText` into `job`, then places the tool centres:
/// the recalculation, for tests below the command layer.
void computeFrom(std::string_view entryText, JobState& job);

/// A job with the start-up settings on `side`, recalculated from `entryText`.
JobState computedJob(std::string_view entryText, std::int16_t side = kOffsetLeft);

/// A job with the start-up settings on `side`, round corners and a lead of `lead`,
/// recalculated from `entryText`.
JobState roundJob(std::string_view entryText, std::int16_t side, float lead = 0);

/// The worked example: the rectangle recalculated with the start-up settings on `side`.
JobState rectangleJob(std::int16_t side = kOffsetLeft);

/// A job with the start-up settings whose point 1 has the given tool centre and whose other columns
/// of slot 1 are zero; no offset computation runs.
JobState onePointJob(double cutterX, double cutterY);

/// An entry text of `count` distinct corners along a line, zig-zagging between y = 0 and y = 1.
std::string lineOfPointsEntry(int count);

/// A job of `contours` with the start-up settings, millimetres when `metric`
/// (then a 6 mm tool), else inches (the start-up 0.5 in tool): a part as a
/// drawing gives it, nothing typed.
JobState contourJob(std::vector<Contour> contours, bool metric = true);

/// A job the programs of every controller are tried on, and what it shows.
struct SampleJob {
  std::string name;
  JobState job;
};

/// The jobs every controller's program is tried on: the rectangle, a star
/// outwards with round corners, round corners with leads and passes in
/// millimetres, an open path in inches in passes with a plunge feed, a path
/// whose tool centres stand just below 0 and repeat (a tool of diameter 0), the
/// 40 x 20 mm outline 6 deep in passes of 2 at clearance 5, and a plate with
/// holes and a slot of contours. All recalculated.
std::vector<SampleJob> controllerSampleJobs();

/// The default machining settings with only the setting of `row` changed, to a
/// value every reader takes: a number to 0.1 (the tool number to 3), a choice to its first word
/// that is not the default's.
MachiningSettings withOnlyChanged(const SettingRow& row);

}  // namespace vantrel::testing
