// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/pass_moves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

}  // namespace

double moveLength(PathPoint from, const ToolMove& move) {
  if (move.kind == MoveKind::Line) return std::hypot(move.to.x - from.x, move.to.y - from.y);
  return std::hypot(from.x - move.centre.x, from.y - move.centre.y) * arcSweep(from, move);
}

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
  const double slope = std::tan(angleDegrees * std::numbers::pi / 180.0);
  if (!(fall > 0) || !(slope > 0) || !std::isfinite(slope)) return {};
  double trackLength = 0;
  PathPoint at = from;
  for (const ToolMove& move : track) {
    trackLength += moveLength(at, move);
    at = move.to;
  }
  trackLength = std::min(trackLength, trackLimit);
  if (!(trackLength > 0)) return {};
  // The length the fall needs at the angle, in round trips of legs no longer
  // than the track.
  const double length = fall / slope;
  const double trips = std::ceil(length / (2 * trackLength));
  if (!std::isfinite(trips) || trips > 1e5) return {};
  const double leg = length / (2 * trips);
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

}  // namespace vantrel
