// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace vantrel {

/// A colour as 0x00BBGGRR: red in the lowest byte, then green, then blue.
using Colour = std::uint32_t;

inline constexpr Colour kBlack = 0x00000000;
inline constexpr Colour kWhite = 0x00FFFFFF;
inline constexpr Colour kYellow = 0x0000FFFF;
inline constexpr Colour kGreen = 0x0000FF00;

/// The plot area is 11775 x 7695 twips, which is 785 x 513 device pixels at 15
/// twips per pixel.
inline constexpr int kPlotPixelWidth = 785;
inline constexpr int kPlotPixelHeight = 513;

/// The coordinate window as the plot area keeps it: left = x1, top = y1,
/// width = x2 - x1, height = y2 - y1 (negative when y grows upwards).
struct CoordinateWindow {
  float left = 0, top = 0, width = 0, height = 0;
};

/// The window a plot area keeps for the corners (x1, y1) top-left and (x2, y2)
/// bottom-right: each value computed in double precision, then rounded to float.
inline CoordinateWindow windowFromCorners(double x1, double y1, double x2, double y2) {
  return {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1),
          static_cast<float>(y2 - y1)};
}

/// The plot area as the Path view draws on it, in drawing units. Each axis of the
/// window is mapped linearly on its own onto the device pixels. A dot, a line and
/// a circle each move the current position (a circle to its centre).
class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;
  /// Sets the window by its top-left (x1, y1) and bottom-right (x2, y2) corners.
  virtual void setWindow(double x1, double y1, double x2, double y2) = 0;
  /// The window as last set.
  virtual CoordinateWindow window() const = 0;
  /// Fills the whole area with black.
  virtual void clear() = 0;
  /// The colour of lines and circles from now on.
  virtual void setForeColour(Colour colour) = 0;
  /// The fill colour the plot area keeps; circles are outlines, so it shows in
  /// nothing the Path view draws.
  virtual void setFillColour(Colour colour) = 0;
  /// A one-pixel dot in `colour`.
  virtual void dot(float x, float y, Colour colour) = 0;
  /// A line from the current position to (x, y) in the foreground colour.
  virtual void lineTo(float x, float y) = 0;
  /// A circle outline in the foreground colour; the radius is measured along the
  /// horizontal axis and the circle is round on the device.
  virtual void circle(float x, float y, float radius) = 0;
};

}  // namespace vantrel
