// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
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
/// reaches them: `tabs` of them on a closed cut that is cut outside or inside (a
/// typed closed path cut on a side counts), each the tab width plus the tool
/// diameter long along the tool path; none on an open cut, a cut on the line, or
/// with no tabs asked for.
///
/// The middles are first spaced evenly along the tool path, half a spacing from
/// its start. Each tab is then moved to the nearest place (at most half the
/// spacing away, so that the tabs stay spread round the cut) where its whole
/// span lies on one straight stretch or one arc of the tool path, a tool radius
/// clear of the corners at its ends where the stretch is long enough, and a
/// tool radius clear of the tabs placed before it; a tab with no such place
/// keeps its even place. No tab straddles the start of the tool path, where
/// each pass begins and ends. Where the tabs do not fit (together at least as
/// long as the tool path) the cut has none, and `tabFindingTexts` says so.
std::vector<TabPlace> tabPlaces(const JobState& job, const JobToolPath& whole, const CutPath& cut);

/// The stretch of `path` a tab spans, from `tab.from` to `tab.to`: a tool path
/// (no leads) starting where the tool rises, its moves the pieces of the moves
/// it runs along, their corner numbers kept.
ToolPath tabStretch(const ToolPath& path, const TabPlace& tab);

/// The check's words for the cuts whose tabs do not fit, one line each in
/// cutting order, e.g. "Contour 2: 12 tabs of 11.0000 mm do not fit along its
/// tool path of 95.3000 mm; it is cut without tabs" ("The path: ..." for a
/// typed path); lengths in millimetres or inches as the job.
std::vector<std::string> tabFindingTexts(const JobState& job, const JobToolPath& whole);

}  // namespace vantrel
