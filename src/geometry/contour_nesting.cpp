// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/contour_nesting.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <tuple>
#include <utility>

#include "job/number_text.h"

namespace vantrel {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

/// How close two places must be to count as one, as a share of the drawing's
/// largest coordinate magnitude. Double precision keeps about 1e-16 of it, and
/// the crossings of two nearly parallel segments lose a few more digits; a
/// billionth of the drawing is still far below anything a tool can cut (a
/// micrometre on a kilometre), so a line shorter than this has no length and
/// segments this close meet.
constexpr double kRelativeTolerance = 1e-9;
/// Two directions closer than this, radians, are the same: where two contours
/// meet leaving in the same direction (a tangent, or edges running on along one
/// another) they touch, and whether they cross cannot be told from the
/// directions alone.
constexpr double kSameDirection = 1e-9;
/// The grids aim at this many cells per item they hold: enough that a cell
/// holds a few neighbours, few enough that empty cells cost little.
constexpr double kCellsPerItem = 2;
/// No grid is wider or taller than this many cells, whatever the drawing's shape.
constexpr int kMostCellsPerAxis = 4096;
/// A contour of at least this many segments gets its segments listed in bands
/// of height for the winding tests of the contours it may hold; a smaller one is
/// walked whole.
constexpr std::size_t kBandedSegments = 64;

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

/// An angle brought into [0, 2 pi).
double fullTurnAngle(double angle) {
  double a = std::fmod(angle, kTwoPi);
  if (a < 0) a += kTwoPi;
  return a >= kTwoPi ? 0 : a;
}

/// An angle brought into (-pi, pi].
double halfTurnAngle(double angle) {
  const double a = fullTurnAngle(angle);
  return a > kPi ? a - kTwoPi : a;
}

struct Box {
  double minX = std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();

