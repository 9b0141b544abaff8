// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/contour_chaining.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "job/number_text.h"

namespace vantrel {
namespace {

double squaredDistance(PlanePoint a, PlanePoint b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

/// The meeting points of segment ends, found through a grid of square cells twice
/// as wide as the gap: every meeting point within the gap of an end lies in the
/// end's cell or in the neighbours on the sides of the cell the end is nearer to
/// (four cells in all), so finding it takes about constant time however many ends
/// the drawing has.
class MeetingPoints {
 public:
  MeetingPoints(double tolerance, std::size_t ends)
      // Without a gap only equal ends meet, and equal ends share a cell of any size.
      : tolerance2_(tolerance * tolerance), cell_(tolerance > 0 ? 2 * tolerance : 1) {
    points_.reserve(ends);
    nextInCell_.reserve(ends);
    firstInCell_.reserve(ends);
  }

  /// The meeting point nearest to `p` within the gap; a new one at `p` when there
  /// is none.
  std::uint32_t meetingPointOf(PlanePoint p) {
    const auto [column, nearColumn] = cellIndex(p.x);
    const auto [row, nearRow] = cellIndex(p.y);
    std::uint32_t nearest = kNone;
    double nearest2 = tolerance2_;
    for (const std::int64_t c : {column, column + nearColumn}) {
      for (const std::int64_t r : {row, row + nearRow}) {
        const auto cell = firstInCell_.find(CellKey{c, r});
        if (cell == firstInCell_.end()) continue;
        for (std::uint32_t k = cell->second; k != kNone; k = nextInCell_[k]) {
          const double d2 = squaredDistance(points_[k], p);
          if (d2 < nearest2 || (d2 == nearest2 && nearest == kNone)) {
            nearest = k;
            nearest2 = d2;
          }
        }
      }
    }
    if (nearest != kNone) return nearest;
    const auto id = static_cast<std::uint32_t>(points_.size());
    points_.push_back(p);
    const auto [cell, made] = firstInCell_.try_emplace(CellKey{column, row}, id);
    nextInCell_.push_back(made ? kNone : cell->second);
    cell->second = id;
    return id;
  }

  const std::vector<PlanePoint>& points() const { return points_; }

 private:
  struct CellKey {
    std::int64_t column, row;
    bool operator==(const CellKey&) const = default;
  };
  struct CellKeyHash {
    std::size_t operator()(const CellKey& key) const {
      std::uint64_t h = static_cast<std::uint64_t>(key.column) * 0x9E3779B97F4A7C15ULL;
      h ^= static_cast<std::uint64_t>(key.row) + 0x7F4A7C159E3779B9ULL + (h << 6) + (h >> 2);
      return static_cast<std::size_t>(h ^ (h >> 31));
    }
  };

  struct CellIndex {
    std::int64_t index;
    std::int64_t nearSide;  ///< -1 or +1: the neighbour on the side the coordinate is nearer to
  };
  /// The cell of a coordinate along one axis, kept within a range where the
  /// neighbours' indices stay exact (coordinates that far out all share the
  /// outermost cells).
  CellIndex cellIndex(double v) const {
    constexpr double kOutermost = 4611686018427387904.0;  // 2^62
    const double scaled = v / cell_;
    const double c = std::floor(scaled);
    if (!(c > -kOutermost)) return {static_cast<std::int64_t>(-kOutermost), 1};
    if (!(c < kOutermost)) return {static_cast<std::int64_t>(kOutermost), -1};
    return {static_cast<std::int64_t>(c), scaled - c < 0.5 ? -1 : 1};
  }

  double tolerance2_;
  double cell_;
  std::vector<PlanePoint> points_;
  std::vector<std::uint32_t> nextInCell_;
  std::unordered_map<CellKey, std::uint32_t, CellKeyHash> firstInCell_;
};

/// Whether an arc whose ends meet within the gap is a whole circle with a gap in
/// it (it turns more than half a turn) rather than a sliver of no length. An arc
/// drawn ending exactly where it starts is a full turn.
bool isCircleOfArc(const DrawnSegment& drawn) {
  const Segment& arc = drawn.segment;
  if (drawn.start == arc.to) return true;
  const double ux = drawn.start.x - arc.centre.x, uy = drawn.start.y - arc.centre.y;
  const double vx = arc.to.x - arc.centre.x, vy = arc.to.y - arc.centre.y;
  const double cross = ux * vy - uy * vx;
  // Turning counter-clockwise, an end to the right of the start is reached
  // after more than half a turn.
  return arc.clockwise ? cross > 0 : cross < 0;
}

/// A kept segment between two meeting points, as drawn.
struct Edge {
  std::uint32_t segment;  ///< its index in the drawing
  std::uint32_t from, to;
};

/// One end of an edge at a meeting point.
struct EdgeEnd {
  std::uint32_t edge;
  bool atTo;  ///< the edge's `to` end (else its `from` end)
  bool operator==(const EdgeEnd&) const = default;
};

/// An edge as a chain travels it.
struct ChainStep {
  std::uint32_t edge;
  bool reversed;
};

/// `count` followed by the word for one or for many.
std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

/// "a, b and c".
std::string listed(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

/// A width to three significant digits: enough to judge a gap by.
std::string widthText(double width) {
  char buffer[32];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, width, std::chars_format::general, 3);
  double rounded = width;
  std::from_chars(buffer, written.ptr, rounded);
  return generalText(rounded);
}

}  // namespace

std::string ChainingReport::summary() const {
  std::vector<std::string> contours;
  if (closedContours > 0) {
    contours.push_back(counted(closedContours, "closed contour", "closed contours"));
  }
  if (openContours > 0) {
    contours.push_back(counted(openContours, "open contour", "open contours"));
  }
  std::string text = contours.empty() ? "No contour" : listed(contours);
  std::vector<std::string> changes;
  if (!gaps.empty()) {
    changes.push_back(counted(gaps.size(), "gap closed (", "gaps closed (the widest ") +
                      widthText(widestGap) + ")");
  }
  if (!openEnds.empty()) {
    changes.push_back(counted(openEnds.size(), "end left open", "ends left open"));
  }
  if (duplicatesDropped > 0) {
    changes.push_back(counted(duplicatesDropped, "duplicate dropped", "duplicates dropped"));
  }
  if (zeroLengthDropped > 0) {
    changes.push_back(counted(zeroLengthDropped, "segment of no length dropped",
                              "segments of no length dropped"));
  }
  if (!branches.empty()) {
    changes.push_back(
        counted(branches.size(), "branch where chains end", "branches where chains end"));
  }
  if (!changes.empty()) text += "; " + listed(changes);
  return text + ".";
}

ChainedContours chainSegments(std::span<const DrawnSegment> segments, double gapTolerance) {
  const double tolerance = gapTolerance > 0 ? gapTolerance : 0;
  ChainedContours result;
  ChainingReport& report = result.report;

  // Every end to its meeting point, in the drawing's order: each meeting point
  // lies where the first end to reach it was drawn.
  MeetingPoints meeting(tolerance, 2 * segments.size());
  std::vector<Edge> edges;
  edges.reserve(segments.size());
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const std::uint32_t from = meeting.meetingPointOf(segments[i].start);
    const std::uint32_t to = meeting.meetingPointOf(segments[i].segment.to);
    edges.push_back({static_cast<std::uint32_t>(i), from, to});
  }
  const std::vector<PlanePoint>& points = meeting.points();

