// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/pass_moves.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

#include "geometry/segment_geometry.h"

namespace vantrel {

namespace {

/// The point where the piece of `move` from `from` ends after `distance`.
PathPoint pointAlongMove(PathPoint from, const ToolMove& move, double distance) {
  const double length = moveLength(from, move);
  if (!(length > 0) || distance >= length) return move.to;
  const double t = std::max(0.0, distance / length);
  if (move.kind == MoveKind::Line) {
    return {from.x + (move.to.x - from.x) * t, from.y + (move.to.y - from.y) * t};
  }
  const double angle = arcSweep(from, move) * t * (move.clockwise ? -1 : 1);
  const double rx = from.x - move.centre.x, ry = from.y - move.centre.y;
  return {move.centre.x + rx * std::cos(angle) - ry * std::sin(angle),
          move.centre.y + rx * std::sin(angle) + ry * std::cos(angle)};
}

/// The moves of `track` from `from` over its first `length`.
std::vector<ToolMove> trackStart(PathPoint from, const std::vector<ToolMove>& track,
                                 double length) {
  std::vector<ToolMove> moves;
  PathPoint at = from;
  for (const ToolMove& move : track) {
    if (length <= 0) break;
    const double l = moveLength(at, move);
    if (l <= length) {
      moves.push_back(move);
      length -= l;
    } else {
      moves.push_back(movePart(at, move, length));
      length = 0;
    }
    at = move.to;
  }
  return moves;
}

/// The length of `track` from `from`.
double trackLength(PathPoint from, const std::vector<ToolMove>& track) {
  double length = 0;
  PathPoint at = from;
  for (const ToolMove& move : track) {
    length += moveLength(at, move);
    at = move.to;
  }
  return length;
}

/// How a ramp falls along a track: in round trips of legs no longer than the track.
struct RampLegs {
  double length = 0;  ///< the whole ramp's length
  double trips = 0;   ///< round trips out and back
  double leg = 0;     ///< the length of each leg
};

/// The legs of a ramp that falls `fall` at `slope` along a track of
/// `trackLength`; none where there is nothing to fall, no slope, no track, or
/// too many trips to write.
std::optional<RampLegs> rampLegs(double trackLength, double fall, double slope) {
  if (!(fall > 0) || !(slope > 0) || !std::isfinite(slope) || !(trackLength > 0)) {
    return std::nullopt;
  }
  const double length = fall / slope;
  const double trips = std::ceil(length / (2 * trackLength));
  if (!std::isfinite(trips) || trips > 1e5) return std::nullopt;
  return RampLegs{length, trips, length / (2 * trips)};
}

double slopeOf(double angleDegrees) { return std::tan(angleDegrees * std::numbers::pi / 180.0); }

/// The four quarter arcs of one turn about `centre` from `from`, the last
/// ending at `from` exactly.
std::vector<ToolMove> helixTurn(PathPoint from, PathPoint centre, bool clockwise) {
  const double radius = std::hypot(from.x - centre.x, from.y - centre.y);
  const double start = std::atan2(from.y - centre.y, from.x - centre.x);
  std::vector<ToolMove> turn;
  turn.reserve(4);
  for (int k = 1; k <= 4; ++k) {
    const double angle = start + (clockwise ? -k : k) * std::numbers::pi / 2;
    const PathPoint to = k == 4 ? from
                                : PathPoint{centre.x + radius * std::cos(angle),
                                            centre.y + radius * std::sin(angle)};
    turn.push_back({MoveKind::Arc, to, centre, clockwise, 0});
  }
  return turn;
}

PlanePoint planePoint(PathPoint p) { return {p.x, p.y}; }

/// The contours a helix keeps the tool radius from, and the stretches of the
/// tool path over holding tabs it keeps clear of: every contour of the part
/// that is cut or held in another (none the drawing check found a problem with),
/// or the typed path's segments. Found near a point through a grid of their
/// boxes.
class HelixWalls {
 public:
  HelixWalls(const JobState& job, const JobToolPath& whole)
      : shapes_(wallShapes(job, whole)), grid_(boxesOf(shapes_)) {}

