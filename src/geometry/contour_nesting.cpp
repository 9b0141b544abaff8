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
/// No contour's segments are listed in more bands of height than this, however
/// many segments it has.
constexpr int kMostBands = 4096;
/// A contour of at least this many segments gets its segments listed in bands
/// of height for the winding tests of the contours it may hold; a smaller one is
/// walked whole.
constexpr std::size_t kBandedSegments = 64;

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

/// An angle brought into (-pi, pi].
double halfTurnAngle(double angle) {
  const double a = fullTurnAngle(angle);
  return a > kPi ? a - kTwoPi : a;
}

/// The segments of a contour sorted into horizontal bands by the heights they
/// span, so that a winding test reads only the segments level with its point: a
/// segment entirely above or below the point's ray adds nothing.
class BandedPieces {
 public:
  BandedPieces(const std::vector<SegmentShape>& pieces, double tol) : pieces_(pieces) {
    boxes_.reserve(pieces.size());
    PlaneBox all;
    for (const SegmentShape& p : pieces) {
      // Grown a little, so that no rounding of a box leaves out a piece the
      // ray reaches.
      const PlaneBox box = boundingBox(p).grown(tol);
      boxes_.push_back(box);
      all.add(box);
    }
    if (all.isEmpty()) return;
    minY_ = all.minY;
    const std::size_t count = std::min<std::size_t>(pieces.size(), kMostBands);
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
      winding += windingCrossings(pieces_[k], point);
    }
    return winding;
  }

 private:
  std::size_t bandOf(double y) const {
    if (!(bandHeight_ > 0)) return 0;
    const double band = std::floor((y - minY_) / bandHeight_);
    return static_cast<std::size_t>(std::clamp(band, 0.0, static_cast<double>(bands_.size() - 1)));
  }

  const std::vector<SegmentShape>& pieces_;
  std::vector<PlaneBox> boxes_;
  double minY_ = 0;
  double bandHeight_ = 0;
  std::vector<std::vector<std::size_t>> bands_;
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
  std::vector<SegmentShape> pieces;
  bool closed = false;

  std::size_t endCorner(std::size_t k) const {
    return closed && k + 1 == pieces.size() ? 0 : k + 1;
  }
};

/// Where two pieces meet: the places they touch or cross, or the start of a
/// stretch where they run on top of each other. Unlike `segmentCrossings`, which
/// gives the offset every point where its pieces meet, this tells a stretch on
/// top of another apart from a point of contact, and decides that two pieces
/// touch (one point where they run the same way) from their distances within
/// the drawing's tolerance, so that whether they cross there is then told from
/// their directions alone.
struct Contact {
  std::vector<PlanePoint> points;
  bool overlap = false;
  PlanePoint overlapPlace;
};

bool lineHolds(const SegmentShape& line, PlanePoint x, double tol) {
  const double dx = line.to.x - line.from.x;
  const double dy = line.to.y - line.from.y;
  const double length = std::hypot(dx, dy);
  const double along = ((x.x - line.from.x) * dx + (x.y - line.from.y) * dy) / length;
  return along >= -tol && along <= length + tol;
}

bool arcHolds(const SegmentShape& arc, PlanePoint x, double tol) {
  if (distanceBetween(x, arc.from) <= tol || distanceBetween(x, arc.to) <= tol) return true;
  return arcHolds(arc, std::atan2(x.y - arc.centre.y, x.x - arc.centre.x));
}

