// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "job/contour.h"

namespace vantrel {

// Clearing a pocket: all the material inside a closed contour down to the
// cutting depth, except the islands (the closed contours directly inside it),
// which stand and are cut round on their outside at the same time. The tool
// centre runs rings parallel to the walls, from the inside out: at each distance
// from the walls, the boundary offset inward and each island offset outward,
// merged where they meet into the boundary of the region the tool centre may
// reach at that distance. Arcs stay arcs.

/// How the tool comes from one ring to the next.
enum class PocketLink {
  Feed,     ///< a straight move at cutting depth, inside what is already cleared
  Retract,  ///< up to the clearance height, across, and down again by the ring's entry
};

/// How the tool goes down into the material at the start of a ring it enters
/// from above.
enum class PocketEntryKind {
  Helix,   ///< down a helix about `centre` of `radius`, its circle through the ring's start
  Ramp,    ///< down a ramp along the ring's own path from its start
  Plunge,  ///< straight down at the ring's start
};

struct PocketEntry {
  PocketEntryKind kind = PocketEntryKind::Plunge;
  PlanePoint centre;  ///< a helix's centre; unused otherwise
  double radius = 0;  ///< a helix's radius (drawing units); unused otherwise
};

/// One closed ring of tool centres, in cutting order.
struct PocketRing {
  /// The tool centres, a closed loop with the region the tool clears on its
  /// left (counter-clockwise round the pocket's middle, clockwise round an
  /// island), starting where the link from the ring before arrives.
  Contour path;
  /// Its distance from the walls (the boundary and the islands), drawing units:
  /// the tool radius for the last rings, which finish the walls.
  double wallDistance = 0;
  /// How the tool comes to its start from the end of the ring before (the first
  /// ring is entered from above).
  PocketLink link = PocketLink::Retract;
  /// How the tool goes down at its start, for a ring linked by a retract.
  PocketEntry entry;
};

/// Material the tool leaves standing in one place: a corner sharper than the
/// tool, or a gap narrower than it.
struct PocketMaterialLeft {
  PlanePoint place;  ///< a point of the wall it stands on, about its middle
  double area = 0;   ///< square drawing units
};

/// The tool path of a pocket and what the tool cannot reach.
struct PocketPath {
  /// The rings from the innermost to the walls, each at cutting depth.
  std::vector<PocketRing> rings;
  /// The material no position of the tool along the rings reaches.
  std::vector<PocketMaterialLeft> materialLeft;
  /// The area of all the material left, square drawing units: the pocket's area
  /// less the area the tool clears (the areas of `materialLeft` add up to it).
  double areaLeft = 0;
  /// Whether the tool fits nowhere in the pocket (then there are no rings).
  bool tooNarrow = false;
  /// An island (its place among the islands given) whose offset came out empty
  /// at some distance from the walls, where a loop round it must be: a drawing
  /// a hair from crossing itself. The rings cannot be kept off it, so there are
  /// none.
  std::optional<std::size_t> islandNotKeptClear;
  /// Whether the boundary's offset came out empty at some distance from the
  /// walls the pocket reaches: the rings cannot be kept off its wall, so there
  /// are none.
  bool wallNotKeptClear = false;
  /// A place where a ring came out nearer than the tool radius to a wall (an
  /// offset worked out wrong on a drawing a hair from crossing itself): the
  /// pocket then has no rings.
  std::optional<PlanePoint> ringTooNearAWall;
};

/// The settings of a pocket cut.
struct PocketSettings {
  double toolRadius = 0;  ///< drawing units, above 0
  /// The distance between neighbouring rings as a fraction of the tool diameter,
  /// 0.05 to 0.95 (taken into that range); above 0.5 the rings are half the
  /// diameter apart, as further apart they leave cusps of material between them.
  double stepover = 0.4;
  /// How much further from the walls than the tool radius every ring but the
  /// last runs; the last follows the walls at the tool radius. 0 for none.
  double allowance = 0;
  /// The shortest ring a ramp is taken along; 0 for the tool diameter.
  double shortestRamp = 0;
};

/// The rings that clear the pocket inside `boundary` (closed, either way round)
/// round the `islands` (closed contours inside it, either way round, not
/// crossing it or one another), and the material they leave. The rings run
/// from the inside out; neighbouring rings are at most the stepover times the
/// tool diameter apart.
PocketPath pocketPath(const Contour& boundary, const std::vector<Contour>& islands,
                      const PocketSettings& settings);

/// The boundary of the region of points at least `distance` (above 0) from the
/// walls inside `boundary` and outside the `islands`: each wall offset by the
/// distance, cut where the offsets cross, the parts that come nearer than the
/// distance to another wall dropped, and the rest joined into closed loops with
/// the region on their left. Empty where the region is.
std::vector<Contour> pocketOffset(const Contour& boundary, const std::vector<Contour>& islands,
                                  double distance);

}  // namespace vantrel
