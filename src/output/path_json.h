// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "geometry/job_tool_path.h"
#include "geometry/tool_path.h"
#include "job/contour.h"

namespace vantrel {

/// The moves of one pass as two JSON members, for the job's JSON object:
/// `"start": [x, y], "moves": [...]`, where the start is the lead-in point (or the
/// path's start) and each move is {"kind": "line" or "arc", "to": [x, y]} with,
/// on arcs only, "centre": [x, y] and "clockwise": true or false; a lead-in and a
/// lead-out are the first and last move (a line, or an arc for arc leads). A path of no points (a
/// `startCorner` of 0) has no start: only `"moves": []`. Numbers are doubles in the shortest form
/// that reads back to the same value.
std::string movesJson(const ToolPath& path);

/// The contours of a part as one JSON member, for the job's JSON object:
/// `"contours": [...]`, one object per contour of `path.plan` in cutting order,
/// {"number": its number from 1, "closed": true or false, "cut": its cut's
/// word (`contourCutWord`), "segments": [...], "toolPath": [...]}. Each segment is {"kind": "line"
/// or "arc", "from": [x, y], "to": [x, y]} with, on arcs only, "centre": [x, y]
/// and "clockwise": true or false, as drawn; "toolPath" holds one object of
/// `movesJson` members for each of the contour's cuts in cutting order, none
/// when it is not cut. Numbers as in `movesJson`.
std::string contoursJson(const JobToolPath& path);

}  // namespace vantrel
