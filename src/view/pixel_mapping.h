// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/drawing_surface.h"

namespace vantrel {

/// A point in drawing units, as the drawing operations take it.
struct DrawingPoint {
  float x = 0, y = 0;
};

/// A device pixel: column x from the left edge, row y from the top edge.
struct DevicePixel {
  std::int32_t x = 0, y = 0;
  friend bool operator==(DevicePixel, DevicePixel) = default;
};

/// How drawing units land on device pixels: each axis of the coordinate window
/// mapped linearly on its own onto the device, the window's left edge onto the
/// centre of column 0 and its top edge onto the centre of row 0. This is the one
/// mapping used both to draw and to decide which circles can be seen, so that
/// the two never disagree about a pixel.
class PixelMapping {
 public:
  /// Pixel coordinates are held to +-kFarPixel: far enough that nothing drawn
  /// there reaches the device, small enough that the integer arithmetic of lines
  /// and circles cannot overflow.
  static constexpr std::int32_t kFarPixel = 1 << 28;
  /// Circles with a larger pixel radius are not drawn: more than twenty plot
  /// widths across, they would cross the plot as nearly straight arcs, and
  /// leaving them out keeps every redraw's work bounded.
  static constexpr std::int32_t kMaxPixelRadius = 1 << 14;

  /// The mapping of `window` onto a device of `deviceWidth` x `deviceHeight` pixels.
  PixelMapping(CoordinateWindow window, int deviceWidth, int deviceHeight)
      : window_(window),
        deviceWidth_(deviceWidth),
        deviceHeight_(deviceHeight),
        scaleX_(deviceWidth / static_cast<double>(window.width)),
        scaleY_(deviceHeight / static_cast<double>(window.height)) {}

  /// The mapping of `window` onto the 785 x 513 pixels of the plot area.
  static PixelMapping forPlot(CoordinateWindow window) {
    return PixelMapping(window, kPlotPixelWidth, kPlotPixelHeight);
  }

  /// The window mapped.
  const CoordinateWindow& window() const { return window_; }
  /// The device's width in pixels.
  int deviceWidth() const { return deviceWidth_; }
  /// The device's height in pixels.
  int deviceHeight() const { return deviceHeight_; }
  /// Device pixels per drawing unit along the horizontal axis; not finite for a
  /// window of zero or non-finite width.
  double scaleX() const { return scaleX_; }
  /// Device pixels per drawing unit along the vertical axis, negative when y
  /// grows upwards; not finite for a window of zero or non-finite height.
  double scaleY() const { return scaleY_; }

  /// The continuous device column of drawing coordinate x; pixel centres lie at
  /// whole numbers. Monotonic in x.
  double deviceX(double x) const { return (x - window_.left) * scaleX_; }
  /// The continuous device row of drawing coordinate y; pixel centres lie at
  /// whole numbers. Monotonic in y.
  double deviceY(double y) const { return (y - window_.top) * scaleY_; }

  /// A continuous device coordinate rounded to its pixel, halves upwards, held to
  /// +-kFarPixel; not-a-number lands at kFarPixel, off the device. Monotonic.
  static std::int32_t roundToPixel(double v) {
    if (!(v > -kFarPixel && v < kFarPixel)) return v <= -kFarPixel ? -kFarPixel : kFarPixel;
    // floor(v + 0.5) by truncation, corrected below zero.
    const double shifted = v + 0.5;
    const auto truncated = static_cast<std::int32_t>(shifted);
    return truncated - (shifted < truncated ? 1 : 0);
  }

  /// The pixel on which the point (x, y) in drawing units lands.
  DevicePixel toPixel(float x, float y) const {
    return {roundToPixel(deviceX(x)), roundToPixel(deviceY(y))};
  }

  /// A circle's radius in pixels, measured along the horizontal axis.
  std::int32_t pixelRadius(float radius) const { return roundToPixel(radius * std::fabs(scaleX_)); }

  /// Whether a circle of pixel radius `radius` about `centre` can put a pixel on
  /// the device: a radius from 0 to kMaxPixelRadius and a bounding square that
  /// meets the device. False means the circle draws nothing.
  bool circleMayShow(DevicePixel centre, std::int32_t radius) const {
    return radius >= 0 && radius <= kMaxPixelRadius && centre.x + radius >= 0 &&
           centre.x - radius < deviceWidth_ && centre.y + radius >= 0 &&
           centre.y - radius < deviceHeight_;
  }

  /// The drawing units of the device position (px, py): for whole numbers the
  /// point that lands on the centre of that pixel.
  DrawingPoint toDrawing(double px, double py) const {
    return {static_cast<float>(window_.left + px / scaleX_),
            static_cast<float>(window_.top + py / scaleY_)};
  }

 private:
  CoordinateWindow window_;
  int deviceWidth_;
  int deviceHeight_;
  double scaleX_;
  double scaleY_;
};

}  // namespace vantrel