  // Segments whose ends meet are of no length, but for a circle; then a segment
  // on the same meeting points as one kept before it, running either way (an arc
  // the same way round its centre), is a duplicate.
  const double tolerance2 = tolerance * tolerance;
  std::unordered_map<std::uint64_t, std::uint32_t> firstOnPoints;
  firstOnPoints.reserve(segments.size());
  std::vector<std::uint32_t> nextOnPoints;
  nextOnPoints.reserve(segments.size());
  std::vector<Edge> kept;
  kept.reserve(segments.size());
  // Whether the arc turns clockwise when run from its lower meeting point to its
  // higher one; a whole circle runs either way, so its turn does not tell.
  auto canonicalTurn = [&](const Edge& edge) {
    const Segment& s = segments[edge.segment].segment;
    if (edge.from == edge.to) return false;
    return edge.from < edge.to ? s.clockwise : !s.clockwise;
  };
  for (const Edge& edge : edges) {
    const DrawnSegment& drawn = segments[edge.segment];
    if (edge.from == edge.to &&
        (drawn.segment.kind == SegmentKind::Line || !isCircleOfArc(drawn))) {
      ++report.zeroLengthDropped;
      continue;
    }
    const std::uint64_t key = static_cast<std::uint64_t>(std::min(edge.from, edge.to)) << 32 |
                              std::max(edge.from, edge.to);
    const auto [first, made] = firstOnPoints.try_emplace(key, kNone);
    bool duplicate = false;
    for (std::uint32_t k = first->second; k != kNone && !duplicate; k = nextOnPoints[k]) {
      const Segment& other = segments[kept[k].segment].segment;
      if (other.kind != drawn.segment.kind) continue;
      duplicate = other.kind == SegmentKind::Line ||
                  (canonicalTurn(kept[k]) == canonicalTurn(edge) &&
                   squaredDistance(other.centre, drawn.segment.centre) <= tolerance2);
    }
    if (duplicate) {
      ++report.duplicatesDropped;
      continue;
    }
    nextOnPoints.push_back(first->second);
    first->second = static_cast<std::uint32_t>(kept.size());
    kept.push_back(edge);
  }