  void add(PlanePoint p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  void add(const Box& b) {
    add(PlanePoint{b.minX, b.minY});
    add(PlanePoint{b.maxX, b.maxY});
  }
  void grow(double by) {
    minX -= by;
    minY -= by;
    maxX += by;
    maxY += by;
  }
  bool empty() const { return !(minX <= maxX); }
  bool holds(PlanePoint p) const {
    return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
  }
  bool overlaps(const Box& b) const {
    return minX <= b.maxX && b.minX <= maxX && minY <= b.maxY && b.minY <= maxY;
  }
};

/// One segment as the geometry needs it: its ends, and for an arc its circle
/// (the radius at its start) and the angle it sweeps, positive counter-clockwise.
struct Piece {
  PlanePoint from, to;
  bool arc = false;
  PlanePoint centre;
  double radius = 0;
  double startAngle = 0;
  double sweep = 0;
};

/// The piece of `segment`, which starts at `from`. An arc that starts at its
/// centre has no circle and is taken as its chord. An arc that ends where it
/// starts sweeps a full turn.
Piece pieceOf(PlanePoint from, const Segment& segment) {
  Piece p;
  p.from = from;
  p.to = segment.to;
  if (segment.kind != SegmentKind::Arc) return p;
  const double radius = distanceBetween(from, segment.centre);
  if (!(radius > 0)) return p;
  p.arc = true;
  p.centre = segment.centre;
  p.radius = radius;
  p.startAngle = std::atan2(from.y - p.centre.y, from.x - p.centre.x);
  const double endAngle = std::atan2(p.to.y - p.centre.y, p.to.x - p.centre.x);
  double sweep = endAngle - p.startAngle;
  if (segment.clockwise) {
    if (sweep >= 0) sweep -= kTwoPi;
  } else if (sweep <= 0) {
    sweep += kTwoPi;
  }
  p.sweep = sweep;
  return p;
}

/// How far round the arc, from its start in its own direction, the angle lies:
/// in [0, 2 pi).
double angleAlong(const Piece& p, double angle) {
  return fullTurnAngle(p.sweep > 0 ? angle - p.startAngle : p.startAngle - angle);
}

bool sweepHolds(const Piece& p, double angle) { return angleAlong(p, angle) <= std::abs(p.sweep); }

PlanePoint pointAtAngle(const Piece& p, double angle) {
  return {p.centre.x + p.radius * std::cos(angle), p.centre.y + p.radius * std::sin(angle)};
}

PlanePoint middleOf(const Piece& p) {
  if (p.arc) return pointAtAngle(p, p.startAngle + p.sweep / 2);
  return {(p.from.x + p.to.x) / 2, (p.from.y + p.to.y) / 2};
}

Box boxOf(const Piece& p) {
  Box box;
  box.add(p.from);
  box.add(p.to);
  if (p.arc) {
    for (int quarter = 0; quarter < 4; ++quarter) {
      const double angle = quarter * kPi / 2;
      if (sweepHolds(p, angle)) box.add(pointAtAngle(p, angle));
    }
  }
  return box;
}

/// The pieces of a contour, in order, each starting where the one before ended.
std::vector<Piece> piecesOf(const Contour& contour) {
  std::vector<Piece> pieces;
  pieces.reserve(contour.segments.size());
  PlanePoint from = contour.start;
  for (const Segment& segment : contour.segments) {
    pieces.push_back(pieceOf(from, segment));
    from = segment.to;
  }
  return pieces;
}

/// How a straight piece from a to b adds to the winding round `point`: +1 or -1
/// where it passes the ray from the point towards +X going up or down. A piece
/// counts as passing when one end lies above the ray's line and the other on or
/// below it, so a ray through a corner counts it once.
int lineCrossing(PlanePoint a, PlanePoint b, PlanePoint point) {
  if ((a.y <= point.y) == (b.y <= point.y)) return 0;
  const double x = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
  if (!(x > point.x)) return 0;
  return b.y > a.y ? 1 : -1;
}

/// The same for a run of an arc that only rises or only falls, from q0 to q1,
/// on the circle's right half when `rightHalf`, else on its left.
int arcRunCrossing(const Piece& p, PlanePoint q0, PlanePoint q1, bool rightHalf, PlanePoint point) {
  if ((q0.y <= point.y) == (q1.y <= point.y)) return 0;
  const double dy = point.y - p.centre.y;
  const double half = std::sqrt(std::max(0.0, p.radius * p.radius - dy * dy));
  const double x = rightHalf ? p.centre.x + half : p.centre.x - half;
  if (!(x > point.x)) return 0;
  return q1.y > q0.y ? 1 : -1;
}

/// An arc is split at the top and bottom of its circle into runs that only rise
/// or fall, each of which the ray passes at most once.
int arcCrossing(const Piece& p, PlanePoint point) {
  const double endAngle = p.startAngle + p.sweep;
  const double step = p.sweep > 0 ? kPi : -kPi;
  // The first top or bottom of the circle past the start, in the arc's direction.
  double split = kPi / 2 + kPi * std::floor((p.startAngle - kPi / 2) / kPi);
  if (p.sweep > 0) {
    while (split <= p.startAngle) split += kPi;
  } else {
    while (split >= p.startAngle) split -= kPi;
  }
  int winding = 0;
  PlanePoint q0 = p.from;
  double angle0 = p.startAngle;
  // A sweep of at most a full turn passes the top and bottom at most twice.
  for (int i = 0; i < 3 && (p.sweep > 0 ? split < endAngle : split > endAngle); ++i) {
    const PlanePoint q1{p.centre.x, p.centre.y + (std::sin(split) > 0 ? p.radius : -p.radius)};
    winding += arcRunCrossing(p, q0, q1, std::cos((angle0 + split) / 2) > 0, point);
    q0 = q1;
    angle0 = split;
    split += step;
  }
  winding += arcRunCrossing(p, q0, p.to, std::cos((angle0 + endAngle) / 2) > 0, point);
  return winding;
}

int windingOf(const std::vector<Piece>& pieces, PlanePoint start, PlanePoint point) {
  int winding = 0;
  for (const Piece& p : pieces) {
    winding += p.arc ? arcCrossing(p, point) : lineCrossing(p.from, p.to, point);
  }
  if (!pieces.empty() && !(pieces.back().to == start)) {
    winding += lineCrossing(pieces.back().to, start, point);
  }
  return winding;
}

/// The pieces of a contour sorted into horizontal bands by the heights they
/// span, so that a winding test reads only the pieces level with its point: a
/// piece entirely above or below the point's ray adds nothing.
class BandedPieces {
 public:
  BandedPieces(const std::vector<Piece>& pieces, double tol) : pieces_(pieces) {
    boxes_.reserve(pieces.size());
    Box all;
    for (const Piece& p : pieces) {
      // Grown a little, so that no rounding of a box leaves out a piece the
      // ray reaches.
      Box box = boxOf(p);
      box.grow(tol);
      boxes_.push_back(box);
      all.add(box);
    }
    if (all.empty()) return;
    minY_ = all.minY;
    const std::size_t count = std::min<std::size_t>(pieces.size(), kMostCellsPerAxis);
    bandHeight_ = (all.maxY - all.minY) / static_cast<double>(count);
    bands_.resize(count);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      for (std::size_t b = bandOf(boxes_[k].minY); b <= bandOf(boxes_[k].maxY); ++b) {
        bands_[b].push_back(k);
      }
    }
  }

