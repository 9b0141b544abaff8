// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/contour_offset.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

#include "geometry/segment_geometry.h"
#include "geometry/tool_path.h"

namespace vantrel {
namespace {

constexpr double kPi = std::numbers::pi;

/// Points closer than this fraction of the part's size are one point: the ends of
/// neighbouring offsets at a tangent join, or a crossing worked out from either
/// segment, differ by rounding alone (some 1e-15 of the size, more where two
/// offsets cross at a shallow angle).
constexpr double kSamePointFraction = 1e-10;

/// A tool path may come this fraction of the part's size closer to the contour
/// than the tool radius: an offset at exactly the radius from its own segment
/// measures a few units of rounding either side of it.
constexpr double kClearanceFraction = 1e-12;

/// Uncovered stretches shorter than this fraction of the part's size are the
/// rounding between neighbouring pieces of a tool path, not places it misses.
constexpr double kUncutFraction = 1e-9;

/// The program writes coordinates to four decimals: an arc whose ends round to
/// the same digits, or which bulges from its chord by less than half a digit,
/// would reach the machine as a full turn or as noise.
constexpr double kProgramDigit = 0.0001;
constexpr double kSmallestShownBulge = 0.00005;

/// A corner whose directions differ from turning straight back by less than
/// this (the cross product of unit vectors) is a cusp: rounding alone gives its
/// turn a side.
constexpr double kCuspTurn = 1e-9;

/// How far round its circle an arc beside a cusp is followed (radians) to see
/// which side of the other segment it lies on.
constexpr double kCuspTurning = 0.1;

PlanePoint leftNormal(PlanePoint d) { return {-d.y, d.x}; }

/// Appends the arc as the machine can be given it: as lines where it is too
/// small to show, in halves where its ends would round to one point.
void appendMachinableArc(const SegmentShape& arc, bool contourOnCentreSide, Contour& path) {
  const auto sameDigits = [](PlanePoint a, PlanePoint b) {
    return std::round(a.x / kProgramDigit) == std::round(b.x / kProgramDigit) &&
           std::round(a.y / kProgramDigit) == std::round(b.y / kProgramDigit);
  };
  const double span = std::abs(arc.sweep);
  if (arc.radius >= kSmallestArcRadius && span > kPi && sameDigits(arc.from, arc.to)) {
    const PlanePoint middle = pointAt(arc, 0.5);
    appendMachinableArc(partOf(arc, 0, 0.5, arc.from, middle), contourOnCentreSide, path);
    appendMachinableArc(partOf(arc, 0.5, 1, middle, arc.to), contourOnCentreSide, path);
    return;
  }
  const double bulge = span >= kPi ? arc.radius : arc.radius * (1 - std::cos(span / 2));
  if (arc.radius >= kSmallestArcRadius && bulge >= kSmallestShownBulge &&
      !sameDigits(arc.from, arc.to)) {
    path.segments.push_back(segmentOf(arc));
    return;
  }
  if (!contourOnCentreSide) {
    // The chord lies on the far side of the arc from the contour.
    path.segments.push_back({SegmentKind::Line, arc.to, {}, false});
    return;
  }
  // The tangents at the ends meet outside the arc, away from the contour; in
  // quarter turns at most, so that they meet near it.
  const int parts = std::max(1, static_cast<int>(std::ceil(span / (kPi / 2))));
  for (int k = 0; k < parts; ++k) {
    const double half = arc.sweep / parts / 2;
    const double middle = arc.startAngle + (2 * k + 1) * half;
    const double reach = arc.radius / std::cos(half);
    path.segments.push_back(
        {SegmentKind::Line,
         {arc.centre.x + reach * std::cos(middle), arc.centre.y + reach * std::sin(middle)},
         {},
         false});
    path.segments.push_back(
        {SegmentKind::Line, k + 1 == parts ? arc.to : pointAt(arc, (k + 1.0) / parts), {}, false});
  }
}

/// Where a part of the raw offset comes from.
enum class Origin {
  SegmentOffset,  ///< a segment of the contour moved by the tool radius
  CollapsedArc,   ///< an arc tighter than the tool: the line between its offset ends
  CornerArc,      ///< the tool going round an outside corner
  CornerBridge,   ///< the straight link at an inside corner whose offsets do not cross
};

/// One part of the raw offset: every segment's offset and the joins between them.
struct RawPart {
  SegmentShape shape;
  Origin origin = Origin::SegmentOffset;
  int source = 0;  ///< the contour segment it offsets, or the one ending at its corner
  /// For an arc: whether the contour lies on its centre's side, so that a chord
  /// standing in for it would come nearer the contour than the arc.
  bool contourOnCentreSide = false;
};

/// A piece of the raw offset between the points where it crosses itself.
struct Piece {
  SegmentShape shape;
  int part = 0;
  double t0 = 0, t1 = 1;  ///< the piece's stretch of its part
  bool startsSlice = false;
};

/// An inside corner whose two offsets were trimmed where they cross.
struct TrimmedCorner {
  int before = 0, after = 0;          ///< the contour segments either side
  int rawBefore = -1, rawAfter = -1;  ///< their offsets' parts of the raw offset
  PlanePoint crossing;
};

class ContourOffsetter {
 public:
  ContourOffsetter(const Contour& contour, double radius, CutSide side)
      : radius_(radius), sign_(side == CutSide::Left ? 1 : -1), closed_(contour.isClosed()) {
    const double size = partSize(contour, radius);
    samePoint_ = kSamePointFraction * size;
    clearance_ = kClearanceFraction * size;
    uncutLength_ = kUncutFraction * size;
    PlanePoint from = contour.start;
    for (const Segment& segment : contour.segments) {
      const SegmentShape shape = shapeOf(from, segment);
      if (segmentLength(shape) > samePoint_) shapes_.push_back(shape);
      from = segment.to;
    }
  }

