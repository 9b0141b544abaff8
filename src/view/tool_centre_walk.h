// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "view/pixel_mapping.h"

namespace vantrel {

/// `v` rounded to float as drawing coordinates reach the surface; magnitudes
/// beyond the float range become the largest float of their sign, so that no
/// coordinate handed over is infinite.
float surfaceFloat(double v);

/// The length of the vector (dx, dy): the square root of the sum of squares in
/// double precision, and where those squares overflow or vanish, the same length
/// computed without them, so that it is finite for every finite vector.
double segmentLength(double dx, double dy);

/// The tool circles along one segment of the tool-centre path, from the tool
/// centre `from` to the tool centre `to`: step k (0 to lastStep()) lies at
/// t = k * s along the segment, where s is the tool diameter / 3 rounded to a
/// float, for every t up to the segment length L, L included. t is the step
/// number times s in double precision, so no rounding builds up along a long
/// segment and any step can be reached directly. A segment of length 0 (two
/// equal tool centres) and a step that is not a positive finite number (a
/// diameter of 0 or less) give no steps at all. A step finer than 2^-61 of
/// the segment length is widened to that: beyond it double precision no longer
/// tells neighbouring centres apart.
class ToolCentreWalk {
 public:
  /// The walk from tool centre (fromX, fromY) to (toX, toY) for a tool of `toolDiameter`.
  ToolCentreWalk(double fromX, double fromY, double toX, double toY, float toolDiameter);

  /// The last step, -1 when there is none.
  std::int64_t lastStep() const { return lastStep_; }
  /// The segment length L in drawing units.
  double length() const { return length_; }
  /// The distance between steps in drawing units.
  double step() const { return step_; }
  /// The centre of the circle at step k, as handed to the surface: from +
  /// (to - from) / L * t, rounded to float by surfaceFloat().
  DrawingPoint centre(std::int64_t k) const;

  /// The segment's start, the tool centre `from`, along the horizontal axis.
  double startX() const { return fromX_; }
  /// The segment's start along the vertical axis.
  double startY() const { return fromY_; }
  /// The horizontal part of the segment's direction as a unit vector.
  double directionX() const { return unitX_; }
  /// The vertical part of the segment's direction as a unit vector.
  double directionY() const { return unitY_; }

 private:
  double fromX_, fromY_;
  double unitX_ = 0, unitY_ = 0;
  double length_;
  double step_;
  std::int64_t lastStep_ = -1;
};

}  // namespace vantrel