  int winding(PlanePoint point) const {
    if (bands_.empty()) return 0;
    int winding = 0;
    for (std::size_t k : bands_[bandOf(point.y)]) {
      if (point.y < boxes_[k].minY || point.y > boxes_[k].maxY) continue;
      const Piece& p = pieces_[k];
      winding += p.arc ? arcCrossing(p, point) : lineCrossing(p.from, p.to, point);
    }
    return winding;
  }

 private:
  std::size_t bandOf(double y) const {
    if (!(bandHeight_ > 0)) return 0;
    const double band = std::floor((y - minY_) / bandHeight_);
    return static_cast<std::size_t>(std::clamp(band, 0.0, static_cast<double>(bands_.size() - 1)));
  }

  const std::vector<Piece>& pieces_;
  std::vector<Box> boxes_;
  double minY_ = 0;
  double bandHeight_ = 0;
  std::vector<std::vector<std::size_t>> bands_;
};

/// A uniform grid over boxes: each item is listed in every cell its box covers.
class BoxGrid {
 public:
  BoxGrid(const std::vector<Box>& boxes) {
    for (const Box& b : boxes) {
      if (!b.empty()) bounds_.add(b);
    }
    if (bounds_.empty()) return;
    const double width = bounds_.maxX - bounds_.minX;
    const double height = bounds_.maxY - bounds_.minY;
    const double cells = kCellsPerItem * static_cast<double>(boxes.size());
    // Square cells of about the share of the area each item gets; a drawing with
    // no height (or width) is shared along its length instead.
    cellSize_ = std::max({std::sqrt(width * height / cells), std::max(width, height) / cells,
                          std::max(width, height) / (kMostCellsPerAxis - 1)});
    if (cellSize_ > 0) {
      columns_ = cellsAlong(width);
      rows_ = cellsAlong(height);
    }
    cells_.resize(static_cast<std::size_t>(columns_) * rows_);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].empty()) continue;
      const auto [c0, r0] = cellOf({boxes[i].minX, boxes[i].minY});
      const auto [c1, r1] = cellOf({boxes[i].maxX, boxes[i].maxY});
      for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) cells_[index(c, r)].push_back(i);
      }
    }
  }

  /// The items whose boxes may hold `point`.
  const std::vector<std::size_t>& itemsNear(PlanePoint point) const {
    static const std::vector<std::size_t> kNone;
    if (bounds_.empty() || !bounds_.holds(point)) return kNone;
    const auto [c, r] = cellOf(point);
    return cells_[index(c, r)];
  }

  /// Calls `visit(a, b)` once for every two items (a < b) whose boxes overlap.
  template <typename Visit>
  void forEachOverlap(const std::vector<Box>& boxes, Visit visit) const {
    if (cells_.empty()) return;
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < columns_; ++c) {
        const std::vector<std::size_t>& items = cells_[index(c, r)];
        for (std::size_t x = 0; x < items.size(); ++x) {
          for (std::size_t y = x + 1; y < items.size(); ++y) {
            const Box& a = boxes[items[x]];
            const Box& b = boxes[items[y]];
            if (!a.overlaps(b)) continue;
            // Two boxes share every cell of their overlap; the cell of its
            // lowest corner visits them.
            if (cellOf({std::max(a.minX, b.minX), std::max(a.minY, b.minY)}) != std::pair{c, r}) {
              continue;
            }
            visit(std::min(items[x], items[y]), std::max(items[x], items[y]));
          }
        }
      }
    }
  }

 private:
  int cellsAlong(double length) const {
    return static_cast<int>(
        std::min<double>(kMostCellsPerAxis, std::floor(length / cellSize_) + 1));
  }
  std::pair<int, int> cellOf(PlanePoint p) const {
    if (!(cellSize_ > 0)) return {0, 0};
    const auto along = [this](double offset, int count) {
      const double cell = std::floor(offset / cellSize_);
      return static_cast<int>(std::clamp(cell, 0.0, static_cast<double>(count - 1)));
    };
    return {along(p.x - bounds_.minX, columns_), along(p.y - bounds_.minY, rows_)};
  }
  std::size_t index(int column, int row) const {
    return static_cast<std::size_t>(row) * columns_ + column;
  }

  Box bounds_;
  double cellSize_ = 0;
  int columns_ = 1;
  int rows_ = 1;
  std::vector<std::vector<std::size_t>> cells_;
};