  ContourOffset run() {
    ContourOffset result;
    if (shapes_.empty()) return result;
    buildRawOffset();
    sliceAtCrossings();
    keepClearPieces();
    dropRepeatedSlices();
    result.toolPaths = stitchKeptSlices();
    result.uncut = uncutPlaces();
    return result;
  }

 private:
  PlanePoint offsetPoint(PlanePoint p, PlanePoint direction) const {
    const PlanePoint n = leftNormal(direction);
    return {p.x + sign_ * radius_ * n.x, p.y + sign_ * radius_ * n.y};
  }

  RawPart offsetOf(int index) {
    const SegmentShape& shape = shapes_[static_cast<std::size_t>(index)];
    RawPart part;
    part.source = index;
    if (!shape.isArc()) {
      const PlanePoint d = directionAt(shape, 0);
      part.shape = lineShape(offsetPoint(shape.from, d), offsetPoint(shape.to, d));
      return part;
    }
    // Travelling counter-clockwise the centre lies on the left.
    const bool towardCentre = (shape.sweep > 0) == (sign_ > 0);
    const double offsetRadius = towardCentre ? shape.radius - radius_ : shape.radius + radius_;
    if (offsetRadius > samePoint_) {
      part.shape = arcShape(shape.centre, offsetRadius, shape.startAngle, shape.sweep);
      part.contourOnCentreSide = !towardCentre;
      return part;
    }
    if (offsetRadius >= -samePoint_) touchPoints_.push_back({index, shape.centre});
    part.origin = Origin::CollapsedArc;
    part.shape = lineShape(offsetPoint(shape.from, directionAt(shape, 0)),
                           offsetPoint(shape.to, directionAt(shape, 1)));
    return part;
  }

  /// Whether trimming at `crossing` only takes away offset that comes nearer
  /// than the radius to the corner's other segment: the crossing is the corner's
  /// own, not one further along a short segment.
  bool trimsOnlyTheCorner(const RawPart& before, const RawPart& after, const SegmentCrossing& x,
                          int segmentBefore, int segmentAfter) const {
    const double limit = radius_ - clearance_;
    const SegmentShape& a = before.shape;
    const SegmentShape& b = after.shape;
    if (x.onFirst < 1 &&
        distanceToSegment(pointAt(a, (x.onFirst + 1) / 2), shapes_[segmentAfter]) >= limit) {
      return false;
    }
    if (x.onSecond > 0 &&
        distanceToSegment(pointAt(b, x.onSecond / 2), shapes_[segmentBefore]) >= limit) {
      return false;
    }
    return true;
  }