  // The kept ends at each meeting point, and how far the farthest of them moved.
  std::vector<std::uint32_t> endsStart(points.size() + 1, 0);
  std::vector<double> moved(points.size(), 0);
  for (const Edge& edge : kept) {
    ++endsStart[edge.from + 1];
    ++endsStart[edge.to + 1];
    const DrawnSegment& drawn = segments[edge.segment];
    moved[edge.from] =
        std::max(moved[edge.from], std::sqrt(squaredDistance(drawn.start, points[edge.from])));
    moved[edge.to] =
        std::max(moved[edge.to], std::sqrt(squaredDistance(drawn.segment.to, points[edge.to])));
  }
  for (std::size_t p = 0; p < points.size(); ++p) endsStart[p + 1] += endsStart[p];
  std::vector<EdgeEnd> ends(endsStart.back());
  {
    std::vector<std::uint32_t> fill(endsStart.begin(), endsStart.end() - 1);
    for (std::uint32_t k = 0; k < kept.size(); ++k) {
      ends[fill[kept[k].from]++] = {k, false};
      ends[fill[kept[k].to]++] = {k, true};
    }
  }
  auto endCount = [&](std::uint32_t p) { return endsStart[p + 1] - endsStart[p]; };

  for (std::uint32_t p = 0; p < points.size(); ++p) {
    const std::uint32_t count = endCount(p);
    if (count >= 2 && moved[p] > 0) {
      report.gaps.push_back({points[p], moved[p]});
      report.widestGap = std::max(report.widestGap, moved[p]);
    }
    if (count == 1) report.openEnds.push_back(points[p]);
    if (count >= 3) report.branches.push_back({points[p], count});
  }

  // The chain goes on through a point where exactly two ends meet, by the end
  // other than the one it arrived by, unless that edge is already in a chain.
  std::vector<bool> chained(kept.size(), false);
  auto onwardFrom = [&](std::uint32_t p, EdgeEnd arrived) -> std::optional<EdgeEnd> {
    if (endCount(p) != 2) return std::nullopt;
    const EdgeEnd first = ends[endsStart[p]], second = ends[endsStart[p] + 1];
    const EdgeEnd onward = first == arrived ? second : first;
    if (chained[onward.edge]) return std::nullopt;
    return onward;
  };
  std::vector<ChainStep> forward, backward;
  for (std::uint32_t k = 0; k < kept.size(); ++k) {
    if (chained[k]) continue;
    chained[k] = true;
    forward.assign(1, {k, false});
    backward.clear();
    // Onward from the segment's end: an edge left by its `from` end runs as drawn.
    EdgeEnd arrived{k, true};
    std::uint32_t at = kept[k].to;
    while (const std::optional<EdgeEnd> next = onwardFrom(at, arrived)) {
      chained[next->edge] = true;
      const bool reversed = next->atTo;
      forward.push_back({next->edge, reversed});
      arrived = {next->edge, !reversed};
      at = reversed ? kept[next->edge].from : kept[next->edge].to;
    }
    // Back from the segment's start: an edge reached by its `to` end runs as drawn.
    arrived = {k, false};
    at = kept[k].from;
    while (const std::optional<EdgeEnd> next = onwardFrom(at, arrived)) {
      chained[next->edge] = true;
      const bool reversed = !next->atTo;
      backward.push_back({next->edge, reversed});
      arrived = {next->edge, reversed};
      at = reversed ? kept[next->edge].to : kept[next->edge].from;
    }

    Contour contour;
    const ChainStep& first = backward.empty() ? forward.front() : backward.back();
    contour.start = points[first.reversed ? kept[first.edge].to : kept[first.edge].from];
    contour.segments.reserve(backward.size() + forward.size());
    auto append = [&](const ChainStep& step) {
      const Edge& edge = kept[step.edge];
      Segment segment = segments[edge.segment].segment;
      segment.to = points[step.reversed ? edge.from : edge.to];
      if (step.reversed && segment.kind == SegmentKind::Arc) segment.clockwise = !segment.clockwise;
      contour.segments.push_back(segment);
    };
    for (auto step = backward.rbegin(); step != backward.rend(); ++step) append(*step);
    for (const ChainStep& step : forward) append(step);
    ++(contour.isClosed() ? report.closedContours : report.openContours);
    result.contours.push_back(std::move(contour));
  }
  return result;
}

}  // namespace vantrel
