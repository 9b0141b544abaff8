// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/lead_placement.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vantrel {

namespace {

/// Distances to the walls are worked out to a few units of rounding of the
/// job's largest coordinate, within this share of it.
constexpr double kRoundingShare = 1e-9;
/// The offset computation puts a typed path's tool centres up to 5e-5 of the
/// tool radius nearer a wall than the radius (its angles are known to some 2e-6
/// radians); a lead may come that much nearer, and a plunge point must stand
/// farther than that beyond the radius not to touch a wall. This is twice it.
constexpr double kCentreDepartureShare = 1e-4;
/// How many times the longest lead that fits is narrowed down when the whole one
/// does not: the length is then known to some 2^-48 of the lead.
constexpr int kShorteningSteps = 48;

PlanePoint planePoint(PathPoint p) { return {p.x, p.y}; }

std::vector<PlaneBox> boxesOf(const std::vector<SegmentShape>& walls) {
  std::vector<PlaneBox> boxes;
  boxes.reserve(walls.size());
  for (const SegmentShape& wall : walls) boxes.push_back(boundingBox(wall));
  return boxes;
}

/// Where a lead meets the path: the point, the unit travel there and the unit
/// normal on the tool's side.
struct LeadEnd {
  PathPoint at, travel, normal;
};

/// The end at `at` with travel `travel`, its normal on `side`.
LeadEnd endFromTravel(PathPoint at, PathPoint travel, double side) {
  return {at, travel, {side * travel.y, -side * travel.x}};
}

/// The end at `at` with the normal `normal` on `side`, its travel square to it.
LeadEnd endFromNormal(PathPoint at, PathPoint normal, double side) {
  return {at, {-side * normal.y, side * normal.x}, normal};
}

/// A lead of some length at one end: the plunge (or leaving) point and, for an
/// arc lead, the quarter arc (from the plunge point to the start for a lead-in,
/// from the end to the leaving point for a lead-out).
struct Lead {
  PathPoint point;
  std::optional<ToolMove> arc;
};

Lead leadAt(const LeadEnd& end, double length, LeadStyle style, bool in, int corner) {
  const PathPoint off{end.at.x + end.normal.x * length, end.at.y + end.normal.y * length};
  if (style != LeadStyle::Arc) return {off, std::nullopt};
  // The arc's centre stands the lead's length off the path on the tool's side,
  // so the arc meets the path along its travel; it comes from behind the start
  // and goes on ahead of the end, turning towards the normal's side.
  const double along = in ? -length : length;
  const PathPoint far{off.x + end.travel.x * along, off.y + end.travel.y * along};
  const bool clockwise = end.travel.x * end.normal.y - end.travel.y * end.normal.x < 0;
  ToolMove arc{MoveKind::Arc, in ? end.at : far, off, clockwise, corner};
  return {far, arc};
}

/// The moves of a lead as `leadInMoves`/`leadOutMoves` give them.
std::vector<ToolMove> leadMoves(const LeadEnd& end, const Lead& lead, bool in, int corner) {
  if (lead.arc) return {*lead.arc};
  return {{MoveKind::Line, in ? end.at : lead.point, {}, false, corner}};
}

/// A start of a cut: the path as it would be cut from there and its leads' ends.
struct Place {
  PathPoint start;
  int startCorner = 0;
  std::vector<ToolMove> moves;
  bool inSegment = false;
  LeadEnd in, out;
  int inCorner = 0, outCorner = 0;
};

}  // namespace

LeadWalls::LeadWalls(std::vector<SegmentShape> walls, double toolRadius, double scale)
    : walls_(std::move(walls)),
      grid_(boxesOf(walls_)),
      radius_(toolRadius),
      slack_(kCentreDepartureShare * toolRadius + kRoundingShare * std::max(scale, toolRadius)) {}

bool LeadWalls::clear(PathPoint from, const std::vector<ToolMove>& moves, PathPoint plunge) {
  bool clear = true;
  PathPoint at = from;
  for (const ToolMove& move : moves) {
    const SegmentShape shape = moveShape(at, move);
    grid_.forEachNear(boundingBox(shape).grown(radius_), [&](int k) {
      if (clear &&
          distanceBetweenSegments(shape, walls_[static_cast<std::size_t>(k)]) < radius_ - slack_) {
        clear = false;
      }
    });
    at = move.to;
  }
  PlaneBox around;
  around.add(planePoint(plunge));
  grid_.forEachNear(around.grown(radius_ + 2 * slack_), [&](int k) {
    if (clear && distanceToSegment(planePoint(plunge), walls_[static_cast<std::size_t>(k)]) <=
                     radius_ + slack_) {
      clear = false;
    }
  });
  return clear;
}