/// The largest coordinate magnitude of the contours' ends, which sets how close
/// two places must be to count as one.
double toleranceFor(const std::vector<Contour>& contours) {
  double size = 0;
  for (const Contour& c : contours) {
    size = std::max({size, std::abs(c.start.x), std::abs(c.start.y)});
    for (const Segment& s : c.segments) size = std::max({size, std::abs(s.to.x), std::abs(s.to.y)});
  }
  return kRelativeTolerance * size;
}

/// A coordinate as the operator reads it in a message: rounded to the four
/// decimals the program gives the machine, without trailing zeros.
std::string coordinateText(double value) { return generalText(std::round(value * 1e4) / 1e4); }
std::string placeText(PlanePoint p) { return coordinateText(p.x) + ", " + coordinateText(p.y); }
std::string contourWord(std::size_t index) {
  return generalText(
      static_cast<int>(std::min<std::size_t>(index + 1, std::numeric_limits<int>::max())));
}

// ---- Contacts between segments, for the problem check ----

/// The pieces of one contour that have a length and a circle, with their
/// corners numbered: piece k runs from corner k to corner k + 1, and on a
/// closed contour the last corner is corner 0 again.
struct CheckedContour {
  std::vector<Piece> pieces;
  bool closed = false;

  std::size_t endCorner(std::size_t k) const {
    return closed && k + 1 == pieces.size() ? 0 : k + 1;
  }
};

/// Where two pieces meet: the places they touch or cross, or the start of a
/// stretch where they run on top of each other.
struct Contact {
  std::vector<PlanePoint> points;
  bool overlap = false;
  PlanePoint overlapPlace;
};

bool lineHolds(const Piece& line, PlanePoint x, double tol) {
  const double dx = line.to.x - line.from.x;
  const double dy = line.to.y - line.from.y;
  const double length = std::hypot(dx, dy);
  const double along = ((x.x - line.from.x) * dx + (x.y - line.from.y) * dy) / length;
  return along >= -tol && along <= length + tol;
}

bool arcHolds(const Piece& arc, PlanePoint x, double tol) {
  if (distanceBetween(x, arc.from) <= tol || distanceBetween(x, arc.to) <= tol) return true;
  return sweepHolds(arc, std::atan2(x.y - arc.centre.y, x.x - arc.centre.x));
}

Contact lineLineContact(const Piece& a, const Piece& b, double tol) {
  Contact contact;
  const double ax = a.to.x - a.from.x, ay = a.to.y - a.from.y;
  const double bx = b.to.x - b.from.x, by = b.to.y - b.from.y;
  const double aLength = std::hypot(ax, ay), bLength = std::hypot(bx, by);
  const double denominator = cross(ax, ay, bx, by);
  const double ox = b.from.x - a.from.x, oy = b.from.y - a.from.y;
  if (std::abs(denominator) <= kSameDirection * aLength * bLength) {
    // Parallel: they meet only if b lies on a's line.
    const double offFrom = cross(ax, ay, ox, oy) / aLength;
    const double offTo = cross(ax, ay, b.to.x - a.from.x, b.to.y - a.from.y) / aLength;
    if (std::abs(offFrom) > tol || std::abs(offTo) > tol) return contact;
    const double s0 = (ox * ax + oy * ay) / aLength;
    const double s1 = ((b.to.x - a.from.x) * ax + (b.to.y - a.from.y) * ay) / aLength;
    const double low = std::max(0.0, std::min(s0, s1));
    const double high = std::min(aLength, std::max(s0, s1));
    const PlanePoint at{a.from.x + ax * low / aLength, a.from.y + ay * low / aLength};
    if (high - low > tol) {
      contact.overlap = true;
      contact.overlapPlace = at;
    } else if (high - low >= -tol) {
      contact.points.push_back(at);
    }
    return contact;
  }
  const double u = cross(ox, oy, bx, by) / denominator;
  const double v = cross(ox, oy, ax, ay) / denominator;
  if (u < -tol / aLength || u > 1 + tol / aLength || v < -tol / bLength || v > 1 + tol / bLength) {
    return contact;
  }
  const double t = std::clamp(u, 0.0, 1.0);
  contact.points.push_back({a.from.x + t * ax, a.from.y + t * ay});
  return contact;
}