  /// Whether the corner where `before` meets `after` turns away from the tool's
  /// side (its offsets are joined by an arc round it), given the cross product
  /// of their directions there taken to the tool's side (`turn`) and their dot
  /// product. At a cusp, where the contour turns straight back (as where an arc
  /// leaves a line along it the other way), the cross product is rounding, and
  /// the segments' bending decides: which side of the segment before the
  /// segment after lies on a little way from the corner (the tool radius, the
  /// shorter segment's length or a tenth of a radian round the tighter arc, the
  /// least of them). Sides apart on the tool's side hold a spike of material the
  /// tool goes round; sides closing in there make a slit it cannot enter.
  bool isOutsideCorner(double turn, double dot, const SegmentShape& before,
                       const SegmentShape& after) const {
    if (dot < 0 && std::abs(turn) <= kCuspTurn) {
      // Each one's bending to the left of its own travel; the segment after runs
      // back the other way, so its bending to its left takes it to the right of
      // the segment before, as the bending of the one before does seen back
      // from the corner. Each side's offset from the tangent, half its bending
      // times the square of the distance, holds while the arcs turn through
      // little of their circles in that distance.
      const auto bending = [](const SegmentShape& s) {
        return s.isArc() ? (s.sweep > 0 ? 1 : -1) / s.radius : 0.0;
      };
      const double bend = bending(before) + bending(after);
      const double tightest = std::max(std::abs(bending(before)), std::abs(bending(after)));
      const double reach =
          std::min({radius_, segmentLength(before), segmentLength(after), kCuspTurning / tightest});
      if (bend != 0) return turn < sign_ * bend * reach / 2;
    }
    return turn < 0 || (turn == 0 && dot < 0);
  }

  /// Joins the offsets of segments `i` and `j` (which follow each other at a
  /// corner): appends what goes between them to `joins`, or trims both.
  void join(std::vector<RawPart>& offsets, int i, int j, std::vector<RawPart>& joins,
            std::vector<TrimmedCorner>& trims) {
    RawPart& before = offsets[static_cast<std::size_t>(i)];
    RawPart& after = offsets[static_cast<std::size_t>(j)];
    const PlanePoint p1 = before.shape.to;
    const PlanePoint p2 = after.shape.from;
    if (distanceBetween(p1, p2) <= samePoint_) return;
    const SegmentShape& segmentBefore = shapes_[static_cast<std::size_t>(i)];
    const PlanePoint corner = segmentBefore.to;
    const PlanePoint t1 = directionAt(segmentBefore, 1);
    const PlanePoint t2 = directionAt(shapes_[static_cast<std::size_t>(j)], 0);
    const double turn = sign_ * (t1.x * t2.y - t1.y * t2.x);
    const bool outside = isOutsideCorner(turn, t1.x * t2.x + t1.y * t2.y, segmentBefore,
                                         shapes_[static_cast<std::size_t>(j)]);
    if (outside) {
      // Round the corner: with the tool on the left the path turns clockwise.
      const double a1 = std::atan2(p1.y - corner.y, p1.x - corner.x);
      const double a2 = std::atan2(p2.y - corner.y, p2.x - corner.x);
      double sweep =
          sign_ > 0 ? -(std::remainder(a1 - a2, 2 * kPi)) : std::remainder(a2 - a1, 2 * kPi);
      if (sign_ > 0 && sweep > 0) sweep -= 2 * kPi;
      if (sign_ < 0 && sweep < 0) sweep += 2 * kPi;
      RawPart arc;
      arc.shape = arcShape(corner, radius_, a1, sweep);
      arc.shape.from = p1;
      arc.shape.to = p2;
      arc.origin = Origin::CornerArc;
      arc.source = i;
      arc.contourOnCentreSide = true;
      joins.push_back(arc);
      return;
    }
    if (before.origin == Origin::SegmentOffset && after.origin == Origin::SegmentOffset) {
      const std::vector<SegmentCrossing> crossings =
          segmentCrossings(before.shape, after.shape, samePoint_);
      const SegmentCrossing* best = nullptr;
      double bestDistance = 0;
      for (const SegmentCrossing& x : crossings) {
        const double d = distanceBetween(x.point, p1) + distanceBetween(x.point, p2);
        if (best == nullptr || d < bestDistance) {
          best = &x;
          bestDistance = d;
        }
      }
      if (best != nullptr && trimsOnlyTheCorner(before, after, *best, i, j)) {
        const SegmentCrossing x = *best;
        before.shape = partOf(before.shape, 0, x.onFirst, before.shape.from, x.point);
        after.shape = partOf(after.shape, x.onSecond, 1, x.point, after.shape.to);
        trims.push_back({i, j, -1, -1, x.point});
        return;
      }
    }
    RawPart bridge;
    bridge.shape = lineShape(p1, p2);
    bridge.origin = Origin::CornerBridge;
    bridge.source = i;
    joins.push_back(bridge);
  }

