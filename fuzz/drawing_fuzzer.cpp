// SPDX-License-Identifier: GPL-3.0-or-later
// The Path view on any job and any sequence of zoom commands and plot clicks:
// every redraw ends, hands the surface only finite coordinates and a window of
// finite, non-zero size, and stays within its bound of drawing calls: the grid,
// the entered path, and per tool-centre segment one line, one end circle and at
// most one circle per device pixel the segment's circles can reach. The same
// commands draw into the raster picture, where every pixel written must lie in
// the buffer (the address sanitizer watches it).
//
// The calls are checked as they come by a surface that keeps the window as the
// recording surface does but stores nothing: a tool radius far above half the
// diameter (a points file can hold one) puts millions of circles into one
// redraw, and those are exactly the inputs worth checking. Such redraws are not
// repeated into the raster picture, which would only make the run slow.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "geometry/cutter_offset.h"
#include "input/point_parser.h"
#include "support/output_checks.h"
#include "view/path_drawing.h"
#include "view/pixel_mapping.h"
#include "view/raster_surface.h"
#include "view/view_window.h"

namespace vantrel::fuzzing {
namespace {

// Commands taken from the input, one byte each; a click takes two more bytes
// for its pixel, as the plot area reports mouse positions on the picture.
enum Command : std::uint8_t {
  ZoomIn,
  ZoomOut,
  Reset,
  LeftClick,
  RightClick,
  MiddleClick,
  Focus,
  kCommands
};

// At most this many commands per input, so that a single input stays quick.
constexpr std::size_t kMostCommands = 12;
// Redraws whose circles would put more pixels than this into the raster picture
// (calls times the pixel radius, the radius counted up to the device's width
// and height, beyond which a circle is clipped) are checked on the checking
// surface only.
constexpr std::int64_t kMostRasterWork = 2000000;

/// A surface that checks every call as it comes and counts them.
class CheckingSurface : public DrawingSurface {
 public:
  void setWindow(double x1, double y1, double x2, double y2) override {
    window_ = windowFromCorners(x1, y1, x2, y2);
    take(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2));
  }
  CoordinateWindow window() const override { return window_; }
  void clear() override { take(true); }
  void setForeColour(Colour) override { take(true); }
  void setFillColour(Colour) override { take(true); }
  void dot(float x, float y, Colour) override { take(std::isfinite(x) && std::isfinite(y)); }
  void lineTo(float x, float y) override { take(std::isfinite(x) && std::isfinite(y)); }
  void circle(float x, float y, float radius) override {
    take(std::isfinite(x) && std::isfinite(y) && std::isfinite(radius));
  }

  /// Starts counting afresh for the next redraw.
  void forget() {
    calls_ = 0;
    notFinite_ = 0;
  }
  std::int64_t calls() const { return calls_; }
  std::int64_t notFinite() const { return notFinite_; }

