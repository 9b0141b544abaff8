// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "geometry/tool_path.h"
#include "view/circle_culling.h"
#include "view/pixel_mapping.h"

namespace vantrel {

/// The tool circles along one arc of the tool-centre path, from `from` (where
/// the move before it ended) around the arc's centre to its end: step k (0 to
/// lastStep()) lies k * s along the arc, s being the tool diameter / 3 rounded to
/// a float as along a straight segment, for every k * s up to the arc's length.
/// An arc of radius or sweep 0, a radius that is not finite and a step that is
/// not a positive finite number give no steps. A step finer than 2^-61 of the
/// arc's length is widened to that, as along a segment.
class ToolArcWalk {
 public:
  /// The walk along `arc` from `from` for a tool of `toolDiameter`.
  ToolArcWalk(PathPoint from, const ToolMove& arc, float toolDiameter);

  /// The last step, -1 when there is none.
  std::int64_t lastStep() const { return lastStep_; }
  /// The arc's radius in drawing units.
  double radius() const { return radius_; }
  /// Whether the walk turns anticlockwise (steps far shorter than the radius
  /// may leave neighbouring steps' angles equal, so they do not tell).
  bool anticlockwise() const { return turn_ > 0; }
  /// The centre of the circle at step k, as handed to the surface (rounded to
  /// float by surfaceFloat()).
  DrawingPoint centre(std::int64_t k) const;
  /// The angle of step k about the arc's centre, radians, from the start's angle
  /// turning the arc's way.
  double angle(std::int64_t k) const;
  /// The first step at or past the angle `a`, which lies the arc's way from the
  /// start; lastStep() + 1 when the walk ends before it.
  std::int64_t firstStepFrom(double a) const;

 private:
  double centreX_ = 0, centreY_ = 0;
  double radius_ = 0;
  double startAngle_ = 0;
  double turn_ = 1;  // +1 anticlockwise, -1 clockwise
  double step_ = 0;
  std::int64_t lastStep_ = -1;
};

/// Hands `sink` the circles of radius `radius` along `walk` that can change the
/// picture on the device of `mapping`, in the order of their steps, one run of
/// one circle per pixel: of the consecutive steps whose centres land on one
/// pixel the circle of the first, and only where that circle can reach the
/// device. Within each quarter turn both coordinates of the centres move one way
/// only, so the steps on one pixel, and those near enough to the device, are
/// found by halving; the work is bounded by the pixels the arc crosses near the
/// device, not by its number of steps, and the centre of a step the halving
/// comes back to is worked out once (every step's, on an arc of up to 32 steps).
void cullArcCircles(const ToolArcWalk& walk, float radius, const PixelMapping& mapping,
                    CircleRunSink& sink);

}  // namespace vantrel