  void buildRawOffset() {
    const int n = static_cast<int>(shapes_.size());
    std::vector<RawPart> offsets;
    for (int i = 0; i < n; ++i) offsets.push_back(offsetOf(i));
    const int joinCount = closed_ ? n : n - 1;
    std::vector<std::vector<RawPart>> joins(static_cast<std::size_t>(n));
    for (int i = 0; i < joinCount; ++i) {
      join(offsets, i, (i + 1) % n, joins[static_cast<std::size_t>(i)], trims_);
    }
    std::vector<int> rawOfOffset(static_cast<std::size_t>(n), -1);
    const auto append = [&](const RawPart& part) {
      if (segmentLength(part.shape) <= samePoint_) return false;
      raw_.push_back(part);
      if (raw_.size() > 1) raw_.back().shape.from = raw_[raw_.size() - 2].shape.to;
      return true;
    };
    for (int i = 0; i < n; ++i) {
      if (append(offsets[static_cast<std::size_t>(i)])) {
        rawOfOffset[static_cast<std::size_t>(i)] = static_cast<int>(raw_.size()) - 1;
      }
      for (const RawPart& part : joins[static_cast<std::size_t>(i)]) append(part);
    }
    if (closed_ && raw_.size() > 1) raw_.back().shape.to = raw_.front().shape.from;
    for (TrimmedCorner& trim : trims_) {
      trim.rawBefore = rawOfOffset[static_cast<std::size_t>(trim.before)];
      trim.rawAfter = rawOfOffset[static_cast<std::size_t>(trim.after)];
    }
  }

  /// Whether parts `a` < `b` of the raw offset follow each other, and so share an end.
  bool neighbours(std::size_t a, std::size_t b) const {
    return b == a + 1 || (closed_ && a == 0 && b + 1 == raw_.size());
  }

