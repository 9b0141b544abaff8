#include "geometry/cutter_offset.h"

#include <cassert>
#include <cmath>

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
/// Where the path nearly reverses, the bisector distance radius / sin(halfAngle)
/// would grow without bound; below this sine (25 tool radii) the tool centre is
/// put square to the incoming segment instead.
constexpr double kReversalSine = 0.04;

/// The angle of a segment from its extents: the one-argument arctangent, with
/// kPiApprox added for a segment that runs towards negative X. This differs from
/// a two-argument arctangent on purpose; the offsets are defined with it.
double segmentAngle(double dx, double dy) {
  if (dx == 0) dx = kZeroExtent;
  double angle = std::atan(dy / dx);
  if (dx < 0) angle += kPiApprox;
  return angle;
}

}  // namespace

void computeOffsets(JobState& job) { computeOffsets(job, nullptr); }

void computeOffsets(JobState& job, OffsetNotes* notes) {
  const int pointCount = job.pointCount;
  assert(pointCount >= 0 && pointCount <= kMaxPoints);
  if (notes != nullptr) notes->clamped.reset();
  if (pointCount <= 0) return;

  PointTable& table = job.points;
  const PointColumn& cornerX = table.cornerX;
  const PointColumn& cornerY = table.cornerY;
  // A path whose last corner repeats its first is closed; a single point is too.
  const bool closedPath = cornerX[pointCount] == cornerX[1] && cornerY[pointCount] == cornerY[1];
  const double toolRadius = job.toolRadius;
  const double side = job.offsetSide;

  for (int i = 1; i <= pointCount; ++i) {
    // On a closed path the last corner repeats the first, so the corner after the
    // last is the second and the one before the first is the next-to-last.
    int nextIndex = i + 1;
    if (nextIndex > pointCount) nextIndex = 2;
    int prevIndex = i - 1;
    if (prevIndex < 1) prevIndex = pointCount - 1;

    double dxIn = 0, dyIn = 0, dxOut = 0, dyOut = 0;
    if ((i > 1 && i < pointCount) || closedPath) {
      dxIn = cornerX[i] - cornerX[prevIndex];
      dxOut = cornerX[nextIndex] - cornerX[i];
      dyIn = cornerY[i] - cornerY[prevIndex];
      dyOut = cornerY[nextIndex] - cornerY[i];
    } else {
      // An end of an open path uses its one segment for both directions.
      if (i == pointCount) {
        dxIn = cornerX[i] - cornerX[prevIndex];
        dyIn = cornerY[i] - cornerY[prevIndex];
        dxOut = dxIn;
        dyOut = dyIn;
      }
      if (i == 1) {
        dxOut = cornerX[nextIndex] - cornerX[i];
        dyOut = cornerY[nextIndex] - cornerY[i];
        dxIn = dxOut;
        dyIn = dyOut;
      }
    }

    double inAngle = 0, outAngle = 0;
    bool inFixed = false, outFixed = false;
    if (dyIn > 0 && dxIn == 0) {
      inAngle = kHalfPiApprox;
      inFixed = true;
    }
    if (dyIn < 0 && dxIn == 0) {
      inAngle = -kHalfPiApprox;
      inFixed = true;
    }
    if (dyOut < 0 && dxOut == 0) {
      outAngle = -kHalfPiApprox;
      outFixed = true;
    }
    if (dyOut > 0 && dxOut == 0) {
      outAngle = kHalfPiApprox;
      outFixed = true;
    }
    if (!inFixed) inAngle = segmentAngle(dxIn, dyIn);
    if (!outFixed) outAngle = segmentAngle(dxOut, dyOut);

    // Both tests are strict, and the second sees the result of the first.
    double turn = inAngle - outAngle;
    if (turn < -kPiApprox) turn += kTwoPiApprox;
    if (turn > kPiApprox) turn -= kTwoPiApprox;

    // The bisector on the left of travel, counterclockwise from the incoming
    // direction.
    double halfAngle = (kPiApprox - turn) / 2;
    double halfSine = std::sin(halfAngle);
    if (std::abs(halfSine) < kReversalSine) {
      halfAngle = kHalfPiApprox;
      halfSine = std::sin(halfAngle);
      if (notes != nullptr) notes->clamped.set(static_cast<std::size_t>(i));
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
}

ParseReport recalculate(std::string_view entryText, JobState& job) {
  return recalculate(entryText, job, nullptr);
}

ParseReport recalculate(std::string_view entryText, JobState& job, OffsetNotes* notes) {
  const ParseReport report = parseEntryText(entryText, job);
  computeOffsets(job, notes);
  return report;
}

}  // namespace vantrel