Contact lineArcContact(const Piece& line, const Piece& arc, double tol) {
  Contact contact;
  const double dx = line.to.x - line.from.x, dy = line.to.y - line.from.y;
  const double lengthSquared = dx * dx + dy * dy;
  const double t =
      ((arc.centre.x - line.from.x) * dx + (arc.centre.y - line.from.y) * dy) / lengthSquared;
  const PlanePoint foot{line.from.x + t * dx, line.from.y + t * dy};
  const double h = distanceBetween(foot, arc.centre);
  if (h > arc.radius + tol) return contact;
  std::vector<PlanePoint> candidates;
  if (h >= arc.radius - tol) {
    // The line touches the circle: at the foot the two run the same way.
    candidates.push_back(foot);
  } else {
    const double w = std::sqrt(arc.radius * arc.radius - h * h) / std::sqrt(lengthSquared);
    candidates.push_back({foot.x - w * dx, foot.y - w * dy});
    candidates.push_back({foot.x + w * dx, foot.y + w * dy});
  }
  for (PlanePoint x : candidates) {
    if (lineHolds(line, x, tol) && arcHolds(arc, x, tol)) contact.points.push_back(x);
  }
  return contact;
}

Contact arcArcContact(const Piece& a, const Piece& b, double tol) {
  Contact contact;
  const double d = distanceBetween(a.centre, b.centre);
  if (d <= tol) {
    if (std::abs(a.radius - b.radius) > tol) return contact;
    // One circle: the arcs lie on top of each other where their sweeps overlap.
    const double aLow = a.sweep > 0 ? a.startAngle : a.startAngle + a.sweep;
    const double bLow = b.sweep > 0 ? b.startAngle : b.startAngle + b.sweep;
    for (int turns = -2; turns <= 2; ++turns) {
      const double shifted = bLow + turns * kTwoPi;
      const double low = std::max(aLow, shifted);
      const double high = std::min(aLow + std::abs(a.sweep), shifted + std::abs(b.sweep));
      if ((high - low) * a.radius > tol) {
        contact.overlap = true;
        contact.overlapPlace = pointAtAngle(a, low);
        return contact;
      }
    }
    return contact;
  }
  if (d > a.radius + b.radius + tol || d < std::abs(a.radius - b.radius) - tol) return contact;
  const double ex = (b.centre.x - a.centre.x) / d, ey = (b.centre.y - a.centre.y) / d;
  const double along = std::clamp((d * d + a.radius * a.radius - b.radius * b.radius) / (2 * d),
                                  -a.radius, a.radius);
  const double h = std::sqrt(std::max(0.0, a.radius * a.radius - along * along));
  const PlanePoint base{a.centre.x + along * ex, a.centre.y + along * ey};
  std::vector<PlanePoint> candidates;
  // Whether the circles touch is told from the distance of their centres: the
  // half chord h comes through a square root, which turns the rounding of
  // nearly equal squares into far more than the tolerance.
  const bool touching = std::abs(d - (a.radius + b.radius)) <= tol ||
                        std::abs(d - std::abs(a.radius - b.radius)) <= tol;
  if (touching || h <= tol) {
    // At the base both circles run across the line of centres.
    candidates.push_back(base);
  } else {
    candidates.push_back({base.x - h * ey, base.y + h * ex});
    candidates.push_back({base.x + h * ey, base.y - h * ex});
  }
  for (PlanePoint x : candidates) {
    if (arcHolds(a, x, tol) && arcHolds(b, x, tol)) contact.points.push_back(x);
  }
  return contact;
}

Contact contactOf(const Piece& a, const Piece& b, double tol) {
  if (!a.arc && !b.arc) return lineLineContact(a, b, tol);
  if (!a.arc) return lineArcContact(a, b, tol);
  if (!b.arc) return lineArcContact(b, a, tol);
  return arcArcContact(a, b, tol);
}

/// How far along the piece `x` lies, as a share of the piece, for finding the
/// first place along a contour.
double shareAlong(const Piece& p, PlanePoint x) {
  if (p.arc) {
    return angleAlong(p, std::atan2(x.y - p.centre.y, x.x - p.centre.x)) / std::abs(p.sweep);
  }
  const double dx = p.to.x - p.from.x, dy = p.to.y - p.from.y;
  return ((x.x - p.from.x) * dx + (x.y - p.from.y) * dy) / (dx * dx + dy * dy);
}

/// The direction of travel along the piece at `x`, as an angle.
double travelAngle(const Piece& p, PlanePoint x) {
  if (!p.arc) return std::atan2(p.to.y - p.from.y, p.to.x - p.from.x);
  const double rx = x.x - p.centre.x, ry = x.y - p.centre.y;
  return p.sweep > 0 ? std::atan2(rx, -ry) : std::atan2(-rx, ry);
}