void placeLeads(ToolPath& path, bool closed, double side, double lead, LeadStyle style,
                std::optional<PathPoint> inNormal, std::optional<PathPoint> outNormal,
                LeadWalls& walls) {
  if (path.moves.empty() || !(lead > 0) || !std::isfinite(lead)) return;
  const auto endsOf = [&](Place& place, std::optional<PathPoint> inN,
                          std::optional<PathPoint> outN) {
    const PathPoint end = place.moves.back().to;
    const PathPoint beforeLast =
        place.moves.size() >= 2 ? place.moves[place.moves.size() - 2].to : place.start;
    const std::optional<PathPoint> inTravel =
        travelDirection(place.start, place.moves.front(), false);
    const std::optional<PathPoint> outTravel =
        travelDirection(beforeLast, place.moves.back(), true);
    if ((!inN && !inTravel) || (!outN && !outTravel)) return false;
    place.in =
        inN ? endFromNormal(place.start, *inN, side) : endFromTravel(place.start, *inTravel, side);
    place.out = outN ? endFromNormal(end, *outN, side) : endFromTravel(end, *outTravel, side);
    place.inCorner = place.startCorner;
    place.outCorner = place.moves.back().corner;
    return true;
  };

  Place first{path.start, path.startCorner, path.moves, false, {}, {}, 0, 0};
  if (!endsOf(first, inNormal, outNormal)) return;

  // The middle of the longest straight move of a closed path, the other place
  // a cut may start; its halves both name the move's corner.
  std::optional<Place> middle;
  if (closed && path.moves.size() >= 2) {
    std::size_t longest = path.moves.size();
    double longestLength = 0;
    PathPoint at = path.start;
    for (std::size_t k = 0; k < path.moves.size(); ++k) {
      const ToolMove& move = path.moves[k];
      const double length = std::hypot(move.to.x - at.x, move.to.y - at.y);
      if (move.kind == MoveKind::Line && length > longestLength) {
        longest = k;
        longestLength = length;
      }
      at = move.to;
    }
    if (longest < path.moves.size()) {
      const PathPoint from = longest == 0 ? path.start : path.moves[longest - 1].to;
      const ToolMove& split = path.moves[longest];
      Place m;
      m.start = {(from.x + split.to.x) / 2, (from.y + split.to.y) / 2};
      m.startCorner = longest == 0 ? path.startCorner : path.moves[longest - 1].corner;
      m.inSegment = true;
      m.moves.reserve(path.moves.size() + 1);
      m.moves.push_back(split);
      m.moves.insert(m.moves.end(), path.moves.begin() + static_cast<std::ptrdiff_t>(longest) + 1,
                     path.moves.end());
      m.moves.insert(m.moves.end(), path.moves.begin(),
                     path.moves.begin() + static_cast<std::ptrdiff_t>(longest));
      m.moves.push_back({MoveKind::Line, m.start, {}, false, split.corner});
      if (endsOf(m, std::nullopt, std::nullopt)) middle = std::move(m);
    }
  }

  const auto fits = [&](const Place& place, double length, bool in) {
    const LeadEnd& end = in ? place.in : place.out;
    const int corner = in ? place.inCorner : place.outCorner;
    const Lead l = leadAt(end, length, style, in, corner);
    const std::vector<ToolMove> moves = leadMoves(end, l, in, corner);
    return walls.clear(in ? l.point : end.at, moves, l.point);
  };
  const auto longestFitting = [&](const Place& place, bool in) {
    if (fits(place, lead, in)) return lead;
    double low = 0, high = lead;
    for (int step = 0; step < kShorteningSteps; ++step) {
      const double length = (low + high) / 2;
      (fits(place, length, in) ? low : high) = length;
    }
    return low;
  };
  const auto apply = [&](const Place& place, double inLength, double outLength) {
    path.start = place.start;
    path.startCorner = place.startCorner;
    path.moves = place.moves;
    path.startsInSegment = place.inSegment;
    path.leadIn.reset();
    path.leadOut.reset();
    path.leadInArc.reset();
    path.leadOutArc.reset();
    if (inLength > 0) {
      const Lead l = leadAt(place.in, inLength, style, true, place.inCorner);
      path.leadIn = l.point;
      path.leadInArc = l.arc;
    }
    if (outLength > 0) {
      const Lead l = leadAt(place.out, outLength, style, false, place.outCorner);
      path.leadOut = l.point;
      path.leadOutArc = l.arc;
    }
  };

  if (fits(first, lead, true) && fits(first, lead, false)) return apply(first, lead, lead);
  if (middle && fits(*middle, lead, true) && fits(*middle, lead, false)) {
    return apply(*middle, lead, lead);
  }
  const Place* best = &first;
  double bestIn = longestFitting(first, true), bestOut = longestFitting(first, false);
  if (middle) {
    const double in = longestFitting(*middle, true), out = longestFitting(*middle, false);
    const double shorter = std::min(in, out), bestShorter = std::min(bestIn, bestOut);
    if (shorter > bestShorter || (shorter == bestShorter && in + out > bestIn + bestOut)) {
      best = &*middle;
      bestIn = in;
      bestOut = out;
    }
  }
  apply(*best, bestIn, bestOut);
  path.shortenedLead = ShortenedLead{lead, bestIn, bestOut};
}

}  // namespace vantrel
