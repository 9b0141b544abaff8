// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "platform/drawing_surface.h"
#include "view/circle_run.h"
#include "view/pixel_mapping.h"

namespace vantrel {

/// The plot area drawn into memory: 785 x 513 pixels of 32 bits, aliased and one
/// pixel wide. Dots, line ends and circle centres are rounded to whole pixels by
/// the plot's PixelMapping before anything is drawn, so the same call always
/// gives the same pixels. Lines are Bresenham lines between the rounded ends,
/// circles are midpoint circles of the rounded pixel radius; everything is
/// clipped to the buffer without visiting pixels outside it.
class RasterSurface final : public DrawingSurface {
 public:
  /// A black picture with the window (0, 0) to (1, 1).
  RasterSurface();

  void setWindow(double x1, double y1, double x2, double y2) override;
  CoordinateWindow window() const override { return window_; }
  /// How the current window lands on the buffer's pixels:
  /// PixelMapping::forPlot() of the window.
  const PixelMapping& mapping() const { return mapping_; }
  void clear() override;
  void setForeColour(Colour colour) override { foreground_ = toRgb32(colour); }
  /// Circles are outlines only (the fill is transparent), so the fill colour shows
  /// nowhere.
  void setFillColour(Colour) override {}
  void dot(float x, float y, Colour colour) override;
  void lineTo(float x, float y) override;
  void circle(float x, float y, float radius) override;
  /// The circles of `run`, all of radius `radius`, as circle() of each centre in
  /// order would draw them, the current position left on the last centre; for the
  /// culled path drawing. Each circle is drawn about its pixel without mapping
  /// the centre again, and circles of pixel radius 0 as one stretch of a row or
  /// a column; only the last centre is asked for.
  void drawCircleRun(const CircleRun& run, float radius);

  /// The first pixel of the top row. Rows follow from top to bottom, each
  /// `width()` pixels from left to right and `bytesPerLine()` bytes long. Each
  /// pixel is one uint32 0xFFRRGGBB (alpha always 0xFF), the layout of
  /// QImage::Format_RGB32, so a QImage can wrap the buffer without a copy.
  /// Valid for the surface's lifetime.
  const std::uint32_t* pixels() const { return pixels_.data(); }
  int width() const { return kPlotPixelWidth; }
  int height() const { return kPlotPixelHeight; }
  int bytesPerLine() const { return kPlotPixelWidth * 4; }
  /// The pixel at column `px`, row `py` as 0xFFRRGGBB; both must lie on the device.
  std::uint32_t pixel(int px, int py) const;

  /// The drawing units of a mouse position given in device pixels from the top-left
  /// corner of the picture, for the plot area's mouse events: a whole pixel maps to
  /// the point that lands on that pixel's centre.
  DrawingPoint toDrawing(double px, double py) const { return mapping_.toDrawing(px, py); }

  /// A 0x00BBGGRR colour as the buffer holds it: 0xFFRRGGBB.
  static std::uint32_t toRgb32(Colour colour);

 private:
  void plot(std::int32_t px, std::int32_t py, std::uint32_t rgb);
  void drawLine(double x0, double y0, double x1, double y1);
  void drawCircle(DevicePixel centre, std::int32_t radius);
  void drawClippedCircle(DevicePixel centre, std::int32_t radius);

  CoordinateWindow window_;
  PixelMapping mapping_;
  std::vector<std::uint32_t> pixels_;
  std::uint32_t foreground_;
  DrawingPoint current_;
};

}  // namespace vantrel