  void sliceAtCrossings() {
    const std::size_t n = raw_.size();
    std::vector<std::vector<std::pair<double, PlanePoint>>> splits(n);
    std::vector<PlaneBox> boxes;
    for (const RawPart& part : raw_) boxes.push_back(boundingBox(part.shape).grown(samePoint_));
    BoxGrid grid(boxes);
    for (std::size_t a = 0; a < n; ++a) {
      grid.forEachNear(boxes[a], [&](int other) {
        const auto b = static_cast<std::size_t>(other);
        if (b <= a) return;
        for (const SegmentCrossing& x :
             segmentCrossings(raw_[a].shape, raw_[b].shape, samePoint_)) {
          if (neighbours(a, b)) {
            const bool atSharedEnd =
                (b == a + 1 && distanceBetween(x.point, raw_[a].shape.to) <= samePoint_) ||
                (a == 0 && b + 1 == n &&
                 distanceBetween(x.point, raw_[a].shape.from) <= samePoint_);
            if (atSharedEnd) continue;
          }
          splits[a].push_back({x.onFirst, x.point});
          splits[b].push_back({x.onSecond, x.point});
        }
      });
    }
    if (!closed_) {
      // The tool may not come nearer than its radius to an open contour's ends
      // either: the offset is cut where it passes the circles about them.
      for (const PlanePoint end : {shapes_.front().from, shapes_.back().to}) {
        const SegmentShape circle = arcShape(end, radius_, 0, 2 * kPi);
        grid.forEachNear(boundingBox(circle).grown(samePoint_), [&](int other) {
          const auto a = static_cast<std::size_t>(other);
          for (const SegmentCrossing& x : segmentCrossings(raw_[a].shape, circle, samePoint_)) {
            splits[a].push_back({x.onFirst, x.point});
          }
        });
      }
    }
    bool startsNext = false;
    for (std::size_t a = 0; a < n; ++a) {
      const RawPart& part = raw_[a];
      auto& cuts = splits[a];
      std::sort(cuts.begin(), cuts.end(),
                [](const auto& l, const auto& r) { return l.first < r.first; });
      bool startsHere = startsNext;
      startsNext = false;
      double t = 0;
      PlanePoint from = part.shape.from;
      for (const auto& [cut, point] : cuts) {
        if (distanceBetween(point, part.shape.from) <= samePoint_) {
          startsHere = true;
          continue;
        }
        if (distanceBetween(point, part.shape.to) <= samePoint_) {
          startsNext = true;
          continue;
        }
        if (distanceBetween(point, from) <= samePoint_ || cut <= t) continue;
        pieces_.push_back({partOf(part.shape, t, cut, from, point), static_cast<int>(a), t, cut,
                           startsHere || t > 0});
        startsHere = false;
        t = cut;
        from = point;
      }
      pieces_.push_back({partOf(part.shape, t, 1, from, part.shape.to), static_cast<int>(a), t, 1,
                         startsHere || t > 0});
    }
    // Every offset may vanish (arcs that shrink to nothing): then nothing is cut.
    if (pieces_.empty()) return;
    if (closed_ && startsNext) pieces_.front().startsSlice = true;
    if (!closed_) pieces_.front().startsSlice = true;
  }

  /// Whether no point of `piece` comes nearer than the tool radius to the contour.
  bool isClear(const Piece& piece) {
    const double limit = radius_ - clearance_;
    const RawPart& part = raw_[static_cast<std::size_t>(piece.part)];
    // An offset is at the radius from its own segment, and the arc round an
    // outside corner from the lines that meet there (an arc there may curve
    // back towards it): no need to measure those.
    const int count = static_cast<int>(shapes_.size());
    const auto lineAt = [&](int k) {
      return shapes_[static_cast<std::size_t>(k)].isArc() ? -1 : k;
    };
    int own = -1, alsoOwn = -1;
    if (part.origin == Origin::SegmentOffset) own = part.source;
    if (part.origin == Origin::CornerArc) {
      own = lineAt(part.source);
      alsoOwn = lineAt((part.source + 1) % count);
    }
    bool clear = true;
    contourGrid_->forEachNear(boundingBox(piece.shape).grown(limit), [&](int k) {
      if (!clear || k == own || k == alsoOwn) return;
      if (distanceBetweenSegments(piece.shape, shapes_[static_cast<std::size_t>(k)]) < limit) {
        clear = false;
      }
    });
    return clear;
  }

  void keepClearPieces() {
    std::vector<PlaneBox> boxes;
    for (const SegmentShape& shape : shapes_) boxes.push_back(boundingBox(shape));
    BoxGrid grid(boxes);
    contourGrid_ = &grid;
    // The slices run between the pieces that start one; a slice is kept whole or
    // dropped whole, as no part of it crosses the rest of the offset.
    const std::size_t n = pieces_.size();
    std::size_t first = 0;
    while (first < n && !pieces_[first].startsSlice) ++first;
    if (first == n) first = 0;  // a loop that never crosses itself: one slice
    std::vector<std::size_t> run;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t index = (first + k) % n;
      if (pieces_[index].startsSlice && !run.empty()) {
        keepIfClear(run);
        run.clear();
      }
      run.push_back(index);
    }
    if (!run.empty()) keepIfClear(run);
    contourGrid_ = nullptr;
  }

  void keepIfClear(const std::vector<std::size_t>& run) {
    for (const std::size_t k : run) {
      if (!isClear(pieces_[k])) return;
    }
    slices_.push_back(run);
  }

