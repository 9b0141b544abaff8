// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <bitset>
#include <cassert>
#include <cstdint>
#include <optional>
#include <vector>

#include "job/contour.h"
#include "job/machining_settings.h"

namespace vantrel {

/// Slots of every point column: indexes 0 to 200. Slot 0 never holds a point.
inline constexpr int kPointSlots = 201;
/// The most points a job holds (slots 1 to 200).
inline constexpr int kMaxPoints = 200;

/// Truth values are stored as 16-bit integers: -1 for true, 0 for false.
inline constexpr std::int16_t kTrue = -1;
inline constexpr std::int16_t kFalse = 0;

/// Offset sides, used as a signed factor by the offset computation.
inline constexpr std::int16_t kOffsetLeft = -1;
inline constexpr std::int16_t kOffsetRight = 1;

/// One column of the point table: 201 doubles, each either written or still empty.
/// An empty slot reads as 0; only `written` tells it from a stored 0.
class PointColumn {
 public:
  /// The value of slot `i` (0 to 200), 0 when the slot was never written.
  double operator[](int i) const {
    assert(i >= 0 && i < kPointSlots);
    return values_[static_cast<std::size_t>(i)];
  }
  /// Stores `value` in slot `i` (1 to 200; slot 0 is never written).
  void set(int i, double value) {
    assert(i >= 1 && i < kPointSlots);
    values_[static_cast<std::size_t>(i)] = value;
    written_.set(static_cast<std::size_t>(i));
  }
  /// Whether slot `i` has been written since start-up.
  bool written(int i) const {
    assert(i >= 0 && i < kPointSlots);
    return written_.test(static_cast<std::size_t>(i));
  }

 private:
  std::array<double, kPointSlots> values_{};
  std::bitset<kPointSlots> written_;
};

/// The six parallel point columns. Points occupy slots 1 to `pointCount`; nothing
/// clears the columns, so slots above `pointCount` keep older values.
struct PointTable {
  PointColumn cornerX, cornerY;  ///< corners of the entered path, drawing units
  PointColumn offsetX, offsetY;  ///< vector from the corner to the tool centre
  PointColumn cutterX, cutterY;  ///< tool centre for that corner
};

/// The one milling job held for the whole run. Drawing units are inches when
/// `metric` is false (0) and millimetres when it is true (-1).
struct JobState {
  PointTable points;
  std::int16_t pointCount = 0;  ///< 0 to 200
  float toolDiameter = 0;       ///< drawing units
  float toolRadius = 0;         ///< the only tool size the offsets use; normally diameter / 2
  float spindleSpeed = 0;       ///< revolutions per minute
  float feedRate = 0;           ///< horizontal feed
  /// The Z settings, the corner style and the lead; a fresh job holds their defaults.
  MachiningSettings machining;
  std::int16_t offsetSide = 0;   ///< -1 offset left, 1 offset right (seen along the travel)
  std::int16_t metric = kFalse;  ///< -1 millimetres, 0 inches
  /// The contours of a whole part (a drawing's outline, holes and slots), in the
  /// order they were read. A job either holds contours, and then no corners
  /// (`pointCount` 0), or is a typed path of corners and holds none.
  std::vector<Contour> contours;
  /// The operator's cut of each contour, by its place in `contours`, where one
  /// was chosen; the nesting gives the others. It may be shorter than `contours`.
  std::vector<std::optional<ContourCut>> contourCuts;

  bool isMetric() const { return metric != 0; }
  /// Whether the job is a part of contours rather than a typed path.
  bool hasContours() const { return !contours.empty(); }
};

/// Gives a fresh job its start-up defaults: offset left, diameter 0.5, feed 15,
/// speed 1200, inches, the radius as half the diameter, and the machining
/// settings' defaults (cutting depth 0.2 in one pass at clearance 0.2 with plunges
/// at the feed, sharp corners and no lead). Every other field keeps its start
/// value (zero or empty).
void applyStartUpDefaults(JobState& job);

/// Sets the tool's diameter and with it the radius the offsets use.
void setToolDiameter(JobState& job, float diameter);

/// Sets the radius to half the diameter, in single precision: the one rule between
/// the two. Only a points file stores a radius of its own, which stands until the
/// tool dialog is next loaded or activated.
void matchRadiusToDiameter(JobState& job);

}  // namespace vantrel