  /// The distance from `p` to the nearest wall, or `reach` where none is nearer.
  double distanceFrom(PathPoint p, double reach) {
    double nearest = reach;
    PlaneBox box;
    box.add(planePoint(p));
    grid_.forEachNear(box.grown(reach), [&](int k) {
      nearest =
          std::min(nearest, distanceToSegment(planePoint(p), shapes_[static_cast<std::size_t>(k)]));
    });
    return nearest;
  }

  /// The distance from the line or arc `shape` to the nearest wall, or `reach`
  /// where none is nearer.
  double distanceFrom(const SegmentShape& shape, double reach) {
    double nearest = reach;
    grid_.forEachNear(boundingBox(shape).grown(reach), [&](int k) {
      nearest =
          std::min(nearest, distanceBetweenSegments(shape, shapes_[static_cast<std::size_t>(k)]));
    });
    return nearest;
  }

 private:
  static std::vector<SegmentShape> wallShapes(const JobState& job, const JobToolPath& whole) {
    std::vector<SegmentShape> shapes;
    if (whole.ofContours) {
      for (const PlannedContour& planned : whole.plan.contours) {
        if (planned.hasProblem || (!planned.isCut() && planned.depth == 0)) continue;
        for (const SegmentShape& shape : shapesOf(planned.contour)) shapes.push_back(shape);
      }
    } else {
      for (int i = 2; i <= job.pointCount; ++i) {
        shapes.push_back(lineShape(planePoint(cornerAt(job, i - 1)), planePoint(cornerAt(job, i))));
      }
    }
    return shapes;
  }
  static std::vector<PlaneBox> boxesOf(const std::vector<SegmentShape>& shapes) {
    std::vector<PlaneBox> boxes;
    boxes.reserve(shapes.size());
    for (const SegmentShape& shape : shapes) boxes.push_back(boundingBox(shape));
    return boxes;
  }