  /// Whether every piece of kept slice `b` lies along kept slice `a`, running
  /// the same way.
  bool runsAlong(const std::vector<std::size_t>& b, const std::vector<std::size_t>& a) const {
    for (const std::size_t k : b) {
      const SegmentShape& piece = pieces_[k].shape;
      const PlanePoint middle = pointAt(piece, 0.5);
      const PlanePoint way = directionAt(piece, 0.5);
      bool along = false;
      for (const std::size_t j : a) {
        const SegmentShape& other = pieces_[j].shape;
        if (distanceToSegment(middle, other) > samePoint_) continue;
        const PlanePoint otherWay = directionAt(other, parameterOf(other, middle));
        if (way.x * otherWay.x + way.y * otherWay.y > 0) {
          along = true;
          break;
        }
      }
      if (!along) return false;
    }
    return true;
  }

  /// Drops each kept slice that repeats another from end to end. Where a contour
  /// passes through one of its own corners, the tool's arcs round the two
  /// corners there have the same centre and radius and may share a stretch;
  /// the tool goes along it once, so that the loop closes.
  void dropRepeatedSlices() {
    const std::size_t count = slices_.size();
    if (count < 2) return;
    const auto startOf = [&](std::size_t s) { return pieces_[slices_[s].front()].shape.from; };
    const auto endOf = [&](std::size_t s) { return pieces_[slices_[s].back()].shape.to; };
    std::vector<std::size_t> byX(count);
    for (std::size_t s = 0; s < count; ++s) byX[s] = s;
    std::sort(byX.begin(), byX.end(),
              [&](std::size_t a, std::size_t b) { return startOf(a).x < startOf(b).x; });
    const double reach = 4 * samePoint_;
    std::vector<bool> repeated(count, false);
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t j = i + 1; j < count && startOf(byX[j]).x <= startOf(byX[i]).x + reach;
           ++j) {
        const std::size_t a = std::min(byX[i], byX[j]);
        const std::size_t b = std::max(byX[i], byX[j]);
        if (repeated[a] || repeated[b]) continue;
        if (distanceBetween(startOf(a), startOf(b)) > reach ||
            distanceBetween(endOf(a), endOf(b)) > reach) {
          continue;
        }
        if (runsAlong(slices_[b], slices_[a]) && runsAlong(slices_[a], slices_[b])) {
          repeated[b] = true;
        }
      }
    }
    std::size_t kept = 0;
    for (std::size_t s = 0; s < count; ++s) {
      if (repeated[s]) continue;
      if (kept != s) slices_[kept] = std::move(slices_[s]);
      ++kept;
    }
    slices_.resize(kept);
  }

  /// Joins the kept slices end to start into loops (and, for an open contour,
  /// chains), each in the order of the raw offset.
  std::vector<Contour> stitchKeptSlices() {
    const std::size_t count = slices_.size();
    // Where two kept slices meet at a touch, the one on the same part goes on.
    std::vector<ChainPiece> ends;
    ends.reserve(count);
    for (const std::vector<std::size_t>& slice : slices_) {
      const Piece& first = pieces_[slice.front()];
      const Piece& last = pieces_[slice.back()];
      ends.push_back({first.shape.from, last.shape.to, first.part, last.part});
    }
    const std::vector<std::ptrdiff_t> next = followingPieces(ends, 4 * samePoint_);
    std::vector<bool> hasPrevious(count, false);
    for (const std::ptrdiff_t s : next) {
      if (s >= 0) hasPrevious[static_cast<std::size_t>(s)] = true;
    }
    std::vector<Contour> paths;
    std::vector<bool> used(count, false);
    const auto follow = [&](std::size_t head) {
      std::vector<std::size_t> chain;
      std::ptrdiff_t s = static_cast<std::ptrdiff_t>(head);
      while (s >= 0 && !used[static_cast<std::size_t>(s)]) {
        used[static_cast<std::size_t>(s)] = true;
        for (const std::size_t k : slices_[static_cast<std::size_t>(s)]) chain.push_back(k);
        s = next[static_cast<std::size_t>(s)];
      }
      const bool loop = s == static_cast<std::ptrdiff_t>(head);
      Contour path = contourOf(chain, loop);
      if (!path.segments.empty()) paths.push_back(std::move(path));
    };
    for (std::size_t s = 0; s < count; ++s) {
      if (!hasPrevious[s]) follow(s);
    }
    for (std::size_t s = 0; s < count; ++s) {
      if (!used[s]) follow(s);
    }
    for (const std::vector<std::size_t>& slice : slices_) {
      for (const std::size_t k : slice) kept_.push_back(k);
    }
    return paths;
  }

  Contour contourOf(const std::vector<std::size_t>& chain, bool loop) const {
    Contour path;
    if (chain.empty()) return path;
    path.start = pieces_[chain.front()].shape.from;
    // Neighbouring pieces of one part (split where another slice only touched it)
    // go out as one segment again.
    std::vector<SegmentShape> merged;
    std::vector<int> partOfMerged;
    std::vector<double> startOfMerged;
    for (const std::size_t k : chain) {
      const Piece& piece = pieces_[k];
      if (!merged.empty() && partOfMerged.back() == piece.part && piece.t0 > 0) {
        const SegmentShape& whole = raw_[static_cast<std::size_t>(piece.part)].shape;
        merged.back() =
            partOf(whole, startOfMerged.back(), piece.t1, merged.back().from, piece.shape.to);
        continue;
      }
      merged.push_back(piece.shape);
      partOfMerged.push_back(piece.part);
      startOfMerged.push_back(piece.t0);
    }
    for (std::size_t k = 0; k < merged.size(); ++k) {
      const SegmentShape& shape = merged[k];
      if (segmentLength(shape) <= samePoint_) continue;
      if (shape.isArc()) {
        appendMachinableArc(
            shape, raw_[static_cast<std::size_t>(partOfMerged[k])].contourOnCentreSide, path);
      } else {
        path.segments.push_back({SegmentKind::Line, shape.to, {}, false});
      }
    }
    if (loop && !path.segments.empty()) path.segments.back().to = path.start;
    return path;
  }

  std::vector<UncutPlace> uncutPlaces() const {
    const std::size_t n = shapes_.size();
    std::vector<std::vector<std::pair<double, double>>> covered(n);
    std::vector<bool> firstKept(raw_.size(), false), lastKept(raw_.size(), false);
    for (const std::size_t k : kept_) {
      const Piece& piece = pieces_[k];
      const RawPart& part = raw_[static_cast<std::size_t>(piece.part)];
      if (piece.t0 == 0) firstKept[static_cast<std::size_t>(piece.part)] = true;
      if (piece.t1 == 1) lastKept[static_cast<std::size_t>(piece.part)] = true;
      if (part.origin != Origin::SegmentOffset) continue;
      const SegmentShape& source = shapes_[static_cast<std::size_t>(part.source)];
      const double a = parameterOf(source, piece.shape.from);
      const double b = parameterOf(source, piece.shape.to);
      covered[static_cast<std::size_t>(part.source)].push_back({std::min(a, b), std::max(a, b)});
    }
    // A round tool in a sharp inside corner touches both sides where their
    // offsets cross; the corner it leaves is the tool's shape, not a miss.
    for (const TrimmedCorner& trim : trims_) {
      if (trim.rawBefore < 0 || trim.rawAfter < 0 ||
          !lastKept[static_cast<std::size_t>(trim.rawBefore)] ||
          !firstKept[static_cast<std::size_t>(trim.rawAfter)]) {
        continue;
      }
      covered[static_cast<std::size_t>(trim.before)].push_back(
          {parameterOf(shapes_[static_cast<std::size_t>(trim.before)], trim.crossing), 1});
      covered[static_cast<std::size_t>(trim.after)].push_back(
          {0, parameterOf(shapes_[static_cast<std::size_t>(trim.after)], trim.crossing)});
    }
    // An arc of exactly the tool's radius is touched all along from its centre.
    for (const auto& [index, centre] : touchPoints_) {
      for (const std::size_t k : kept_) {
        const SegmentShape& shape = pieces_[k].shape;
        if (distanceBetween(shape.from, centre) <= 4 * samePoint_ ||
            distanceBetween(shape.to, centre) <= 4 * samePoint_) {
          covered[static_cast<std::size_t>(index)].push_back({0, 1});
          break;
        }
      }
    }
    // The stretches no kept piece reaches, joined across the corners they pass.
    struct Gap {
      int segment;
      double t0, t1;
    };
    std::vector<Gap> gaps;
    for (std::size_t i = 0; i < n; ++i) {
      auto& spans = covered[i];
      std::sort(spans.begin(), spans.end());
      const double length = segmentLength(shapes_[i]);
      double reached = 0;
      for (const auto& [a, b] : spans) {
        if ((a - reached) * length > uncutLength_)
          gaps.push_back({static_cast<int>(i), reached, a});
        reached = std::max(reached, b);
      }
      if ((1 - reached) * length > uncutLength_) gaps.push_back({static_cast<int>(i), reached, 1});
    }
    std::vector<UncutPlace> places;
    int lastSegment = -2;
    double lastEnd = 0;
    const auto lengthOf = [&](const Gap& g) {
      return (g.t1 - g.t0) * segmentLength(shapes_[static_cast<std::size_t>(g.segment)]);
    };
    const double joinSlack = 1e-12;
    for (const Gap& gap : gaps) {
      const SegmentShape& shape = shapes_[static_cast<std::size_t>(gap.segment)];
      const bool continues = !places.empty() && lastSegment == gap.segment - 1 &&
                             lastEnd >= 1 - joinSlack && gap.t0 <= joinSlack;
      if (continues) {
        places.back().to = pointAt(shape, gap.t1);
        places.back().length += lengthOf(gap);
      } else {
        places.push_back({pointAt(shape, gap.t0), pointAt(shape, gap.t1), lengthOf(gap)});
      }
      lastSegment = gap.segment;
      lastEnd = gap.t1;
    }
    if (closed_ && places.size() > 1 && gaps.front().segment == 0 && gaps.front().t0 <= joinSlack &&
        gaps.back().segment + 1 == static_cast<int>(n) && gaps.back().t1 >= 1 - joinSlack) {
      // The place that runs on past the contour's start belongs to where it begins.
      places.back().to = places.front().to;
      places.back().length += places.front().length;
      places.erase(places.begin());
    }
    return places;
  }

  double radius_;
  double sign_;
  bool closed_;
  double samePoint_ = 0, clearance_ = 0, uncutLength_ = 0;
  std::vector<SegmentShape> shapes_;  ///< the contour's segments of some length
  std::vector<RawPart> raw_;
  std::vector<TrimmedCorner> trims_;
  std::vector<std::pair<int, PlanePoint>> touchPoints_;
  std::vector<Piece> pieces_;
  std::vector<std::vector<std::size_t>> slices_;  ///< the kept slices, pieces in order
  std::vector<std::size_t> kept_;
  BoxGrid* contourGrid_ = nullptr;
};