Contact lineLineContact(const SegmentShape& a, const SegmentShape& b, double tol) {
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

Contact lineArcContact(const SegmentShape& line, const SegmentShape& arc, double tol) {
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

Contact arcArcContact(const SegmentShape& a, const SegmentShape& b, double tol) {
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
        contact.overlapPlace = pointOnCircle(a, low);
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

Contact contactOf(const SegmentShape& a, const SegmentShape& b, double tol) {
  if (!a.isArc() && !b.isArc()) return lineLineContact(a, b, tol);
  if (!a.isArc()) return lineArcContact(a, b, tol);
  if (!b.isArc()) return lineArcContact(b, a, tol);
  return arcArcContact(a, b, tol);
}

/// The direction of travel along the piece at `x`, as an angle. For an arc it is
/// square to the radius through `x` itself, not at a parameter: a meeting may lie
/// just beyond the arc's end, where `directionAt` would give the end's direction
/// and part a tangent into two directions a little apart.
double travelAngle(const SegmentShape& p, PlanePoint x) {
  if (!p.isArc()) return std::atan2(p.to.y - p.from.y, p.to.x - p.from.x);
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
  const SegmentShape& piece = c.pieces[k];
  if (!corner) {
    const double a = travelAngle(piece, x);
    return {a, a + kPi};
  }
  const std::size_t n = c.pieces.size();
  std::vector<double> directions;
  const std::size_t v = *corner;
  if (v < n) directions.push_back(travelAngle(c.pieces[v], c.pieces[v].from));
  if (v > 0 || c.closed) {
    const SegmentShape& in = c.pieces[v > 0 ? v - 1 : n - 1];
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
    const std::vector<SegmentShape> pieces = shapesOf(contour);
    PlanePoint from = contour.start;
    for (std::size_t k = 0; k < contour.segments.size(); ++k) {
      const Segment& segment = contour.segments[k];
      const SegmentShape& piece = pieces[k];
      const std::string where = "Contour " + contourWord(i) + ", segment " + contourWord(k);
      const double chord = distanceBetween(piece.from, piece.to);
      const bool arc = segment.kind == SegmentKind::Arc;
      // An arc that ends where it starts is a full circle (the piece sweeps a
      // full turn); one whose ends are only very near each other is a full
      // circle or nothing, as its sweep says.
      const bool fullCircle = piece.isArc() && chord <= tol && std::abs(piece.sweep) > kPi;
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

ContourNesting nestContours(const std::vector<Contour>& contours) {
  const std::size_t n = contours.size();
  std::vector<std::vector<SegmentShape>> pieces(n);
  std::vector<PlaneBox> boxes(n);
  std::vector<double> areas(n, 0);
  std::vector<PlanePoint> testPoints(n);
  std::vector<PlaneBox> containerBoxes(n);
  for (std::size_t i = 0; i < n; ++i) {
    pieces[i] = shapesOf(contours[i]);
    testPoints[i] = contours[i].start;
    bool tested = false;
    for (const SegmentShape& p : pieces[i]) {
      boxes[i].add(boundingBox(p));
      if (!tested && (p.isArc() || !(p.from == p.to))) {
        testPoints[i] = pointAt(p, 0.5);
        tested = true;
      }
    }
    if (contours[i].isClosed()) {
      areas[i] = std::abs(signedArea(contours[i]));
      containerBoxes[i] = boxes[i];
    }
  }
  BoxGrid grid(containerBoxes);
  // Built for a large contour the first time a point is tested against it.
  std::vector<std::optional<BandedPieces>> banded(n);
  const double tol = toleranceFor(contours);

  ContourNesting nesting;
  nesting.depth.assign(n, 0);
  nesting.holder.assign(n, std::nullopt);
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<std::size_t> candidates;
    const PlanePoint tested = testPoints[i];
    grid.forEachNear({tested.x, tested.y, tested.x, tested.y}, [&](int item) {
      const auto j = static_cast<std::size_t>(item);
      // A closed contour can only be held by one of larger area; an open one by
      // any closed contour.
      if (j == i || (contours[i].isClosed() && !(areas[j] > areas[i]))) return;
      candidates.push_back(j);
    });
    std::sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) {
      return std::tie(areas[a], a) < std::tie(areas[b], b);
    });
    for (std::size_t j : candidates) {
      int winding = 0;
      if (pieces[j].size() >= kBandedSegments) {
        if (!banded[j]) banded[j].emplace(pieces[j], tol);
        winding = banded[j]->winding(testPoints[i]);
      } else {
        winding = windingNumber(pieces[j], testPoints[i]);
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
  std::vector<PlaneBox> boxes;
  for (std::size_t i = 0; i < checked.size(); ++i) {
    for (std::size_t k = 0; k < checked[i].pieces.size(); ++k) {
      items.push_back({i, k});
      boxes.push_back(boundingBox(checked[i].pieces[k]).grown(tol));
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
  // Each two pieces whose boxes overlap are compared once, the first-listed
  // piece against the later one.
  const auto compare = [&](std::size_t first, std::size_t second) {
    // Items are listed contour by contour, piece by piece, so `first` belongs to
    // the lower-numbered contour (or comes first in the same one).
    const Item a = items[first];
    const Item b = items[second];
    const CheckedContour& ca = checked[a.contour];
    const CheckedContour& cb = checked[b.contour];
    const SegmentShape& pa = ca.pieces[a.piece];
    const SegmentShape& pb = cb.pieces[b.piece];
    const Contact contact = contactOf(pa, pb, tol);
    if (contact.overlap) {
      note(a.contour, b.contour, MeetingKind::OnTop,
           {a.piece, parameterOf(pa, contact.overlapPlace), b.piece, contact.overlapPlace});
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
      note(a.contour, b.contour, MeetingKind::Crossing, {a.piece, parameterOf(pa, x), b.piece, x});
    }
  };
  BoxGrid grid(boxes);
  for (std::size_t first = 0; first < boxes.size(); ++first) {
    grid.forEachNear(boxes[first], [&](int second) {
      if (static_cast<std::size_t>(second) > first)
        compare(first, static_cast<std::size_t>(second));
    });
  }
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
