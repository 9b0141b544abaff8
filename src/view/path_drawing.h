#pragma once

#include <cstdint>

#include "job/job_state.h"
#include "platform/drawing_surface.h"

namespace vantrel {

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
  ToolCentreWalk(double fromX, double fromY, double toX, double toY, float toolDiameter);

  /// The last step, -1 when there is none.
  std::int64_t lastStep() const { return lastStep_; }
  /// The segment length L in drawing units.
  double length() const { return length_; }
  /// The distance between steps in drawing units.
  double step() const { return step_; }
  /// The centre of the circle at step k, as handed to the surface: from +
  /// (to - from) / L * t, rounded to float; magnitudes beyond the float range
  /// become the largest float of their sign.
  DrawingPoint centre(std::int64_t k) const;

  double startX() const { return fromX_; }
  double startY() const { return fromY_; }
  /// The segment's direction as a unit vector.
  double directionX() const { return unitX_; }
  double directionY() const { return unitY_; }

 private:
  double fromX_, fromY_;
  double unitX_ = 0, unitY_ = 0;
  double length_;
  double step_;
  std::int64_t lastStep_ = -1;
};

/// Which of the circles along a tool-centre segment are handed to the surface.
enum class CircleCulling {
  /// Only those that change the picture: of the consecutive steps whose centres
  /// land on one device pixel (by the surface's mapping()) one circle is handed
  /// over, and circles that cannot reach the device are left out; steps that
  /// would only give such circles are never visited, so the work per segment
  /// is bounded by the pixels it crosses on the device, not by L / s. On a
  /// surface that draws a circle from its rounded centre and pixel radius the
  /// picture is the one `Every` gives, byte for byte. Where each step lands on
  /// a pixel of its own (the ordinary tools) every step's circle that can reach
  /// the device is handed over. Where each pixel takes several steps, the
  /// circles of consecutive pixels along one axis go over as one CircleRun.
  Visible,
  /// Every circle of every step, as a reference for comparisons; the work grows
  /// with L / s without bound.
  Every,
};

/// Draws the Path view's picture from the job onto `surface`, whose window is
/// already set: clear; the dot grid in white (96 dots in inches from (-1, -1)
/// to (10, 6), 140 in millimetres from (-10, -10) to (120, 80), column by
/// column); the entered path in yellow with a white dot at corner 1; then in
/// green the tool-centre path: a circle of the tool radius and a dot at tool
/// centre 1, and for each further tool centre a line to it from the previous
/// one, the circles along the segment (see ToolCentreWalk and CircleCulling)
/// and a circle at the tool centre. The circles at the tool centres themselves
/// are always handed over, on the device or not, because the next line starts
/// where they leave the current position. Coordinates beyond the float range
/// are handed over as the largest float of their sign. Reads the job only.
void drawPath(const JobState& job, DrawingSurface& surface,
              CircleCulling culling = CircleCulling::Visible);

}  // namespace vantrel
