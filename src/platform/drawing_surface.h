#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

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

  PixelMapping(CoordinateWindow window, int deviceWidth, int deviceHeight)
      : window_(window),
        deviceWidth_(deviceWidth),
        deviceHeight_(deviceHeight),
        scaleX_(deviceWidth / static_cast<double>(window.width)),
        scaleY_(deviceHeight / static_cast<double>(window.height)) {}

  const CoordinateWindow& window() const { return window_; }
  int deviceWidth() const { return deviceWidth_; }
  int deviceHeight() const { return deviceHeight_; }
  /// Device pixels per drawing unit along each axis (negative for y when y grows
  /// upwards); not finite for a window of zero or non-finite size.
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }

  /// The continuous device coordinates of drawing coordinates x and y; pixel
  /// centres lie at whole numbers. Both are monotonic in their argument.
  double deviceX(double x) const { return (x - window_.left) * scaleX_; }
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

/// A circle centre as the path drawing hands it over: in drawing units, and the
/// pixel on which it lands by the surface's mapping().
struct PlacedCentre {
  DrawingPoint centre;
  DevicePixel pixel;
};

/// Circles whose centres land on consecutive device pixels along one axis, as
/// the path drawing hands over a stretch of a segment where each pixel takes
/// several steps: circle i, for i from 0 to count() - 1, is centred at centre(i),
/// which lands on pixel(i) by the surface's mapping(). One of stepX() and
/// stepY() is 0, the other +1 or -1.
class CircleRun {
 public:
  CircleRun(DevicePixel first, std::int32_t stepX, std::int32_t stepY, std::int32_t count)
      : first_(first), stepX_(stepX), stepY_(stepY), count_(count) {}
  CircleRun(const CircleRun&) = delete;
  CircleRun& operator=(const CircleRun&) = delete;

  std::int32_t count() const { return count_; }
  std::int32_t stepX() const { return stepX_; }
  std::int32_t stepY() const { return stepY_; }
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

/// The plot area as the Path view draws on it, in drawing units. Each axis of the
/// window is mapped linearly on its own onto the device pixels. A dot, a line and
/// a circle each move the current position (a circle to its centre).
class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;
  /// Sets the window by its top-left (x1, y1) and bottom-right (x2, y2) corners.
  virtual void setWindow(double x1, double y1, double x2, double y2) = 0;
  virtual CoordinateWindow window() const = 0;
  /// How the current window lands on the device pixels. The default is the
  /// 785 x 513 pixel plot area; a surface with another device overrides it.
  virtual PixelMapping mapping() const {
    return PixelMapping(window(), kPlotPixelWidth, kPlotPixelHeight);
  }
  /// Fills the whole area with black.
  virtual void clear() = 0;
  virtual void setForeColour(Colour colour) = 0;
  virtual void setFillColour(Colour colour) = 0;
  /// A one-pixel dot in `colour`.
  virtual void dot(float x, float y, Colour colour) = 0;
  /// A line from the current position to (x, y) in the foreground colour.
  virtual void lineTo(float x, float y) = 0;
  /// A circle outline in the foreground colour; the radius is measured along the
  /// horizontal axis and the circle is round on the device.
  virtual void circle(float x, float y, float radius) = 0;
  /// Circles of one radius about each of `centres` in order: the same as calling
  /// circle() for each centre, which is what the default does. Each `pixel` is
  /// mapping().toPixel() of its centre, so a surface that draws by pixels may use
  /// it instead of mapping the centre again.
  virtual void circles(std::span<const PlacedCentre> centres, float radius) {
    for (const PlacedCentre& c : centres) circle(c.centre.x, c.centre.y, radius);
  }
  /// The circles of `run` in order, all of radius `radius`: the same as
  /// circles() with each centre and its pixel, which is what the default does, a
  /// batch at a time. A surface that draws by pixels may draw the whole run from
  /// its pixels, asking only for the centre of the last circle, where the
  /// current position ends.
  virtual void circleRun(const CircleRun& run, float radius) {
    std::array<PlacedCentre, 64> batch;
    for (std::int32_t i = 0; i < run.count();) {
      const std::int32_t n = std::min<std::int32_t>(run.count() - i, batch.size());
      for (std::int32_t j = 0; j < n; ++j, ++i) batch[j] = {run.centre(i), run.pixel(i)};
      circles({batch.data(), static_cast<std::size_t>(n)}, radius);
    }
  }
};

}  // namespace vantrel