  std::vector<SegmentShape> shapes_;
  BoxGrid grid_;
};

/// The area the closed tool path encloses, positive when it runs
/// counter-clockwise, its arcs taken exactly.
double signedAreaOf(const ToolPath& path) {
  double area = 0;
  PathPoint at = path.start;
  for (const ToolMove& move : path.moves) {
    area += (at.x * move.to.y - move.to.x * at.y) / 2;
    if (move.kind == MoveKind::Arc) {
      const double radius = std::hypot(at.x - move.centre.x, at.y - move.centre.y);
      const double sweep = arcSweep(at, move) * (move.clockwise ? -1 : 1);
      area += radius * radius / 2 * (sweep - std::sin(sweep));
    }
    at = move.to;
  }
  return area + (at.x * path.start.y - path.start.x * at.y) / 2;
}

/// The unit direction of travel where the tool path starts: along its first
/// move of some length; none where it has none.
std::optional<PathPoint> startDirection(const ToolPath& path) {
  PathPoint at = path.start;
  for (const ToolMove& move : path.moves) {
    double dx = move.to.x - at.x, dy = move.to.y - at.y;
    if (move.kind == MoveKind::Arc) {
      const double rx = at.x - move.centre.x, ry = at.y - move.centre.y;
      dx = move.clockwise ? ry : -ry;
      dy = move.clockwise ? -rx : rx;
    }
    const double length = std::hypot(dx, dy);
    if (length > 0 && std::isfinite(length)) return PathPoint{dx / length, dy / length};
    at = move.to;
  }
  return std::nullopt;
}

/// A move from `from` as a segment shape.
SegmentShape moveShapeOf(PathPoint from, const ToolMove& move) {
  if (move.kind == MoveKind::Line) return lineShape(planePoint(from), planePoint(move.to));
  return shapeOf(planePoint(from), Segment{SegmentKind::Arc, planePoint(move.to),
                                           planePoint(move.centre), move.clockwise});
}

/// The stretches of `path` over `tabs`, as shapes.
std::vector<SegmentShape> tabStretches(const ToolPath& path, const std::vector<TabPlace>& tabs) {
  std::vector<SegmentShape> stretches;
  if (tabs.empty()) return stretches;
  PathPoint at = path.start;
  for (const PathPiece& piece : piecesOverTabs(path, tabs)) {
    if (piece.overTab) stretches.push_back(moveShapeOf(at, piece.move));
    at = piece.move.to;
  }
  return stretches;
}

/// How far apart, in degrees, the directions are that a helix's centre is
/// looked for along, all the way round the entry point.
constexpr int kHelixDirectionStep = 10;
/// How far from the entry point a helix's centre is looked for, in tool radii,
/// and in how many steps.
constexpr double kHelixCentreReach = 3;
constexpr int kHelixCentreSteps = 24;

/// The helix of `cut` entered at `entry.from`, in the waste beside its start,
/// where there is room for one: its circle set in `entry`.
bool placeHelix(const JobState& job, const CutPath& cut, const std::vector<TabPlace>& tabs,
                HelixWalls& walls, double largestFall, CutEntry& entry) {
  const double r = job.toolRadius;
  const ToolPath& path = cut.path;
  if (!cut.closed || !(r > 0) || !std::isfinite(r)) return false;
  const std::optional<PathPoint> along = startDirection(path);
  if (!along) return false;
  const PathPoint from = entry.from;
  auto off = [](PathPoint p, PathPoint d, double t) {
    return PathPoint{p.x + d.x * t, p.y + d.y * t};
  };
  // The waste lies on the side of the start away from the contour the pass
  // cuts: half a radius off the start that way, the walls stand farther. The
  // directions a centre is looked for along are measured from square to the
  // travel that way.
  const PathPoint left{-along->y, along->x};
  const bool wasteLeft = walls.distanceFrom(off(path.start, left, r / 2), 2 * r) >
                         walls.distanceFrom(off(path.start, left, -r / 2), 2 * r);
  const PathPoint waste = wasteLeft ? left : PathPoint{-left.x, -left.y};
  // The helix comes no nearer to a wall than the entry point does, give or take
  // the rounding of the coordinates; an entry point nearer than the tool radius
  // (by more than the offsets' own rounding) leaves no room.
  const double atEntry = walls.distanceFrom(from, 2 * r);
  if (atEntry < r * (1 - 1e-4)) return false;
  const double rounding = 1e-9 * r + 1e-12 * std::max({1.0, std::abs(from.x), std::abs(from.y)});
  const double clearance = std::min(r, atEntry) - rounding;
  // A lead that crosses a wall puts its entry point on the wrong side of it,
  // where no helix belongs.
  PathPoint leadFrom = from;
  for (const ToolMove& move : leadInMoves(path)) {
    if (walls.distanceFrom(moveShapeOf(leadFrom, move), 2 * r) < r * (1 - 1e-4) - rounding) {
      return false;
    }
    leadFrom = move.to;
  }
  const std::vector<SegmentShape> overTabs = tabStretches(path, tabs);
  // The largest helix about `centre`: its tool disc stays `clearance` off every
  // wall, and 2 r off the stretches over tabs, whose material it would cut.
  auto radiusAbout = [&](PathPoint centre) {
    double radius = std::min(r, walls.distanceFrom(centre, 2 * r + clearance) - clearance);
    for (const SegmentShape& stretch : overTabs) {
      radius = std::min(radius, distanceToSegment(planePoint(centre), stretch) - 2 * r - rounding);
    }
    return radius;
  };
  // Centres all round the entry point at growing distances from it, then
  // about the best of them more and more finely: the largest helix wins, and
  // among equals the one the tool reaches by the shortest move across from the
  // entry point, then the one nearest to square to the travel into the waste.
  // The centre is reached from the entry point by a clear line, so that the
  // helix stands on the entry point's side of every wall; the tool goes across
  // to the nearest point of the circle, on that line, and back.
  struct Candidate {
    double angle = 0, distance = 0, radius = 0, across = 0;
    PathPoint centre, start;
  };
  std::optional<Candidate> best;
  auto consider = [&](double angle, double distance) {
    if (!(distance > 0)) return;
    angle = std::remainder(angle, 2 * std::numbers::pi);
    const PathPoint direction{waste.x * std::cos(angle) - waste.y * std::sin(angle),
                              waste.x * std::sin(angle) + waste.y * std::cos(angle)};
    Candidate c{angle, distance, 0, 0, off(from, direction, distance), {}};
    c.radius = radiusAbout(c.centre);
    if (!(c.radius >= kSmallestHelixShare * r)) return;
    c.across = std::abs(distance - c.radius);
    if (best) {
      if (c.radius < best->radius - rounding) return;
      if (!(c.radius > best->radius + rounding) &&
          !(c.across < best->across - rounding ||
            (!(c.across > best->across + rounding) && std::abs(angle) < std::abs(best->angle)))) {
        return;
      }
    }
    c.start = off(c.centre, PathPoint{-direction.x, -direction.y}, c.radius);
    if (walls.distanceFrom(lineShape(planePoint(from), planePoint(c.centre)), 2 * r) < clearance) {
      return;
    }
    best = c;
  };
  const double step = kHelixCentreReach * r / kHelixCentreSteps;
  const double turnStep = kHelixDirectionStep * std::numbers::pi / 180;
  for (int turn = kHelixDirectionStep - 180; turn <= 180; turn += kHelixDirectionStep) {
    for (int k = 1; k <= kHelixCentreSteps; ++k) consider(turn * std::numbers::pi / 180, step * k);
  }
  for (double scale = 0.5; best && scale > 1.0 / 64; scale /= 2) {
    const Candidate around = *best;
    for (const int da : {-1, 0, 1}) {
      for (const int dd : {-1, 0, 1}) {
        consider(around.angle + da * turnStep * scale, around.distance + dd * step * scale);
      }
    }
  }
  if (!best) return false;
  const double slope = slopeOf(job.machining.rampAngle);
  if (largestFall > 0 &&
      !(largestFall / (2 * std::numbers::pi * best->radius * slope) <= kMostHelixTurns)) {
    return false;
  }
  entry.helixCentre = best->centre;
  entry.helixStart = best->start;
  entry.helixRadius = std::hypot(entry.helixStart.x - entry.helixCentre.x,
                                 entry.helixStart.y - entry.helixCentre.y);
  entry.helixClockwise = signedAreaOf(path) < 0;
  entry.across.clear();
  if (!(entry.helixStart == from))
    entry.across.push_back({MoveKind::Line, entry.helixStart, {}, false, 0});
  for (const ToolMove& arc : helixTurn(entry.helixStart, entry.helixCentre, entry.helixClockwise)) {
    entry.across.push_back(arc);
  }
  if (!(entry.helixStart == from)) entry.across.push_back({MoveKind::Line, from, {}, false, 0});
  return true;
}

/// The track a ramp of `cut` runs along from `entry.from`: the lead-in, or the
/// path up to its first tab (on a closed loop, back along its end where a tab
/// comes sooner after the start than the last one ends before it).
void placeRampTrack(const CutPath& cut, const std::vector<TabPlace>& tabs, CutEntry& entry) {
  const ToolPath& path = cut.path;
  entry.rampTrack = path.leadIn ? leadInMoves(path) : path.moves;
  entry.rampTrackLimit = std::numeric_limits<double>::infinity();
  if (tabs.empty() || path.leadIn) return;
  entry.rampTrackLimit = std::max(0.0, tabs.front().from);
  const double behind = trackLength(path.start, path.moves) - tabs.back().to;
  if (cut.closed && behind > entry.rampTrackLimit) {
    std::vector<ToolMove> reversed;
    reversed.reserve(path.moves.size());
    for (std::size_t k = path.moves.size(); k-- > 0;) {
      ToolMove move = path.moves[k];
      move.to = k == 0 ? path.start : path.moves[k - 1].to;
      move.clockwise = !move.clockwise;
      reversed.push_back(move);
    }
    entry.rampTrack = std::move(reversed);
    entry.rampTrackLimit = behind;
  }
}

}  // namespace

ToolMove movePart(PathPoint from, const ToolMove& move, double distance) {
  ToolMove part = move;
  part.to = pointAlongMove(from, move, distance);
  return part;
}

std::vector<PathPiece> piecesOverTabs(const ToolPath& path, const std::vector<TabPlace>& tabs) {
  // The tab spans along the path, in order, overlapping ones joined.
  std::vector<std::pair<double, double>> spans;
  for (const TabPlace& tab : tabs) {
    if (!(tab.to > tab.from)) continue;
    if (!spans.empty() && tab.from <= spans.back().second) {
      spans.back().second = std::max(spans.back().second, tab.to);
    } else {
      spans.emplace_back(tab.from, tab.to);
    }
  }
  std::vector<PathPiece> pieces;
  pieces.reserve(path.moves.size() + 2 * spans.size());
  std::size_t span = 0;
  double along = 0;  // distance from the path's start to where `at` stands
  PathPoint at = path.start;
  for (const ToolMove& whole : path.moves) {
    const double end = along + moveLength(at, whole);
    // Cut the move at each tab end that falls inside it: the tool reaches the
    // next tab where `along` is before it, and leaves it at its far end.
    while (span < spans.size()) {
      const bool inside = along >= spans[span].first;
      const double boundary = inside ? spans[span].second : spans[span].first;
      // A tab end at the move's end, short of it by rounding alone, is where the
      // next move begins: no piece too short to write.
      if (boundary >= end - 1e-9 * std::max(1.0, std::abs(end))) break;
      if (boundary > along) {
        const ToolMove part = movePart(at, whole, boundary - along);
        pieces.push_back({part, inside});
        at = part.to;
        along = boundary;
      }
      if (inside) ++span;
      // Where the tool reached a tab, the next round finds it inside.
      if (!inside) along = std::max(along, boundary);
    }
    pieces.push_back({whole, span < spans.size() && along >= spans[span].first});
    at = whole.to;
    along = end;
  }
  return pieces;
}

std::vector<RampMove> rampMoves(PathPoint from, const std::vector<ToolMove>& track,
                                double trackLimit, double fall, double angleDegrees) {
  // The length the fall needs at the angle, in round trips of legs no longer
  // than the track.
  const std::optional<RampLegs> legs =
      rampLegs(std::min(trackLength(from, track), trackLimit), fall, slopeOf(angleDegrees));
  if (!legs) return {};
  const double length = legs->length;
  const double trips = legs->trips;
  const double leg = legs->leg;
  const std::vector<ToolMove> out = trackStart(from, track, leg);
  // The way back: the same moves reversed, each to where it started, arcs
  // turning the other way.
  std::vector<ToolMove> back;
  back.reserve(out.size());
  for (std::size_t k = out.size(); k-- > 0;) {
    ToolMove move = out[k];
    move.to = k == 0 ? from : out[k - 1].to;
    move.clockwise = !move.clockwise;
    back.push_back(move);
  }
  std::vector<RampMove> ramp;
  ramp.reserve(static_cast<std::size_t>(trips) * (out.size() + back.size()));
  double done = 0;
  for (int trip = 0; trip < static_cast<int>(trips); ++trip) {
    for (const std::vector<ToolMove>* legMoves :
         {&out, static_cast<const std::vector<ToolMove>*>(&back)}) {
      PathPoint start = legMoves == &out ? from : out.back().to;
      for (const ToolMove& move : *legMoves) {
        done += moveLength(start, move);
        ramp.push_back({move, std::min(1.0, done / length)});
        start = move.to;
      }
    }
  }
  if (!ramp.empty()) ramp.back().drop = 1;
  return ramp;
}

std::vector<RampMove> helixMoves(PathPoint from, PathPoint centre, bool clockwise, double fall,
                                 double angleDegrees) {
  const double slope = slopeOf(angleDegrees);
  const double radius = std::hypot(from.x - centre.x, from.y - centre.y);
  if (!(fall > 0) || !(slope > 0) || !std::isfinite(slope) || !(radius > 0)) return {};
  const double turnLength = 2 * std::numbers::pi * radius;
  const double turns = std::ceil(fall / (turnLength * slope));
  if (!(turns <= kMostHelixTurns)) return {};
  const std::vector<ToolMove> turn = helixTurn(from, centre, clockwise);
  const std::size_t count = static_cast<std::size_t>(turns) * turn.size();
  std::vector<RampMove> helix;
  helix.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    helix.push_back({turn[k % turn.size()], static_cast<double>(k + 1) / count});
  }
  helix.back().drop = 1;
  return helix;
}