/// Which corner of the contour `x` is, if it is an end of piece k.
std::optional<std::size_t> cornerAt(const CheckedContour& c, std::size_t k, PlanePoint x,
                                    double tol) {
  if (distanceBetween(x, c.pieces[k].from) <= tol) return k;
  if (distanceBetween(x, c.pieces[k].to) <= tol) return c.endCorner(k);
  return std::nullopt;
}

/// The directions the contour leaves `x` in, as angles: both ways along piece k
/// where `x` lies inside it, else back along the piece that ends at the corner
/// and on along the one that starts there (one only at the ends of an open
/// contour).
std::vector<double> directionsAt(const CheckedContour& c, std::size_t k, PlanePoint x,
                                 std::optional<std::size_t> corner) {
  const Piece& piece = c.pieces[k];
  if (!corner) {
    const double a = travelAngle(piece, x);
    return {a, a + kPi};
  }
  const std::size_t n = c.pieces.size();
  std::vector<double> directions;
  const std::size_t v = *corner;
  if (v < n) directions.push_back(travelAngle(c.pieces[v], c.pieces[v].from));
  if (v > 0 || c.closed) {
    const Piece& in = c.pieces[v > 0 ? v - 1 : n - 1];
    directions.push_back(travelAngle(in, in.to) + kPi);
  }
  return directions;
}

/// Whether one contour passes from one side of the other to the other side at a
/// place where they meet: its two directions lie in the two different sectors
/// that the other's two directions part. Where any two directions are the same
/// (a tangent, edges running on along each other) the contours only touch.
bool passesThrough(const std::vector<double>& mine, const std::vector<double>& theirs) {
  if (mine.size() < 2 || theirs.size() < 2) return false;
  for (double a : mine) {
    for (double b : theirs) {
      if (std::abs(halfTurnAngle(a - b)) < kSameDirection) return false;
    }
  }
  const double sector = fullTurnAngle(theirs[1] - theirs[0]);
  const bool firstIn = fullTurnAngle(mine[0] - theirs[0]) < sector;
  const bool secondIn = fullTurnAngle(mine[1] - theirs[0]) < sector;
  return firstIn != secondIn;
}

enum class MeetingKind { Crossing, OnTop };

/// The first place found along the lower-numbered contour for one pair of
/// contours and one kind of meeting.
struct Meeting {
  std::size_t piece = 0;
  double share = 0;
  std::size_t otherPiece = 0;
  PlanePoint place;

  bool before(const Meeting& m) const {
    return std::tie(piece, share, otherPiece) < std::tie(m.piece, m.share, m.otherPiece);
  }
};

std::string meetingText(std::size_t a, std::size_t b, MeetingKind kind, PlanePoint place) {
  const std::string at = " at " + placeText(place);
  if (a == b) {
    return "Contour " + contourWord(a) +
           (kind == MeetingKind::Crossing ? " crosses itself" : " runs back over itself") + at;
  }
  if (kind == MeetingKind::Crossing) {
    return "Contour " + contourWord(a) + " crosses contour " + contourWord(b) + at;
  }
  return "Contours " + contourWord(a) + " and " + contourWord(b) + " lie on top of each other" + at;
}

std::vector<ContourFinding> segmentFindings(const std::vector<Contour>& contours, double tol,
                                            std::vector<CheckedContour>& checked) {
  std::vector<ContourFinding> findings;
  checked.resize(contours.size());
  for (std::size_t i = 0; i < contours.size(); ++i) {
    const Contour& contour = contours[i];
    checked[i].closed = contour.isClosed();
    PlanePoint from = contour.start;
    for (std::size_t k = 0; k < contour.segments.size(); ++k) {
      const Segment& segment = contour.segments[k];
      const Piece piece = pieceOf(from, segment);
      const std::string where = "Contour " + contourWord(i) + ", segment " + contourWord(k);
      const double chord = distanceBetween(piece.from, piece.to);
      const bool arc = segment.kind == SegmentKind::Arc;
      // An arc that ends where it starts is a full circle (the piece sweeps a
      // full turn); one whose ends are only very near each other is a full
      // circle or nothing, as its sweep says.
      const bool fullCircle = piece.arc && chord <= tol && std::abs(piece.sweep) > kPi;
      std::string problem;
      if (arc && std::min(distanceBetween(from, segment.centre),
                          distanceBetween(segment.to, segment.centre)) <= tol) {
        problem = "an arc of zero radius";
      } else if (fullCircle) {
        problem = "a full circle as one arc; draw it as two half arcs";
      } else if (chord <= tol) {
        problem = arc ? "an arc of no length" : "a line of no length";
      }
      if (!problem.empty()) {
        findings.push_back(
            {i, std::nullopt, from, where + ": " + problem + " at " + placeText(from)});
      }
      // A full circle stays in the crossing check; what has no length or no
      // circle cannot cross anything and would only confuse the corners.
      if (problem.empty() || fullCircle) checked[i].pieces.push_back(piece);
      from = segment.to;
    }
  }
  return findings;
}

}  // namespace

