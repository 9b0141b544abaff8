// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/pocket_path.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>

#include "geometry/contour_offset.h"
#include "geometry/segment_geometry.h"
#include "geometry/tool_path.h"

namespace vantrel {
namespace {

/// Points closer than this fraction of the pocket's size are one point: the
/// ends of two offsets where they cross, worked out from either, differ by
/// rounding alone.
constexpr double kSamePointFraction = 1e-10;

/// A part of an offset may come this fraction of the pocket's size nearer to
/// another wall than the offset distance and still be kept: an offset of one
/// wall that touches the offset of another measures a few units of rounding
/// either side of the distance.
constexpr double kClearanceFraction = 1e-9;

/// A part of the boundary of what the tool clears lies on a wall when its middle
/// is this fraction of the pocket's size from it: it is an offset of the wall's
/// own offset, back by the same distance.
constexpr double kOnWallFraction = 1e-8;

/// Where a piece of an offset between two crossings is measured against the
/// other walls.
constexpr double kPieceSamples[] = {0.5, 0.25, 0.75};

/// The program writes coordinates to four decimals: an arc bulging from its
/// chord by less than half a digit, or too small a radius, goes out as its chord.
constexpr double kSmallestShownBulge = 0.00005;

/// The stepover is kept in this range of the tool diameter. Rings are never
/// further apart than the tool radius: the tool on a ring clears a tool radius
/// each side of it for certain, and rings further apart leave cusps standing
/// along the pocket's middle and in its corners.
constexpr double kLeastStepover = 0.05;
constexpr double kMostStepover = 0.95;

/// The radii a helix entry tries, as fractions of the tool radius, the widest
/// first: the smaller the helix, the steeper its flanks for the same angle.
constexpr double kHelixFractions[] = {1.0, 0.5, 0.25};

/// How much further in than the level a point of the pocket is looked for to
/// see whether the level's rings hold it (a fraction of the pocket's size): far
/// enough in to lie clearly inside or outside them, near enough to find every
/// stretch of the region but hair-thin ones.
constexpr double kProbeFraction = 1e-6;

/// The most wall segments looked in from of each kind, the longest and those
/// spread along the walls.
constexpr std::size_t kProbesEach = 32;

/// A line standing for an arc too small to write comes nearer than the arc by
/// up to this many times the arc's bulge off its chord.
constexpr double kStandInReach = 1.42;

/// The points along a stretch of ring too near a wall that its place is chosen
/// from.
constexpr int kPlaceSamples = 16;

/// Where no helix fits beside a ring's start, it is looked for beside this many
/// places spread evenly along the ring (the start among them).
constexpr int kHelixPlaces = 16;

/// The walls with the pocket on their left: the boundary counter-clockwise, the
/// islands clockwise.
std::vector<Contour> orientedWalls(const Contour& boundary, const std::vector<Contour>& islands) {
  std::vector<Contour> walls;
  walls.push_back(isCounterClockwise(boundary) ? boundary : reversedContour(boundary));
  for (const Contour& island : islands) {
    walls.push_back(isCounterClockwise(island) ? reversedContour(island) : island);
  }
  return walls;
}

double sizeOf(const std::vector<Contour>& contours, double distance) {
  double size = distance;
  for (const Contour& c : contours) size = std::max(size, partSize(c, distance));
  return size;
}

/// The segment of a contour `shape` goes out as: its chord where the arc is too
/// small for the program to write.
Segment writtenSegment(const SegmentShape& shape) {
  if (!shape.isArc()) return {SegmentKind::Line, shape.to, {}, false};
  const double span = std::abs(shape.sweep);
  const double bulge =
      span >= std::numbers::pi ? shape.radius : shape.radius * (1 - std::cos(span / 2));
  if (shape.radius < kSmallestArcRadius || bulge < kSmallestShownBulge) {
    return {SegmentKind::Line, shape.to, {}, false};
  }
  return segmentOf(shape);
}

/// Segments of several contours with a grid over them, for the distance from a
/// point or segment to the nearest of them.
class SegmentSet {
 public:
  explicit SegmentSet(const std::vector<Contour>& contours) {
    for (std::size_t c = 0; c < contours.size(); ++c) {
      for (const SegmentShape& shape : shapesOf(contours[c])) {
        shapes_.push_back(shape);
        owner_.push_back(static_cast<int>(c));
        boxes_.push_back(boundingBox(shape));
      }
    }
    grid_ = std::make_unique<BoxGrid>(boxes_);
  }

