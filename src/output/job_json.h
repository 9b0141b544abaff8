// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "job/controller_profile.h"
#include "job/job_state.h"

namespace vantrel {

/// The computed job as one JSON object: units, side, the four tool settings as
/// 32-bit floats, the machining settings in the settings table's order under
/// their points-file names (cutDepth, clearance, passDepth, plungeFeed as 32-bit
/// floats, "corners": "sharp" or "round", the lead as a 32-bit float), and every
/// point's corner, offset and tool centre as doubles, each
/// number in the shortest form that reads back to the same value. For a grbl or
/// LinuxCNC program (`controller`) the settings only those programs read follow
/// (toolNumber and spinUpSeconds as 32-bit floats, "coolant": "off", "mist" or
/// "flood"), then "controller": "grbl" or "linuxcnc", before the points; the
/// classic job's JSON has neither. A typed path's tool path, as `movesJson`
/// members, closes the object, in both corner styles. A part of contours has no
/// points and no moves of its own: its `contoursJson` member follows instead,
/// each contour with its segments and its cuts. A job imported from a drawing is
/// given the import's report, one line each: an "import" array of those lines
/// then closes the object; without a report there is no such member.
std::string jobJson(const JobState& job, ControllerProfile controller = ControllerProfile::Classic,
                    const std::vector<std::string>& importReport = {});

}  // namespace vantrel