int windingNumber(const Contour& contour, PlanePoint point) {
  return windingOf(piecesOf(contour), contour.start, point);
}

ContourNesting nestContours(const std::vector<Contour>& contours) {
  const std::size_t n = contours.size();
  std::vector<std::vector<Piece>> pieces(n);
  std::vector<Box> boxes(n);
  std::vector<double> areas(n, 0);
  std::vector<PlanePoint> testPoints(n);
  std::vector<Box> containerBoxes(n);
  for (std::size_t i = 0; i < n; ++i) {
    pieces[i] = piecesOf(contours[i]);
    testPoints[i] = contours[i].start;
    bool tested = false;
    for (const Piece& p : pieces[i]) {
      boxes[i].add(boxOf(p));
      if (!tested && (p.arc || !(p.from == p.to))) {
        testPoints[i] = middleOf(p);
        tested = true;
      }
    }
    if (contours[i].isClosed()) {
      areas[i] = std::abs(signedArea(contours[i]));
      containerBoxes[i] = boxes[i];
    }
  }
  const BoxGrid grid(containerBoxes);
  // Built for a large contour the first time a point is tested against it.
  std::vector<std::optional<BandedPieces>> banded(n);
  const double tol = toleranceFor(contours);

  ContourNesting nesting;
  nesting.depth.assign(n, 0);
  nesting.holder.assign(n, std::nullopt);
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<std::size_t> candidates;
    for (std::size_t j : grid.itemsNear(testPoints[i])) {
      if (j == i || !containerBoxes[j].holds(testPoints[i])) continue;
      // A closed contour can only be held by one of larger area; an open one by
      // any closed contour.
      if (contours[i].isClosed() && !(areas[j] > areas[i])) continue;
      candidates.push_back(j);
    }
    std::sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) {
      return std::tie(areas[a], a) < std::tie(areas[b], b);
    });
    for (std::size_t j : candidates) {
      int winding = 0;
      if (pieces[j].size() >= kBandedSegments) {
        if (!banded[j]) banded[j].emplace(pieces[j], tol);
        winding = banded[j]->winding(testPoints[i]);
      } else {
        winding = windingOf(pieces[j], contours[j].start, testPoints[i]);
      }
      if (winding != 0) {
        nesting.holder[i] = j;
        break;
      }
    }
  }
  // Holders have ever larger areas, so the chains end; depths are counted from
  // the outside in, each contour once.
  std::vector<bool> counted(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<std::size_t> chain;
    std::size_t at = i;
    while (!counted[at]) {
      chain.push_back(at);
      if (!nesting.holder[at]) break;
      at = *nesting.holder[at];
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const auto holder = nesting.holder[*it];
      nesting.depth[*it] = holder ? nesting.depth[*holder] + 1 : 0;
      counted[*it] = true;
    }
  }
  return nesting;
}

std::vector<ContourCut> cutsFromNesting(const std::vector<Contour>& contours,
                                        const ContourNesting& nesting,
                                        const std::vector<std::optional<ContourCut>>& given) {
  std::vector<ContourCut> cuts(contours.size(), ContourCut::On);
  for (std::size_t i = 0; i < contours.size(); ++i) {
    if (i < given.size() && given[i]) {
      cuts[i] = *given[i];
    } else if (contours[i].isClosed()) {
      cuts[i] = nesting.depth[i] % 2 == 0 ? ContourCut::Outside : ContourCut::Inside;
    }
  }
  return cuts;
}

ContourCut travelSide(ContourCut cut, double signedArea, bool reversed) {
  ContourCut side = cut;
  const bool clockwise = signedArea < 0;
  if (cut == ContourCut::Outside) side = clockwise ? ContourCut::Left : ContourCut::Right;
  if (cut == ContourCut::Inside) side = clockwise ? ContourCut::Right : ContourCut::Left;
  if (reversed && side == ContourCut::Left) return ContourCut::Right;
  if (reversed && side == ContourCut::Right) return ContourCut::Left;
  return side;
}

