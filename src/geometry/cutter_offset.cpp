// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/cutter_offset.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "geometry/tool_path.h"

namespace vantrel {

namespace {

/// The offsets are defined with this value of pi, 0.00000065 short of the full
/// one; full pi would move every tool centre.
constexpr double kPiApprox = 3.141592;
/// A whole turn with the same approximation, to bring a corner's turn into range.
constexpr double kTwoPiApprox = 6.283184;
/// The angle of a segment parallel to the Y axis (kPiApprox / 2), used as it
/// stands instead of an arctangent.
constexpr double kHalfPiApprox = 1.570796;
/// Stands in for an X extent of 0 before the arctangent's division, so that a
/// segment of length 0 gets the angle 0 and nothing divides by zero.
constexpr double kZeroExtent = 0.001;

/// The angle of a segment from its extents: the one-argument arctangent, with
/// kPiApprox added for a segment that runs towards negative X. This differs from
/// a two-argument arctangent on purpose; the offsets are defined with it.
double segmentAngle(double dx, double dy) {
  if (dx == 0) dx = kZeroExtent;
  double angle = std::atan(dy / dx);
  if (dx < 0) angle += kPiApprox;
  return angle;
}

/// The angle of a segment with extents (dx, dy): a segment parallel to the Y
/// axis gets +-kHalfPiApprox as it stands, every other one `segmentAngle`.
double directionAngle(double dx, double dy) {
  if (dx == 0 && dy > 0) return kHalfPiApprox;
  if (dx == 0 && dy < 0) return -kHalfPiApprox;
  return segmentAngle(dx, dy);
}

/// The angle of the segment a corner's outgoing direction was last taken from,
/// so that the next corner, whose incoming segment it is, does not take the
/// arctangent again. Extents are compared bit for bit: equal extents give the
/// same angle, signed zeros included.
class AngleOfLastSegment {
 public:
  double of(double dx, double dy) {
    const auto bitsX = std::bit_cast<std::uint64_t>(dx);
    const auto bitsY = std::bit_cast<std::uint64_t>(dy);
    if (!known_ || bitsX != bitsX_ || bitsY != bitsY_) {
      angle_ = directionAngle(dx, dy);
      bitsX_ = bitsX;
      bitsY_ = bitsY;
      known_ = true;
    }
    return angle_;
  }

 private:
  bool known_ = false;
  std::uint64_t bitsX_ = 0, bitsY_ = 0;
  double angle_ = 0;
};

/// The extents of the segments into and out of corner i as the offsets take
/// them. Where the last corner repeats the first (`endsOnFirst`), the corner after
/// the last is the second and the one before the first is the next-to-last; an
/// end of an open path uses its one segment for both directions.
struct CornerExtents {
  double dxIn = 0, dyIn = 0, dxOut = 0, dyOut = 0;
};

CornerExtents cornerExtents(const PointTable& table, int pointCount, bool endsOnFirst, int i) {
  const PointColumn& cornerX = table.cornerX;
  const PointColumn& cornerY = table.cornerY;
  int nextIndex = i + 1;
  if (nextIndex > pointCount) nextIndex = 2;
  int prevIndex = i - 1;
  if (prevIndex < 1) prevIndex = pointCount - 1;

  CornerExtents e;
  if ((i > 1 && i < pointCount) || endsOnFirst) {
    e.dxIn = cornerX[i] - cornerX[prevIndex];
    e.dxOut = cornerX[nextIndex] - cornerX[i];
    e.dyIn = cornerY[i] - cornerY[prevIndex];
    e.dyOut = cornerY[nextIndex] - cornerY[i];
  } else {
    if (i == pointCount) {
      e.dxIn = cornerX[i] - cornerX[prevIndex];
      e.dyIn = cornerY[i] - cornerY[prevIndex];
      e.dxOut = e.dxIn;
      e.dyOut = e.dyIn;
    }
    if (i == 1) {
      e.dxOut = cornerX[nextIndex] - cornerX[i];
      e.dyOut = cornerY[nextIndex] - cornerY[i];
      e.dxIn = e.dxOut;
      e.dyIn = e.dyOut;
    }
  }
  return e;
}

/// The angle from the incoming direction to the bisector on the left of travel,
/// counterclockwise, before the clamp.
double bisectorHalfAngle(double inAngle, double outAngle) {
  // Both tests are strict, and the second sees the result of the first.
  double turn = inAngle - outAngle;
  if (turn < -kPiApprox) turn += kTwoPiApprox;
  if (turn > kPiApprox) turn -= kTwoPiApprox;
  return (kPiApprox - turn) / 2;
}

/// Whether a corner with this sine of its bisector's half angle nearly or
/// exactly reverses, so its tool centre is put square to the incoming segment.
bool reversesAt(double halfSine) { return std::abs(halfSine) < kReversalSine; }

}  // namespace

bool offsetClampsCorner(const JobState& job, int slot) {
  const int pointCount = job.pointCount;
  if (slot < 1 || slot > pointCount) return false;
  const PointTable& table = job.points;
  const CornerExtents e = cornerExtents(table, pointCount, endsOnFirstCorner(job), slot);
  return reversesAt(std::sin(
      bisectorHalfAngle(directionAngle(e.dxIn, e.dyIn), directionAngle(e.dxOut, e.dyOut))));
}

OffsetNotes computeOffsets(JobState& job) {
  const int pointCount = job.pointCount;
  assert(pointCount >= 0 && pointCount <= kMaxPoints);
  OffsetNotes notes;
  if (pointCount <= 0) return notes;

  PointTable& table = job.points;
  const PointColumn& cornerX = table.cornerX;
  const PointColumn& cornerY = table.cornerY;
  // The corners around the ends are taken as on a closed path whenever the last
  // corner repeats the first, by value: wider than `isClosedPath`, as a single
  // corner then takes slot 0 before it and slot 2 after it, and the tool centre of
  // a one-point job has always been placed so (one corner repeated has extents of
  // 0 either way).
  const bool endsOnFirst = endsOnFirstCorner(job);
  const double toolRadius = job.toolRadius;
  const double side = job.offsetSide;
  AngleOfLastSegment lastSegment;

  for (int i = 1; i <= pointCount; ++i) {
    const CornerExtents e = cornerExtents(table, pointCount, endsOnFirst, i);
    const double inAngle = lastSegment.of(e.dxIn, e.dyIn);
    const double outAngle = lastSegment.of(e.dxOut, e.dyOut);

    double halfAngle = bisectorHalfAngle(inAngle, outAngle);
    double halfSine = std::sin(halfAngle);
    if (reversesAt(halfSine)) {
      halfAngle = kHalfPiApprox;
      halfSine = std::sin(halfAngle);
      notes.clamped.set(static_cast<std::size_t>(i));
    }
    const double offsetDistance = toolRadius / halfSine;

    const double bisectorAngle = inAngle + halfAngle;
    const double bisectX = std::cos(bisectorAngle) * offsetDistance;
    const double bisectY = std::sin(bisectorAngle) * offsetDistance;

    table.cutterX.set(i, cornerX[i] - side * bisectX);
    table.cutterY.set(i, cornerY[i] - side * bisectY);
    table.offsetX.set(i, side * (-bisectX));
    table.offsetY.set(i, side * (-bisectY));
  }
  return notes;
}

}  // namespace vantrel
