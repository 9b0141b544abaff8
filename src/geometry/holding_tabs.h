// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "geometry/job_tool_path.h"
#include "job/job_state.h"

namespace vantrel {

// Holding tabs: short stretches of a closed cut where every pass deeper than the
// tab's top rises to it, so that the part stays joined to the sheet by a strip
// of material at its edge until it is cut free by hand.

/// One tab of a cut, along its tool path (`CutPath::path`, from its start, not
/// counting the lead-in): the tool rises between `from` and `to`.
struct TabPlace {
  double from = 0;  ///< where the tool path reaches the tab, distance from its start
  double to = 0;    ///< where it leaves it again
  PathPoint at;     ///< the middle of the tab on the tool path
};

/// The material a tab leaves along the part's edge: the setting, or the tool
/// diameter where it is 0.
double tabWidthOf(const JobState& job);

/// The material a tab leaves up from the cutting depth: the setting, or a third
/// of the cutting depth where it is 0.
double tabHeightOf(const JobState& job);

/// The tabs of `cut` (of `jobToolPath(job)`), in the order the tool path
/// reaches them: `tabs` of them spaced evenly along a closed cut that is cut
/// outside or inside (a typed closed path cut on a side counts), each the tab
/// width plus the tool diameter long along the tool path; none on an open cut,
/// a cut on the line, or with no tabs asked for.
std::vector<TabPlace> tabPlaces(const JobState& job, const JobToolPath& whole, const CutPath& cut);

}  // namespace vantrel