std::vector<ContourFinding> findContourProblems(const std::vector<Contour>& contours) {
  const double tol = toleranceFor(contours);
  std::vector<CheckedContour> checked;
  std::vector<ContourFinding> findings = segmentFindings(contours, tol, checked);

  struct Item {
    std::size_t contour, piece;
  };
  std::vector<Item> items;
  std::vector<Box> boxes;
  for (std::size_t i = 0; i < checked.size(); ++i) {
    for (std::size_t k = 0; k < checked[i].pieces.size(); ++k) {
      items.push_back({i, k});
      Box box = boxOf(checked[i].pieces[k]);
      box.grow(tol);
      boxes.push_back(box);
    }
  }

  std::map<std::tuple<std::size_t, std::size_t, MeetingKind>, Meeting> meetings;
  const auto note = [&](std::size_t a, std::size_t b, MeetingKind kind, const Meeting& m) {
    const auto key = std::tuple{a, b, kind};
    const auto found = meetings.find(key);
    if (found == meetings.end()) {
      meetings.emplace(key, m);
    } else if (m.before(found->second)) {
      found->second = m;
    }
  };
  const BoxGrid grid(boxes);
  grid.forEachOverlap(boxes, [&](std::size_t first, std::size_t second) {
    // Items are listed contour by contour, piece by piece, so `first` belongs to
    // the lower-numbered contour (or comes first in the same one).
    const Item a = items[first];
    const Item b = items[second];
    const CheckedContour& ca = checked[a.contour];
    const CheckedContour& cb = checked[b.contour];
    const Piece& pa = ca.pieces[a.piece];
    const Piece& pb = cb.pieces[b.piece];
    const Contact contact = contactOf(pa, pb, tol);
    if (contact.overlap) {
      note(a.contour, b.contour, MeetingKind::OnTop,
           {a.piece, shareAlong(pa, contact.overlapPlace), b.piece, contact.overlapPlace});
      return;
    }
    for (PlanePoint x : contact.points) {
      const auto cornerA = cornerAt(ca, a.piece, x, tol);
      const auto cornerB = cornerAt(cb, b.piece, x, tol);
      // Neighbours along one contour meet at their shared corner.
      if (a.contour == b.contour && cornerA && cornerA == cornerB) continue;
      if (!passesThrough(directionsAt(ca, a.piece, x, cornerA),
                         directionsAt(cb, b.piece, x, cornerB))) {
        continue;
      }
      note(a.contour, b.contour, MeetingKind::Crossing, {a.piece, shareAlong(pa, x), b.piece, x});
    }
  });
  for (const auto& [key, meeting] : meetings) {
    const auto [a, b, kind] = key;
    findings.push_back({a, a == b ? std::nullopt : std::optional<std::size_t>(b), meeting.place,
                        meetingText(a, b, kind, meeting.place)});
  }
  return findings;
}

CuttingOrder orderCuts(const std::vector<Contour>& contours, const ContourNesting& nesting,
                       const std::vector<ContourCut>& cuts) {
  const std::size_t n = contours.size();
  const auto isCut = [&](std::size_t i) { return i < cuts.size() && cuts[i] != ContourCut::Off; };
  // Each contour to cut waits for the contours it holds; one that is not cut
  // passes what it holds on to the next contour out that is.
  std::vector<std::optional<std::size_t>> waitsFor(n);
  std::vector<std::size_t> waiting(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (!isCut(i)) continue;
    auto holder = nesting.holder[i];
    while (holder && !isCut(*holder)) holder = nesting.holder[*holder];
    waitsFor[i] = holder;
    if (holder) ++waiting[*holder];
  }

  CuttingOrder order;
  std::vector<bool> done(n, false);
  PlanePoint at{0, 0};
  for (;;) {
    std::optional<std::size_t> next;
    double nearest = 0;
    bool reversed = false;
    for (std::size_t i = 0; i < n; ++i) {
      if (done[i] || !isCut(i) || waiting[i] > 0) continue;
      const Contour& c = contours[i];
      double distance = distanceBetween(at, c.start);
      bool fromEnd = false;
      if (!c.isClosed()) {
        const double toEnd = distanceBetween(at, c.end());
        if (toEnd < distance) {
          distance = toEnd;
          fromEnd = true;
        }
      }
      if (!next || distance < nearest) {
        next = i;
        nearest = distance;
        reversed = fromEnd;
      }
    }
    if (!next) break;
    const Contour& c = contours[*next];
    done[*next] = true;
    order.steps.push_back({*next, reversed});
    order.rapidLength += nearest;
    at = reversed ? c.start : c.end();
    if (waitsFor[*next]) --waiting[*waitsFor[*next]];
  }
  return order;
}

}  // namespace vantrel
