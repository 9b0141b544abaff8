// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/holding_tabs.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "job/number_text.h"

namespace vantrel {

namespace {

/// Two moves join without a corner when the second goes on along the first's
/// line or circle within this share of their size: the tool paths' points are
/// worked out to a few units of rounding.
constexpr double kSameLineShare = 1e-9;

/// The point `distance` along a move from `from` (0 to its length).
PathPoint pointAlongMove(PathPoint from, const ToolMove& move, double distance) {
  const double length = moveLength(from, move);
  if (!(length > 0)) return move.to;
  const double t = std::clamp(distance / length, 0.0, 1.0);
  if (t == 1) return move.to;
  if (move.kind == MoveKind::Line) {
    return {from.x + (move.to.x - from.x) * t, from.y + (move.to.y - from.y) * t};
  }
  const double turn = arcSweep(from, move) * t * (move.clockwise ? -1 : 1);
  const double rx = from.x - move.centre.x, ry = from.y - move.centre.y;
  return {move.centre.x + rx * std::cos(turn) - ry * std::sin(turn),
          move.centre.y + rx * std::sin(turn) + ry * std::cos(turn)};
}

/// The point `distance` along the tool path from its start.
PathPoint pointAlong(const ToolPath& path, double distance) {
  PathPoint at = path.start;
  for (const ToolMove& move : path.moves) {
    const double length = moveLength(at, move);
    if (distance <= length && length > 0) return pointAlongMove(at, move, distance);
    distance -= length;
    at = move.to;
  }
  return path.end();
}

double pathLength(const ToolPath& path) {
  double length = 0;
  PathPoint at = path.start;
  for (const ToolMove& move : path.moves) {
    length += moveLength(at, move);
    at = move.to;
  }
  return length;
}

/// Whether `next` (from `at`) goes on along the line or circle of `last` (from
/// `lastFrom`) with no corner between: two lines in one direction, or two arcs
/// about one centre turning one way.
bool goesStraightOn(PathPoint lastFrom, const ToolMove& last, PathPoint at, const ToolMove& next) {
  if (last.kind != next.kind) return false;
  if (last.kind == MoveKind::Line) {
    const double ax = last.to.x - lastFrom.x, ay = last.to.y - lastFrom.y;
    const double bx = next.to.x - at.x, by = next.to.y - at.y;
    const double size = std::hypot(ax, ay) * std::hypot(bx, by);
    return ax * bx + ay * by > 0 && std::abs(ax * by - ay * bx) <= kSameLineShare * size;
  }
  const double radius = std::hypot(at.x - next.centre.x, at.y - next.centre.y);
  return last.clockwise == next.clockwise &&
         std::hypot(last.centre.x - next.centre.x, last.centre.y - next.centre.y) <=
             kSameLineShare * radius;
}

/// A stretch of the tool path with no corner in it, from `from` to `to` along it.
struct Stretch {
  double from = 0, to = 0;
};

/// The stretches of the tool path between its corners, in its order: runs of
/// moves along one line or one circle. The start and the end of the path bound
/// a stretch too, since each pass begins and ends there.
std::vector<Stretch> cornerFreeStretches(const ToolPath& path) {
  std::vector<Stretch> stretches;
  PathPoint at = path.start;
  double along = 0;
  const ToolMove* last = nullptr;
  PathPoint lastFrom;
  for (const ToolMove& move : path.moves) {
    const double length = moveLength(at, move);
    if (length > 0) {
      if (last != nullptr && goesStraightOn(lastFrom, *last, at, move)) {
        stretches.back().to = along + length;
      } else {
        stretches.push_back({along, along + length});
      }
      last = &move;
      lastFrom = at;
    }
    along += length;
    at = move.to;
  }
  return stretches;
}

/// Whether the cut keeps to a side of a closed contour (outside or inside).
bool cutToASide(const JobState& job, const JobToolPath& whole, const CutPath& cut) {
  if (!cut.closed) return false;
  if (!whole.ofContours) return job.offsetSide != 0;
  const std::size_t k = static_cast<std::size_t>(cut.contour - 1);
  if (k >= whole.plan.contours.size()) return false;
  const PlannedContour& planned = whole.plan.contours[k];
  return planned.contour.isClosed() && planned.side != CutSide::On;
}

/// How a cut's tabs come out: their middles along the tool path, or that they
/// do not fit.
struct TabLayout {
  std::vector<double> middles;
  bool fits = true;
  double count = 0, span = 0, length = 0;
};

/// A closed interval of places for a tab's middle, along the tool path.
struct Interval {
  double low = 0, high = 0;
};

/// `pieces` without the open interval (low, high).
void cutOut(std::vector<Interval>& pieces, double low, double high) {
  std::vector<Interval> kept;
  kept.reserve(pieces.size() + 1);
  for (const Interval& piece : pieces) {
    if (!(low < piece.high && high > piece.low)) {
      kept.push_back(piece);
      continue;
    }
    if (piece.low <= low) kept.push_back({piece.low, low});
    if (high <= piece.high) kept.push_back({high, piece.high});
  }
  pieces = std::move(kept);
}

TabLayout layTabs(const JobState& job, const JobToolPath& whole, const CutPath& cut) {
  TabLayout layout;
  const double count = std::floor(job.machining.tabs);
  const double span = tabWidthOf(job) + job.toolDiameter;
  if (!(count >= 1) || !cutToASide(job, whole, cut) || !(span > 0) || !std::isfinite(span)) {
    return layout;
  }
  const double length = pathLength(cut.path);
  if (!(length > 0) || !std::isfinite(length)) return layout;
  layout.count = count;
  layout.span = span;
  layout.length = length;
  // Tabs that leave no cut between them would hold the part all round.
  if (!(count * span < length)) {
    layout.fits = false;
    return layout;
  }
  const std::size_t n = static_cast<std::size_t>(count);
  const double spacing = length / count;
  const double radius = std::max(0.0, static_cast<double>(job.toolRadius));
  // The tool goes down between two tabs for a tool radius where the spacing
  // leaves that much, as the evenly spaced tabs do.
  const double gap = std::min(radius, spacing - span);

  // The places a middle may take: on a stretch long enough for the span, a
  // tool radius in from its corners where the stretch leaves it.
  std::vector<Interval> allowed;
  for (const Stretch& s : cornerFreeStretches(cut.path)) {
    const double room = s.to - s.from - span;
    if (!(room >= 0)) continue;
    const double inset = std::min(radius, room / 2);
    allowed.push_back({s.from + span / 2 + inset, s.to - span / 2 - inset});
  }

  std::vector<double> middles;
  middles.reserve(n);
  bool placed = true;
  // The places still free: tabs placed keep their span and the gap clear, round
  // the start too, each taken out as it is placed.
  std::vector<Interval> free = allowed;
  const double clear = span + gap;
  for (std::size_t k = 0; k < n && placed; ++k) {
    const double even = (static_cast<double>(k) + 0.5) * spacing;
    std::optional<double> best;
    double bestDistance = spacing / 2;
    for (const Interval& piece : free) {
      // A piece cut down to nothing (or to numbers past comparing) holds no tab.
      if (!(piece.low <= piece.high)) continue;
      for (const double shift : {-length, 0.0, length}) {
        const double x = std::clamp(even + shift, piece.low, piece.high);
        const double distance = std::abs(x - (even + shift));
        if (distance < bestDistance || (distance == bestDistance && !best)) {
          best = x;
          bestDistance = distance;
        }
      }
    }
    if (!best) {
      // No corner-free place near: the even place, where no tab stands.
      const bool clearOfOthers = std::none_of(middles.begin(), middles.end(), [&](double m) {
        const double apart = std::abs(m - even);
        return std::min(apart, length - apart) < clear;
      });
      if (clearOfOthers) {
        best = even;
      } else {
        placed = false;
        break;
      }
    }
    middles.push_back(*best);
    for (const double shift : {-length, 0.0, length}) {
      cutOut(free, *best + shift - clear, *best + shift + clear);
    }
  }
  if (!placed) {
    // The tabs moved off the corners crowd out one that has none to go to: all
    // keep their even places, which leave the spacing between them.
    middles.clear();
    for (std::size_t k = 0; k < n; ++k) middles.push_back((static_cast<double>(k) + 0.5) * spacing);
  }
  std::sort(middles.begin(), middles.end());
  layout.middles = std::move(middles);
  return layout;
}

/// A length as the check words it: four decimals and the job's unit.
std::string lengthText(const JobState& job, double length) {
  return patternText(length, "#0.0000") + (job.isMetric() ? " mm" : " in");
}

}  // namespace

double tabWidthOf(const JobState& job) {
  return job.machining.tabWidth > 0 ? job.machining.tabWidth : job.toolDiameter;
}

double tabHeightOf(const JobState& job) {
  return job.machining.tabHeight > 0 ? job.machining.tabHeight : job.machining.cutDepth / 3.0;
}

std::vector<TabPlace> tabPlaces(const JobState& job, const JobToolPath& whole, const CutPath& cut) {
  const TabLayout layout = layTabs(job, whole, cut);
  std::vector<TabPlace> places;
  places.reserve(layout.middles.size());
  for (const double middle : layout.middles) {
    places.push_back(
        {middle - layout.span / 2, middle + layout.span / 2, pointAlong(cut.path, middle)});
  }
  return places;
}

ToolPath tabStretch(const ToolPath& path, const TabPlace& tab) {
  ToolPath stretch;
  stretch.startCorner = path.startCorner;
  stretch.start = pointAlong(path, tab.from);
  PathPoint at = path.start;
  double along = 0;
  for (const ToolMove& move : path.moves) {
    const double length = moveLength(at, move);
    const double begin = along, end = along + length;
    along = end;
    const PathPoint from = at;
    at = move.to;
    if (!(length > 0) || end <= tab.from) continue;
    if (begin >= tab.to) break;
    ToolMove piece = move;
    if (end > tab.to) piece.to = pointAlongMove(from, move, tab.to - begin);
    stretch.moves.push_back(piece);
  }
  return stretch;
}

std::vector<std::string> tabFindingTexts(const JobState& job, const JobToolPath& whole) {
  std::vector<std::string> texts;
  for (const CutPath& cut : whole.cuts) {
    const TabLayout layout = layTabs(job, whole, cut);
    if (layout.fits) continue;
    const std::string subject =
        whole.ofContours ? "Contour " + generalText(cut.contour) : std::string("The path");
    texts.push_back(subject + ": " + generalText(layout.count) + " tabs of " +
                    lengthText(job, layout.span) + " do not fit along its tool path of " +
                    lengthText(job, layout.length) + "; it is cut without tabs");
  }
  return texts;
}

}  // namespace vantrel