  /// Whether any segment not of contour `skip` comes nearer than `limit` to `shape`.
  bool nearerThan(const SegmentShape& shape, double limit, int skip) {
    bool near = false;
    grid_->forEachNear(boundingBox(shape).grown(limit), [&](int k) {
      const std::size_t i = static_cast<std::size_t>(k);
      if (near || owner_[i] == skip) return;
      if (distanceBetweenSegments(shape, shapes_[i]) < limit) near = true;
    });
    return near;
  }

  /// Whether any segment not of contour `skip` comes nearer than `limit` to `p`.
  bool nearerThan(PlanePoint p, double limit, int skip) {
    bool near = false;
    PlaneBox box;
    box.add(p);
    grid_->forEachNear(box.grown(limit), [&](int k) {
      const std::size_t i = static_cast<std::size_t>(k);
      if (near || owner_[i] == skip) return;
      if (distanceToSegment(p, shapes_[i]) < limit) near = true;
    });
    return near;
  }

  /// The distance from `p` to the nearest segment, looked for within `reach`
  /// (infinity when none is that near).
  double distanceWithin(PlanePoint p, double reach) {
    double best = std::numeric_limits<double>::infinity();
    PlaneBox box;
    box.add(p);
    grid_->forEachNear(box.grown(reach), [&](int k) {
      best = std::min(best, distanceToSegment(p, shapes_[static_cast<std::size_t>(k)]));
    });
    return best;
  }

  const std::vector<SegmentShape>& shapes() const { return shapes_; }

