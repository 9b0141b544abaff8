// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/contour_nesting.h"
#include "geometry/contour_offset.h"
#include "geometry/pocket_path.h"
#include "job/contour.h"

namespace vantrel {

// The plan of a whole part: which contours are cut, on which side, in what
// order, and the tool-centre path of each. It is the one tool path every writer
// of a job of contours reads (the program, the table and printout, the JSON, the
// DXF and SVG exports, the Path view and the check): none of them works out a
// side, an order or an offset of its own.
//
// Planning runs in steps: the drawing is checked for what cannot be cut (a
// contour with such a problem is left uncut), the contours are nested, each gets
// the operator's cut where one is given and otherwise its cut from the nesting,
// the cuts are ordered (a contour before every contour that holds it, else the
// nearest next from X0 Y0), and each contour cut is offset by the tool radius to
// its side of travel. A closed contour cut as a pocket is cleared by rings
// round the islands directly inside it, which get no cut of their own.

/// One contour of the plan.
struct PlannedContour {
  /// Where the contour stands in the contours given to `planPart`.
  std::size_t source = 0;
  /// The contour as drawn (not reversed).
  Contour contour;
  /// Its cut: the operator's where given, else the one from the nesting. A
  /// contour with a problem keeps the cut it would have had, but is not cut.
  ContourCut cut = ContourCut::Off;
  /// How many closed contours hold it (0 for an outline, 1 for a hole, ...).
  int depth = 0;
  /// Whether `findContourProblems` found something about it.
  bool hasProblem = false;
  /// An open contour entered at its end and cut back to its start.
  bool reversed = false;
  /// The side of the travel the tool keeps to, along the contour as it is cut
  /// (reversed when `reversed`); On for a cut on the line.
  CutSide side = CutSide::On;
  /// The tool-centre paths in the order they are cut, each running the way the
  /// contour is cut: none when the contour is not cut or the tool fits nowhere,
  /// several where the contour pinches (a dumbbell cut inside).
  std::vector<Contour> toolPaths;
  /// The stretches of the contour the tool does not reach, along the contour as
  /// it is cut.
  std::vector<UncutPlace> uncut;
  /// A contour cleared as a pocket: its rings (the same loops as `toolPaths`)
  /// with their links and entries, and the material the tool leaves. Nothing
  /// for every other contour.
  std::optional<PocketPath> pocket;
  /// For an island of a pocket, the pocket's place in the plan's contours: the
  /// pocket's rings run round the island, which has no cut of its own.
  std::optional<std::size_t> islandOf;
  /// For a pocket that is not cleared because of a closed contour inside it,
  /// that contour's place in the plan's contours: one with a drawing problem
  /// (the rings would clear it away, whatever it was drawn to be), unless the
  /// operator turned it off, or an island the rings cannot be kept off
  /// (`PocketPath::islandNotKeptClear`). The pocket then has no rings.
  std::optional<std::size_t> pocketStoppedBy;

  /// Whether the tool cuts this contour at all: not when it is turned off, has
  /// a problem, stands as an island in a pocket, or is open and chosen as a
  /// pocket (only a closed contour holds one).
  bool isCut() const {
    return cut != ContourCut::Off && !hasProblem && !islandOf && !isOpenPocket();
  }
  /// Whether the contour is a pocket that is not cleared though the tool would
  /// fit: a contour inside it stops it, or its offsets cannot be trusted.
  bool isRefusedPocket() const {
    return pocketStoppedBy ||
           (pocket && (pocket->wallNotKeptClear || pocket->ringTooNearAWall.has_value()));
  }
  /// Whether the operator chose a pocket for an open contour, which holds none.
  bool isOpenPocket() const { return cut == ContourCut::Pocket && !contour.isClosed(); }
};

/// A whole part planned for one round tool.
struct PartPlan {
  /// Every contour given, numbered by its place here: first the contours that
  /// are cut, in cutting order, then those that are not (turned off, or with a
  /// problem) in the order given. Contour 1 is `contours[0]`.
  std::vector<PlannedContour> contours;
  /// What cannot be cut as drawn, as `findContourProblems` words it, but with
  /// the contours numbered and indexed (`contour`, `otherContour`) by their
  /// places in `contours`.
  std::vector<ContourFinding> problems;
  /// The straight travel at the clearance height, drawing units: from X0 Y0 to
  /// the first tool path's start, and from each tool path's end to the next
  /// one's start.
  double rapidLength = 0;
};

/// How a part's pockets are cleared.
struct PocketClearing {
  /// The distance between neighbouring rings, a fraction of the tool diameter.
  double stepover = 0.4;
  /// How much further from the walls than the tool radius every ring but the
  /// last runs; 0 for none.
  double allowance = 0;
  /// Whether the pockets' rings are worked out: a plan that only gives the
  /// passes of a larger tool along the contours cut to a side needs none (its
  /// pockets are then left with no rings).
  bool clearRings = true;
};

/// Plans the cutting of `contours` with a tool of `toolRadius` (drawing units).
/// `cutsGiven` holds the operator's cut for a contour where there is one (it may
/// be shorter than the contours, or empty). Where a contour gives several
/// tool-centre loops, they are cut one after another, the nearest to where the
/// tool stands first. A tool radius that is not above 0 keeps every tool centre
/// on its contour.
///
/// A closed contour cut as a pocket (with no problem, and not itself an island
/// of a pocket round it) is cleared by `pocketPath` with `pockets`, its islands
/// every closed contour with no problem directly inside it, whatever their own
/// cut; its tool paths are the rings in their order. A tool radius that is not
/// above 0 clears no pocket (it has no rings and is too narrow). An open contour
/// chosen as a pocket is not cut.
PartPlan planPart(const std::vector<Contour>& contours,
                  const std::vector<std::optional<ContourCut>>& cutsGiven, double toolRadius,
                  const PocketClearing& pockets = {});

/// The check's words for the plan, one line each: first its problems, then every
/// place the tool cannot reach, contour by contour in cutting order, e.g.
/// "Contour 3: the tool does not fit between 12.5, 4 and 12.5, 9; 4.2 mm of the
/// contour are not cut"; a contour the tool fits nowhere along (a hole smaller
/// than the tool) is named once, with all of its length. Lengths are in
/// millimetres or, when not `millimetres`, inches.
std::vector<std::string> partPlanFindingTexts(const PartPlan& plan, bool millimetres);

/// The check's words for the stretches `uncut` a tool cannot reach along one
/// contour or typed path, one line each: `subject` begins every line ("Contour
/// 3: the tool " or "The tool "), `what` names what is not cut ("contour",
/// "path"). Where the tool fits nowhere (`fitsNowhere`, no tool path at all) it
/// is one line with the whole length, saying the tool fits nowhere along
/// `along` ("it", "the path").
std::vector<std::string> uncutPlaceTexts(std::string_view subject, std::string_view along,
                                         std::string_view what,
                                         const std::vector<UncutPlace>& uncut, bool fitsNowhere,
                                         bool millimetres);

}  // namespace vantrel
