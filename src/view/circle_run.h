// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "view/pixel_mapping.h"

namespace vantrel {

/// Circles of one radius whose centres land on consecutive device pixels along
/// one axis, as the culled path drawing hands them over: circle i, for i from 0
/// to count() - 1, is centred at centre(i), which lands on pixel(i) by the
/// plot's PixelMapping. For more than one circle one of stepX() and stepY() is
/// 0 and the other +1 or -1; a single circle may have both 0.
class CircleRun {
 public:
  /// A run of `count` circles from pixel `first`, each the next pixel by (stepX, stepY).
  CircleRun(DevicePixel first, std::int32_t stepX, std::int32_t stepY, std::int32_t count)
      : first_(first), stepX_(stepX), stepY_(stepY), count_(count) {}
  CircleRun(const CircleRun&) = delete;
  CircleRun& operator=(const CircleRun&) = delete;

  /// How many circles the run holds.
  std::int32_t count() const { return count_; }
  /// The column step from one circle's pixel to the next.
  std::int32_t stepX() const { return stepX_; }
  /// The row step from one circle's pixel to the next.
  std::int32_t stepY() const { return stepY_; }
  /// The pixel on which the centre of circle i lands.
  DevicePixel pixel(std::int32_t i) const { return {first_.x + stepX_ * i, first_.y + stepY_ * i}; }
  /// The centre of circle i in drawing units.
  virtual DrawingPoint centre(std::int32_t i) const = 0;

 protected:
  ~CircleRun() = default;

 private:
  DevicePixel first_;
  std::int32_t stepX_, stepY_;
  std::int32_t count_;
};

}  // namespace vantrel