 private:
  void take(bool finite) {
    ++calls_;
    if (!finite) ++notFinite_;
  }
  CoordinateWindow window_;
  std::int64_t calls_ = 0;
  std::int64_t notFinite_ = 0;
};

std::string callsFault(const JobState& job, const CheckingSurface& surface) {
  const CoordinateWindow w = surface.window();
  if (!std::isfinite(w.left) || !std::isfinite(w.top) || !std::isfinite(w.width) ||
      !std::isfinite(w.height) || w.width == 0 || w.height == 0) {
    return "the window is not of finite, non-zero size";
  }
  const PixelMapping mapping = PixelMapping::forPlot(surface.window());
  std::int64_t radius = mapping.pixelRadius(job.toolRadius);
  std::int64_t perSegment = 2;
  if (radius >= 0 && radius <= PixelMapping::kMaxPixelRadius) {
    perSegment += mapping.deviceWidth() + mapping.deviceHeight() + 4 * radius + 1;
  }
  const std::int64_t grid = job.isMetric() ? 140 : 96;
  const std::int64_t points = job.pointCount;
  // Window, clear, yellow, grid, entered path, green twice, first circle and dot.
  const std::int64_t bound =
      3 + grid + points + 2 + 2 + (points > 1 ? (points - 1) * perSegment : 0);
  if (surface.calls() > bound) {
    return std::to_string(surface.calls()) + " drawing calls, more than the bound " +
           std::to_string(bound);
  }
  if (surface.notFinite() > 0) return "a drawing call with a coordinate that is not finite";
  return {};
}

}  // namespace
}  // namespace vantrel::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  using namespace vantrel::fuzzing;
  const FuzzInput input = splitInput({reinterpret_cast<const char*>(data), size});
  // One job per surface: each redraw changes the zoom state of its own job.
  JobState recorded, rastered;
  applySettings(input.settings, recorded);
  applySettings(input.settings, rastered);
  recorded.zoomFactor = rastered.zoomFactor = 1;
  // The earlier text, if any, then the entry text, as the Path command
  // recalculates it; every later command would recalculate the same corners.
  for (JobState* job : {&recorded, &rastered}) {
    if (!input.earlierText.empty()) {
      parseEntryText(input.earlierText, *job);
      computeOffsets(*job);
    }
    parseEntryText(input.entryText, *job);
    computeOffsets(*job);
  }
  CheckingSurface recording;
  RasterSurface raster;
  // The raster job follows the checked one command by command until a redraw
  // too large for it is skipped; from then on their zoom states would differ.
  bool rasterInStep = true;

  // One command on one job and surface; a click lands on pixel (px, py), which
  // each surface reports in its own window's drawing units.
  auto run = [&](Command command, JobState& job, DrawingSurface& surface, int px, int py) {
    if (command == LeftClick || command == RightClick || command == MiddleClick) {
      const PlotButton button = command == LeftClick    ? PlotButton::Left
                                : command == RightClick ? PlotButton::Right
                                                        : PlotButton::Other;
      const DrawingPoint at = PixelMapping::forPlot(surface.window()).toDrawing(px, py);
      plotMouseDown(job, surface, button, at.x, at.y);
    } else if (command == ZoomIn) {
      zoomIn(job, surface);
    } else if (command == ZoomOut) {
      zoomOut(job, surface);
    } else if (command == Reset) {
      zoomReset(job, surface);
    } else {
      plotFocusGained(job, surface);
    }
  };
  auto both = [&](Command command, int px, int py) {
    recording.forget();
    run(command, recorded, recording, px, py);
    require(callsFault(recorded, recording), "redraw");
    if (recorded.zoomFactor != 1 && recorded.zoomFactor != 2 && recorded.zoomFactor != 4 &&
        recorded.zoomFactor != 8) {
      require("the zoom factor left 1, 2, 4 and 8", "zoom");
    }
    std::int64_t radius =
        PixelMapping::forPlot(recording.window()).pixelRadius(recorded.toolRadius);
    radius = std::clamp<std::int64_t>(radius, 1, kPlotPixelWidth + kPlotPixelHeight);
    if (rasterInStep && recording.calls() * radius > kMostRasterWork) rasterInStep = false;
    if (rasterInStep) run(command, rastered, raster, px, py);
  };

  // The Path command: 1X, then the commands of the input.
  both(Reset, 0, 0);
  std::string_view commands = input.rest;
  for (std::size_t n = 0; n < kMostCommands && !commands.empty(); ++n) {
    const auto command =
        static_cast<Command>(static_cast<std::uint8_t>(commands.front()) % kCommands);
    commands.remove_prefix(1);
    int px = 0, py = 0;
    if (command == LeftClick || command == RightClick || command == MiddleClick) {
      if (commands.size() < 2) break;
      px = static_cast<std::uint8_t>(commands[0]) * (kPlotPixelWidth - 1) / 255;
      py = static_cast<std::uint8_t>(commands[1]) * (kPlotPixelHeight - 1) / 255;
      commands.remove_prefix(2);
    }
    both(command, px, py);
  }
  require(testing::jobFault(recorded), "job after the redraws");
  return 0;
}