 private:
  std::vector<SegmentShape> shapes_;
  std::vector<int> owner_;
  std::vector<PlaneBox> boxes_;
  std::unique_ptr<BoxGrid> grid_;
};

/// A piece of a loop between the points where other loops cross it.
struct LoopPiece {
  SegmentShape shape;
  int loop = 0;
  int segment = 0;  ///< the loop's segment it is part of
};

/// Joins pieces end to start into closed loops; where several pieces start at
/// a piece's end, the next piece of the same loop goes on.
std::vector<Contour> stitchPieces(const std::vector<LoopPiece>& pieces, double reach) {
  const std::size_t count = pieces.size();
  std::vector<ChainPiece> ends;
  ends.reserve(count);
  for (const LoopPiece& piece : pieces) {
    ends.push_back({piece.shape.from, piece.shape.to, piece.loop, piece.loop});
  }
  const std::vector<std::ptrdiff_t> next = followingPieces(ends, reach);
  std::vector<Contour> loops;
  std::vector<bool> used(count, false);
  for (std::size_t head = 0; head < count; ++head) {
    if (used[head]) continue;
    std::vector<std::size_t> chain;
    std::ptrdiff_t k = static_cast<std::ptrdiff_t>(head);
    while (k >= 0 && !used[static_cast<std::size_t>(k)]) {
      used[static_cast<std::size_t>(k)] = true;
      chain.push_back(static_cast<std::size_t>(k));
      k = next[static_cast<std::size_t>(k)];
    }
    // Only closed loops bound a region; a chain left open is rounding at a
    // touch and has no area.
    if (k != static_cast<std::ptrdiff_t>(head)) continue;
    Contour loop;
    loop.start = pieces[chain.front()].shape.from;
    // Neighbouring pieces of one segment, split where another loop only
    // touched it, go out as one segment again.
    std::vector<SegmentShape> merged;
    std::vector<std::pair<int, int>> sourceOfMerged;
    for (const std::size_t j : chain) {
      const LoopPiece& piece = pieces[j];
      const std::pair<int, int> source{piece.loop, piece.segment};
      if (!merged.empty() && sourceOfMerged.back() == source) {
        SegmentShape& last = merged.back();
        if (last.isArc()) {
          last.sweep += piece.shape.sweep;
        }
        last.to = piece.shape.to;
        continue;
      }
      merged.push_back(piece.shape);
      sourceOfMerged.push_back(source);
    }
    for (const SegmentShape& shape : merged) loop.segments.push_back(writtenSegment(shape));
    loop.segments.back().to = loop.start;
    loops.push_back(std::move(loop));
  }
  return loops;
}

/// The loops offset from several contours to `side` by `distance`, merged: cut
/// where the offsets of different contours cross, the parts nearer than the
/// distance to another contour dropped, the rest joined into loops. Where the
/// offset of a contour that grows what it encloses (a counter-clockwise one to
/// the right, a clockwise one to the left) comes out empty, which it never
/// truly is, the first such contour is put in `unworked`. With `firstEmpty`, the
/// region lies inside the first contour's offset: where that comes out empty,
/// so does the region, and `*firstEmpty` is set.
std::vector<Contour> mergedOffset(const std::vector<Contour>& contours, double distance,
                                  CutSide side, std::optional<std::size_t>* unworked = nullptr,
                                  bool* firstEmpty = nullptr) {
  std::vector<Contour> loops;
  std::vector<int> ownerOfLoop;
  for (std::size_t c = 0; c < contours.size(); ++c) {
    std::vector<Contour> paths = offsetContour(contours[c], distance, side).toolPaths;
    if (c == 0 && paths.empty() && firstEmpty != nullptr) {
      *firstEmpty = true;
      return {};
    }
    const bool grows = isCounterClockwise(contours[c]) == (side == CutSide::Right);
    if (paths.empty() && grows && unworked != nullptr && !*unworked) *unworked = c;
    for (Contour& path : paths) {
      loops.push_back(std::move(path));
      ownerOfLoop.push_back(static_cast<int>(c));
    }
  }
  if (contours.size() < 2 || loops.empty()) return loops;
  const double size = sizeOf(contours, distance);
  const double samePoint = kSamePointFraction * size;
  const double clearance = kClearanceFraction * size;

  std::vector<LoopPiece> whole;
  std::vector<PlaneBox> boxes;
  for (std::size_t l = 0; l < loops.size(); ++l) {
    const std::vector<SegmentShape> shapes = shapesOf(loops[l]);
    for (std::size_t s = 0; s < shapes.size(); ++s) {
      whole.push_back({shapes[s], static_cast<int>(l), static_cast<int>(s)});
      boxes.push_back(boundingBox(shapes[s]).grown(samePoint));
    }
  }
  // The crossings of each segment with the segments of other loops; a loop's
  // crossings with itself were resolved when it was offset.
  std::vector<std::vector<std::pair<double, PlanePoint>>> cuts(whole.size());
  BoxGrid grid(boxes);
  for (std::size_t i = 0; i < whole.size(); ++i) {
    grid.forEachNear(boxes[i], [&](int k) {
      const std::size_t j = static_cast<std::size_t>(k);
      if (j <= i || whole[j].loop == whole[i].loop) return;
      for (const SegmentCrossing& x : segmentCrossings(whole[i].shape, whole[j].shape, samePoint)) {
        cuts[i].push_back({x.onFirst, x.point});
        cuts[j].push_back({x.onSecond, x.point});
      }
    });
  }
  std::vector<LoopPiece> pieces;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const SegmentShape& shape = whole[i].shape;
    auto& at = cuts[i];
    std::sort(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    double t = 0;
    PlanePoint from = shape.from;
    const auto add = [&](double t1, PlanePoint to) {
      if (distanceBetween(from, to) <= samePoint) return;
      pieces.push_back({partOf(shape, t, t1, from, to), whole[i].loop, whole[i].segment});
      t = t1;
      from = to;
    };
    for (const auto& [t1, point] : at) add(t1, point);
    add(1, shape.to);
    if (!pieces.empty() && pieces.back().loop == whole[i].loop &&
        pieces.back().segment == whole[i].segment) {
      pieces.back().shape.to = shape.to;
    }
  }
  SegmentSet walls(contours);
  std::vector<LoopPiece> kept;
  for (const LoopPiece& piece : pieces) {
    // Between two crossings a piece is either all at the distance or more from
    // the other walls or all nearer, save where an offset only touches another
    // wall's: a piece that runs inside an island touching the boundary is
    // exactly the distance from that island at its middle and nearer either
    // side. So it is measured at its quarters as well.
    const int owner = ownerOfLoop[static_cast<std::size_t>(piece.loop)];
    const bool near =
        std::any_of(std::begin(kPieceSamples), std::end(kPieceSamples), [&](double t) {
          return walls.nearerThan(pointAt(piece.shape, t), distance - clearance, owner);
        });
    if (!near) kept.push_back(piece);
  }
  return stitchPieces(kept, 4 * samePoint);
}

/// The signed area of several loops together (each counter-clockwise one adds,
/// each clockwise one takes away).
double areaOf(const std::vector<Contour>& loops) {
  double area = 0;
  for (const Contour& loop : loops) area += signedArea(loop);
  return area;
}

/// The closed loop `ring` started again at its point nearest to `p`.
Contour startedNearest(const Contour& ring, PlanePoint p, double samePoint) {
  const std::vector<SegmentShape> shapes = shapesOf(ring);
  if (shapes.empty()) return ring;
  std::size_t best = 0;
  double bestT = 0, bestDistance = std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k < shapes.size(); ++k) {
    const double t = parameterOf(shapes[k], p);
    const double d = distanceBetween(pointAt(shapes[k], t), p);
    if (d < bestDistance) {
      best = k;
      bestT = t;
      bestDistance = d;
    }
  }
  const SegmentShape& cut = shapes[best];
  const PlanePoint start = pointAt(cut, bestT);
  Contour out;
  out.start = start;
  std::vector<SegmentShape> order;
  if (distanceBetween(start, cut.to) > samePoint) {
    order.push_back(partOf(cut, bestT, 1, start, cut.to));
  }
  for (std::size_t k = 1; k < shapes.size(); ++k)
    order.push_back(shapes[(best + k) % shapes.size()]);
  if (distanceBetween(cut.from, start) > samePoint) {
    order.push_back(partOf(cut, 0, bestT, cut.from, start));
  }
  if (order.empty()) return ring;
  for (const SegmentShape& shape : order) out.segments.push_back(writtenSegment(shape));
  out.start = order.front().from;
  out.segments.back().to = out.start;
  return out;
}

double lengthOf(const Contour& contour) {
  double length = 0;
  for (const SegmentShape& shape : shapesOf(contour)) length += segmentLength(shape);
  return length;
}

class PocketPlanner {
 public:
  PocketPlanner(const Contour& boundary, const std::vector<Contour>& islands,
                const PocketSettings& settings)
      : walls_(orientedWalls(boundary, islands)),
        radius_(settings.toolRadius),
        step_(std::min(settings.toolRadius,
                       2 * settings.toolRadius *
                           std::clamp(settings.stepover, kLeastStepover, kMostStepover))),
        allowance_(std::max(0.0, settings.allowance)),
        shortestRamp_(settings.shortestRamp > 0 ? settings.shortestRamp : 2 * settings.toolRadius),
        size_(sizeOf(walls_, settings.toolRadius)),
        wallSet_(walls_),
        probes_(probeSegments()) {}

