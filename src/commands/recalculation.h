// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "geometry/cutter_offset.h"
#include "input/point_parser.h"
#include "job/job_state.h"

namespace vantrel {

/// What one recalculation found: the parse of the entry text and what the offset
/// computation noted about the corners (for the overcut check).
struct Recalculation {
  ParseReport parse;  ///< the points read and the point lines left out
  OffsetNotes notes;  ///< the corners where the tool centre was put square
};

/// The recalculation that every view, print and save runs first: reads the
/// corners from `entryText` into `job`, then places the tool centres.
Recalculation recalculate(std::string_view entryText, JobState& job);

}  // namespace vantrel
