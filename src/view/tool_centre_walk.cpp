// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/tool_centre_walk.h"

#include <cfloat>
#include <cmath>

namespace vantrel {
namespace {

// The finest step, as a fraction of the segment length, that the walk keeps: a
// step count up to 2^61 leaves room to add two counts in 64 bits.
constexpr double kMaxSteps = 2305843009213693952.0;  // 2^61

}  // namespace

float surfaceFloat(double v) {
  // A double beyond the float range would become infinite, which has no pixel
  // and no direction.
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(v);
}

double segmentLength(double dx, double dy) {
  const double length = std::sqrt(dx * dx + dy * dy);
  if (std::isfinite(length) && (length > 0 || (dx == 0 && dy == 0))) return length;
  return std::hypot(dx, dy);
}

ToolCentreWalk::ToolCentreWalk(double fromX, double fromY, double toX, double toY,
                               float toolDiameter)
    : fromX_(fromX),
      fromY_(fromY),
      length_(segmentLength(toX - fromX, toY - fromY)),
      step_(toolDiameter / 3.0F) {
  if (!(step_ > 0) || !std::isfinite(step_) || !(length_ > 0) || !std::isfinite(length_)) {
    return;
  }
  unitX_ = (toX - fromX) / length_;
  unitY_ = (toY - fromY) / length_;
  if (!(length_ / step_ < kMaxSteps)) step_ = length_ / kMaxSteps;
  auto last = static_cast<std::int64_t>(std::floor(length_ / step_));
  while (last > 0 && static_cast<double>(last) * step_ > length_) --last;
  while (static_cast<double>(last + 1) * step_ <= length_) ++last;
  lastStep_ = last;
}

DrawingPoint ToolCentreWalk::centre(std::int64_t k) const {
  const double t = static_cast<double>(k) * step_;
  return {surfaceFloat(fromX_ + unitX_ * t), surfaceFloat(fromY_ + unitY_ * t)};
}

}  // namespace vantrel