  PocketPath run() {
    PocketPath result;
    if (!(radius_ > 0) || !std::isfinite(radius_)) {
      result.tooNarrow = true;
      return result;
    }
    const std::vector<Contour> finishing = levelLoops(radius_);
    std::vector<std::pair<double, Contour>> rings;
    if (!finishing.empty() && !islandUnworked_ && !wallUnworked_) rings = roughingRings();
    // The walls after the boundary are the islands.
    if (islandUnworked_) {
      result.islandNotKeptClear = *islandUnworked_ - 1;
      return result;
    }
    if (wallUnworked_) {
      result.wallNotKeptClear = true;
      return result;
    }
    if (finishing.empty()) {
      result.tooNarrow = true;
      return result;
    }
    for (const Contour& loop : finishing) rings.push_back({radius_, loop});
    for (const auto& [level, loop] : rings) {
      if (const std::optional<PlanePoint> place = placeTooNearAWall(loop)) {
        result.ringTooNearAWall = place;
        return result;
      }
    }
    std::stable_sort(rings.begin(), rings.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    result.rings = inCuttingOrder(rings);
    measureMaterialLeft(finishing, result);
    return result;
  }

 private:
  /// The rings further from the walls than the tool radius, level by level
  /// outward from the walls, until the pocket's middle is reached.
  std::vector<std::pair<double, Contour>> roughingRings() {
    std::vector<std::pair<double, Contour>> rings;
    double level = allowance_ > 0 ? radius_ + allowance_ : radius_ + step_;
    std::vector<Contour> current = levelLoops(level);
    while (!current.empty()) {
      for (const Contour& loop : current) rings.push_back({level, loop});
      level += step_;
      current = levelLoops(level);
    }
    return rings;
  }

  /// The rings at `level` from the walls. The outward offset of an island
  /// always holds a loop, the offsets are closed loops, and they hold every
  /// point of the pocket that far from its walls: where an island's comes out
  /// without one, a loop is open, or a point that far lies outside them all (a drawing a hair from
  /// crossing itself where a line and an arc meet can make the engine drop a wall's offset), the
  /// rings could not be kept off that wall, and it is noted.
  std::vector<Contour> levelLoops(double level) {
    bool boundaryEmpty = false;
    std::vector<Contour> loops =
        mergedOffset(walls_, level, CutSide::Left, &islandUnworked_, &boundaryEmpty);
    // The offset of a closed wall that comes apart (two arcs of it all but
    // tangent, say) bounds no region either.
    const bool open =
        std::any_of(loops.begin(), loops.end(), [](const Contour& c) { return !c.isClosed(); });
    if (open || missesRegion(level, loops)) wallUnworked_ = true;
    return loops;
  }

  /// Whether some point of the pocket clearly more than `level` from every
  /// wall lies outside the `loops`: looked for a little more than `level` in
  /// from the middle of some wall segments (all of them, or the longest and some
  /// spread along the walls). A stretch of the region thinner than that margin
  /// (where the pocket is as wide as twice the level) holds no such point.
  bool missesRegion(double level, const std::vector<Contour>& loops) {
    const double margin = kProbeFraction * size_;
    const double in = level + margin;
    const std::vector<SegmentShape>& shapes = wallSet_.shapes();
    for (const std::size_t k : probes_) {
      const SegmentShape& s = shapes[k];
      const PlanePoint middle = pointAt(s, 0.5);
      const PlanePoint way = directionAt(s, 0.5);
      // The pocket lies on each wall's left.
      const PlanePoint p{middle.x - in * way.y, middle.y + in * way.x};
      if (!insidePocket(p) || wallSet_.nearerThan(p, level + margin / 2, -1)) continue;
      int winding = 0;
      for (const Contour& loop : loops) winding += windingNumber(loop, p);
      if (winding != 1) return true;
    }
    return false;
  }

  /// The wall segments `missesRegion` looks in from.
  std::vector<std::size_t> probeSegments() const {
    const std::vector<SegmentShape>& shapes = wallSet_.shapes();
    std::vector<std::size_t> all(shapes.size());
    for (std::size_t k = 0; k < all.size(); ++k) all[k] = k;
    if (all.size() <= 2 * kProbesEach) return all;
    std::vector<std::size_t> longest = all;
    std::partial_sort(longest.begin(), longest.begin() + kProbesEach, longest.end(),
                      [&](std::size_t a, std::size_t b) {
                        return segmentLength(shapes[a]) > segmentLength(shapes[b]);
                      });
    longest.resize(kProbesEach);
    for (std::size_t k = 0; k < kProbesEach; ++k) {
      longest.push_back(k * all.size() / kProbesEach);
    }
    return longest;
  }

  /// Where `ring` comes nearer than the tool radius to a wall, if it does
  /// anywhere: the last guard against an offset worked out wrong on a drawing
  /// the drawing check passes. A line may stand for an arc too small for the
  /// program to write, and come nearer by up to that arc's bulge.
  std::optional<PlanePoint> placeTooNearAWall(const Contour& ring) {
    const double clearance = kClearanceFraction * size_;
    for (const SegmentShape& shape : shapesOf(ring)) {
      const double standIn = shape.isArc()                                   ? 0
                             : segmentLength(shape) < 2 * kSmallestArcRadius ? kSmallestArcRadius
                                                                             : kSmallestShownBulge;
      const double limit = radius_ - clearance - kStandInReach * standIn;
      if (!wallSet_.nearerThan(shape, limit, -1)) continue;
      // The place: the point of the stretch nearest a wall, of a few along it.
      PlanePoint place = pointAt(shape, 0.5);
      double nearest = INFINITY;
      for (int k = 0; k <= kPlaceSamples; ++k) {
        const PlanePoint p = pointAt(shape, static_cast<double>(k) / kPlaceSamples);
        const double d = wallSet_.distanceWithin(p, radius_);
        if (d < nearest) {
          nearest = d;
          place = p;
        }
      }
      return place;
    }
    return std::nullopt;
  }

  bool insidePocket(PlanePoint p) const {
    int winding = 0;
    for (const Contour& wall : walls_) winding += windingNumber(wall, p);
    return winding == 1;
  }

  /// Whether the straight feed from `from` to `to` keeps the tool off the walls
  /// and in material the rings of `ringSets` listed in `cut` (and the tool at
  /// `to`) already cleared.
  bool feedStaysInside(PlanePoint from, PlanePoint to, std::vector<SegmentSet>& ringSets,
                       const std::vector<std::size_t>& cut) {
    const double clearance = kClearanceFraction * size_;
    const SegmentShape link = lineShape(from, to);
    if (wallSet_.nearerThan(link, radius_ - clearance, -1)) return false;
    if (!insidePocket(pointAt(link, 0.5))) return false;
    const double length = segmentLength(link);
    const int samples = std::max(1, static_cast<int>(std::ceil(4 * length / radius_)));
    for (int k = 0; k <= samples; ++k) {
      const PlanePoint p = pointAt(link, static_cast<double>(k) / samples);
      if (distanceBetween(p, to) <= radius_) continue;
      // The rings nearest the tool are the ones cut last: looked through from
      // the newest, most samples find theirs at once.
      const bool cleared = std::any_of(cut.rbegin(), cut.rend(), [&](std::size_t ring) {
        return ringSets[ring].distanceWithin(p, radius_) <= radius_ + clearance;
      });
      if (!cleared) return false;
    }
    return true;
  }

  /// How the tool goes down into a ring it comes to from above: by a helix
  /// beside its start where one fits, else beside one of a few places spread
  /// along it (the ring then starts there), else a ramp along it, else a plunge.
  PocketEntry entryOf(Contour& ring) {
    const std::vector<SegmentShape> shapes = shapesOf(ring);
    if (const std::optional<PocketEntry> helix =
            helixBeside(ring.start, directionAt(shapes.front(), 0))) {
      return *helix;
    }
    const double length = lengthOf(ring);
    for (int k = 1; k < kHelixPlaces; ++k) {
      double along = length * k / kHelixPlaces;
      for (const SegmentShape& shape : shapes) {
        const double stretch = segmentLength(shape);
        if (along > stretch) {
          along -= stretch;
          continue;
        }
        const double t = stretch > 0 ? along / stretch : 0;
        const PlanePoint place = pointAt(shape, t);
        if (const std::optional<PocketEntry> helix = helixBeside(place, directionAt(shape, t))) {
          ring = startedNearest(ring, place, kSamePointFraction * size_);
          return *helix;
        }
        break;
      }
    }
    PocketEntry entry;
    entry.kind = length >= shortestRamp_ ? PocketEntryKind::Ramp : PocketEntryKind::Plunge;
    return entry;
  }

  /// The widest helix whose circle runs through `place` on a ring travelling
  /// `way` there, its centre on the side the ring clears, and whose tool stays
  /// the tool radius clear of the walls.
  std::optional<PocketEntry> helixBeside(PlanePoint place, PlanePoint way) {
    // The ring has what it clears on its left.
    const PlanePoint inward{-way.y, way.x};
    const double clearance = kClearanceFraction * size_;
    for (const double fraction : kHelixFractions) {
      const double helix = fraction * radius_;
      if (helix < kSmallestArcRadius) break;
      const PlanePoint centre{place.x + helix * inward.x, place.y + helix * inward.y};
      if (!insidePocket(centre)) continue;
      if (!wallSet_.nearerThan(centre, helix + radius_ - clearance, -1)) {
        PocketEntry entry;
        entry.kind = PocketEntryKind::Helix;
        entry.centre = centre;
        entry.radius = helix;
        return entry;
      }
    }
    return std::nullopt;
  }

  /// The rings in the order they are cut: a ring only after the rings it holds
  /// (those at the next distance further from the walls that lie that much
  /// nearer to it than to anything else), and among the rings free to be cut,
  /// the nearest to where the tool is. So the tool works outward through one
  /// region before it crosses to another.
  std::vector<PocketRing> inCuttingOrder(std::vector<std::pair<double, Contour>>& rings) {
    const std::size_t count = rings.size();
    const double samePoint = kSamePointFraction * size_;
    const double slack = kClearanceFraction * size_;
    std::vector<SegmentSet> ringSets;
    for (const auto& [level, loop] : rings) ringSets.emplace_back(std::vector<Contour>{loop});
    // The rings are sorted from the furthest from the walls.
    std::vector<std::vector<std::size_t>> held(count);
    for (std::size_t i = 0; i < count; ++i) {
      double nextLevel = INFINITY;
      for (std::size_t j = 0; j < count; ++j) {
        if (rings[j].first > rings[i].first) nextLevel = std::min(nextLevel, rings[j].first);
      }
      if (!std::isfinite(nextLevel)) continue;
      const double apart = nextLevel - rings[i].first + slack;
      for (std::size_t j = 0; j < count; ++j) {
        if (rings[j].first != nextLevel) continue;
        for (const SegmentShape& s : shapesOf(rings[j].second)) {
          if (ringSets[i].distanceWithin(s.from, apart) <= apart) {
            held[i].push_back(j);
            break;
          }
        }
      }
    }
    std::vector<PocketRing> ordered;
    std::vector<std::size_t> cutSoFar;
    std::vector<bool> done(count, false);
    PlanePoint at{};
    for (std::size_t n = 0; n < count; ++n) {
      std::size_t pick = count;
      double pickDistance = 0;
      for (std::size_t k = 0; k < count; ++k) {
        if (done[k]) continue;
        const bool free =
            std::all_of(held[k].begin(), held[k].end(), [&](std::size_t j) { return done[j]; });
        if (!free) continue;
        const double d =
            ordered.empty() ? -rings[k].first : ringSets[k].distanceWithin(at, 4 * size_);
        if (pick == count || d < pickDistance) {
          pick = k;
          pickDistance = d;
        }
      }
      done[pick] = true;
      PocketRing ring;
      ring.wallDistance = rings[pick].first;
      ring.path =
          ordered.empty() ? rings[pick].second : startedNearest(rings[pick].second, at, samePoint);
      if (!ordered.empty() && feedStaysInside(at, ring.path.start, ringSets, cutSoFar)) {
        ring.link = PocketLink::Feed;
      }
      if (ring.link == PocketLink::Retract) ring.entry = entryOf(ring.path);
      at = ring.path.start;
      cutSoFar.push_back(pick);
      ordered.push_back(std::move(ring));
    }
    return ordered;
  }

  /// What the tool clears is the region the rings at the tool radius bound,
  /// grown by the tool radius; the material left is the pocket less that. Its
  /// boundary is the walls where the tool touches them and, elsewhere, the
  /// tool's own edge: the places are where the two part.
  void measureMaterialLeft(const std::vector<Contour>& finishing, PocketPath& result) {
    const std::vector<Contour> cleared = mergedOffset(finishing, radius_, CutSide::Right);
    const double onWall = kOnWallFraction * size_;
    const double samePoint = kSamePointFraction * size_;
    // The stretches of the tool's edge off the walls, turned to have the material
    // left on their left, and the stretches of the walls the tool's edge leaves.
    SegmentSet clearedSet(cleared);
    std::vector<LoopPiece> pieces;
    std::vector<PlanePoint> parting;
    int loopNumber = 0;
    for (const Contour& loop : cleared) {
      const std::vector<SegmentShape> shapes = shapesOf(loop);
      for (std::size_t k = 0; k < shapes.size(); ++k) {
        const SegmentShape& s = shapes[k];
        if (wallSet_.distanceWithin(pointAt(s, 0.5), onWall) <= onWall) continue;
        SegmentShape back = s;
        std::swap(back.from, back.to);
        if (back.isArc()) {
          back.startAngle += back.sweep;
          back.sweep = -back.sweep;
        }
        pieces.push_back({back, loopNumber, static_cast<int>(k)});
        parting.push_back(s.from);
        parting.push_back(s.to);
      }
      ++loopNumber;
    }
    // The whole of it, exactly: the pocket's area less what the tool clears.
    result.areaLeft = std::max(0.0, areaOf(walls_) - areaOf(cleared));
    if (pieces.empty()) return;
    for (const Contour& wall : walls_) {
      const std::vector<SegmentShape> shapes = shapesOf(wall);
      for (std::size_t k = 0; k < shapes.size(); ++k) {
        const SegmentShape& s = shapes[k];
        std::vector<std::pair<double, PlanePoint>> at;
        for (const PlanePoint& p : parting) {
          if (distanceToSegment(p, s) > onWall) continue;
          const double t = parameterOf(s, p);
          if (t > 0 && t < 1) at.push_back({t, pointAt(s, t)});
        }
        std::sort(at.begin(), at.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        at.push_back({1, s.to});
        double t = 0;
        PlanePoint from = s.from;
        for (const auto& [t1, to] : at) {
          if (distanceBetween(from, to) <= samePoint) continue;
          const SegmentShape part = partOf(s, t, t1, from, to);
          if (clearedSet.distanceWithin(pointAt(part, 0.5), onWall) > onWall) {
            pieces.push_back({part, loopNumber, static_cast<int>(k)});
          }
          t = t1;
          from = to;
        }
      }
      ++loopNumber;
    }
    for (const Contour& left : stitchPieces(pieces, onWall)) {
      const double area = signedArea(left);
      if (area <= 0) continue;
      // The place: the middle of the longest stretch of wall the material
      // stands on.
      PlanePoint place = left.start;
      double longest = -1;
      for (const SegmentShape& s : shapesOf(left)) {
        const PlanePoint middle = pointAt(s, 0.5);
        const double length = segmentLength(s);
        if (length > longest && wallSet_.distanceWithin(middle, onWall) <= onWall) {
          longest = length;
          place = middle;
        }
      }
      result.materialLeft.push_back({place, area});
    }
  }

  std::vector<Contour> walls_;
  double radius_, step_, allowance_, shortestRamp_, size_;
  SegmentSet wallSet_;
  /// The first island whose offset could not be worked out at some level (its
  /// place among the walls), and whether the boundary's could not.
  std::optional<std::size_t> islandUnworked_;
  bool wallUnworked_ = false;
  std::vector<std::size_t> probes_;
};

}  // namespace

std::vector<Contour> pocketOffset(const Contour& boundary, const std::vector<Contour>& islands,
                                  double distance) {
  if (!(distance > 0) || !std::isfinite(distance)) return {};
  return mergedOffset(orientedWalls(boundary, islands), distance, CutSide::Left);
}

PocketPath pocketPath(const Contour& boundary, const std::vector<Contour>& islands,
                      const PocketSettings& settings) {
  return PocketPlanner(boundary, islands, settings).run();
}

}  // namespace vantrel