std::vector<CutEntry> cutEntries(const JobState& job, const JobToolPath& whole,
                                 const std::vector<std::vector<TabPlace>>& tabs) {
  const MachiningSettings& settings = job.machining;
  std::vector<CutEntry> entries(whole.cuts.size());
  // A pocket's rings go down by a helix where one fits, else a ramp, else a
  // plunge, whatever the entry the profiles take.
  const bool pockets = std::any_of(whole.cuts.begin(), whole.cuts.end(),
                                   [](const CutPath& cut) { return cut.pocketRing.has_value(); });
  if (settings.entryStyle == EntryStyle::Plunge && !pockets) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
      entries[k].from = whole.cuts[k].path.leadIn.value_or(whole.cuts[k].path.start);
    }
    return entries;
  }
  // The fall of each pass, as the program works it out: from Z0 to the first
  // level, or from one level to the next.
  std::vector<double> falls;
  double top = 0;
  for (const float level : cuttingLevels(settings)) {
    falls.push_back(top + static_cast<double>(level));
    top = -static_cast<double>(level);
  }
  const double largestFall = falls.empty() ? 0 : *std::max_element(falls.begin(), falls.end());
  const double slope = slopeOf(settings.rampAngle);
  std::optional<HelixWalls> walls;
  static const std::vector<TabPlace> kNoTabs;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const CutPath& cut = whole.cuts[k];
    const std::vector<TabPlace>& cutTabs = k < tabs.size() ? tabs[k] : kNoTabs;
    CutEntry& entry = entries[k];
    entry.asked = cut.pocketRing ? EntryStyle::Helix : settings.entryStyle;
    entry.from = cut.path.leadIn.value_or(cut.path.start);
    if (entry.asked == EntryStyle::Plunge) continue;
    if (entry.asked == EntryStyle::Helix && cut.closed) {
      if (!walls) walls.emplace(job, whole);
      if (placeHelix(job, cut, cutTabs, *walls, largestFall, entry)) {
        entry.used = EntryStyle::Helix;
        continue;
      }
    }
    placeRampTrack(cut, cutTabs, entry);
    const double length = std::min(trackLength(entry.from, entry.rampTrack), entry.rampTrackLimit);
    // The ramp's longest leg out is as far along its track as any pass runs.
    double farthest = 0;
    bool fits = length > 0;
    for (const double fall : falls) {
      if (!(fall > 0)) continue;
      const std::optional<RampLegs> legs = rampLegs(length, fall, slope);
      if (!legs) {
        fits = false;
        break;
      }
      farthest = std::max(farthest, legs->leg);
    }
    if (!fits) {
      entry.rampTrack.clear();
      entry.rampTrackLimit = 0;
      continue;
    }
    entry.used = EntryStyle::Ramp;
    entry.across = trackStart(entry.from, entry.rampTrack, farthest);
  }
  return entries;
}

std::vector<RampMove> entryMoves(const CutEntry& entry, double fall, double angleDegrees) {
  switch (entry.used) {
    case EntryStyle::Helix: {
      // Across to where the helix starts at the level the tool stands at, down
      // the helix, and back across to the entry point at the pass's level.
      std::vector<RampMove> helix =
          helixMoves(entry.helixStart, entry.helixCentre, entry.helixClockwise, fall, angleDegrees);
      if (helix.empty() || entry.helixStart == entry.from) return helix;
      helix.insert(helix.begin(), {{MoveKind::Line, entry.helixStart, {}, false, 0}, 0});
      helix.push_back({{MoveKind::Line, entry.from, {}, false, 0}, 1});
      return helix;
    }
    case EntryStyle::Ramp:
      return rampMoves(entry.from, entry.rampTrack, entry.rampTrackLimit, fall, angleDegrees);
    case EntryStyle::Plunge:
      break;
  }
  return {};
}

}  // namespace vantrel