/// The contour itself as a tool path, its arcs as the machine can be given them.
Contour onTheContour(const Contour& contour) {
  Contour path;
  path.start = contour.start;
  PlanePoint from = contour.start;
  for (const Segment& segment : contour.segments) {
    const SegmentShape shape = shapeOf(from, segment);
    from = segment.to;
    if (!shape.isArc()) {
      path.segments.push_back(segment);
      continue;
    }
    // The tool centre on the contour: a chord standing in for an arc too small
    // to show stays within half a digit of it.
    appendMachinableArc(shape, false, path);
  }
  return path;
}

}  // namespace

double partSize(const Contour& contour, double radius) {
  PlaneBox box;
  box.add(contour.start);
  PlanePoint from = contour.start;
  for (const Segment& segment : contour.segments) {
    box.add(boundingBox(shapeOf(from, segment)));
    from = segment.to;
  }
  const double size = std::max({box.maxX - box.minX, box.maxY - box.minY, radius});
  return size > 0 ? size : 1;
}

ContourOffset offsetContour(const Contour& contour, double radius, CutSide side) {
  if (side == CutSide::On || !(radius > 0) || !std::isfinite(radius)) {
    ContourOffset result;
    if (!contour.segments.empty()) result.toolPaths.push_back(onTheContour(contour));
    return result;
  }
  return ContourOffsetter(contour, radius, side).run();
}

}  // namespace vantrel
