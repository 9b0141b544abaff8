// SPDX-License-Identifier: GPL-3.0-or-later
// The Path view on any job and any sequence of zoom commands and plot clicks:
// every redraw ends, hands the surface only finite coordinates and a window of
// finite, non-zero size, and stays within its bound of drawing calls: the grid,
// the entered path, and per tool-centre segment one line, one end circle and at
// most one circle per device pixel the segment's circles can reach. Where the
// job cuts a shaped path, the leads count as such segments (the lead-in with
// the circle at its plunge point) and each arc of a round corner takes the
// chords its tolerance asks for, its end circle and the circles of up to three
// quarter turns, each bounded as a segment's. The same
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
#include "geometry/tool_path.h"
#include "input/point_parser.h"
#include "support/output_checks.h"
#include "view/arc_walk.h"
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

// The calls one straight stretch of the tool-centre path takes: its line, the
// circle at its end and, where a circle of pixel radius `radius` can show at
// all, one circle per device pixel its centres land on within reach of the
// device. Along a straight stretch each pixel coordinate of the centres moves
// one way only, so they pass at most the W + 2r columns and H + 2r rows from
// which such a circle still reaches the device.
std::int64_t straightCalls(const PixelMapping& mapping, std::int64_t radius) {
  std::int64_t calls = 2;
  if (radius >= 0 && radius <= PixelMapping::kMaxPixelRadius) {
    calls += mapping.deviceWidth() + mapping.deviceHeight() + 4 * radius + 1;
  }
  return calls;
}

// The chords an arc from `from` is drawn with: the fewest that keep within a
// quarter of the window's finer pixel of the arc, the tolerance no finer than a
// millionth of the radius (a chord of angle t stands radius (1 - cos(t / 2))
// from the arc at its middle), and never more than kMostArcChords. An arc
// within the tolerance of any chord across it takes one chord, or two for a
// half circle, which is drawn through its middle; so does one whose radius or
// sweep is not a finite number, in place of one.
std::int64_t arcChords(const PixelMapping& mapping, PathPoint from, const ToolMove& arc) {
  const double radius = std::hypot(from.x - arc.centre.x, from.y - arc.centre.y);
  const double pixel = std::min(1 / std::fabs(mapping.scaleX()), 1 / std::fabs(mapping.scaleY()));
  double tolerance = std::max(pixel / 4, radius * 1e-6);
  if (!(tolerance > 0 && std::isfinite(tolerance))) tolerance = radius;
  const double widest = 2 * std::acos(std::max(-1.0, 1 - tolerance / radius));
  const double needed = std::ceil(arcSweep(from, arc) / widest);
  const auto most = static_cast<std::int64_t>(kMostArcChords);
  if (needed >= static_cast<double>(most)) return most;
  return needed > 2 ? static_cast<std::int64_t>(needed) : 2;
}

// The calls one arc of the tool-centre path takes: its chords, the circle at
// its end and the circles along it. An arc sweeps at most a half circle, so it
// crosses at most three quarter turns; within each quarter both pixel
// coordinates of its centres move one way only, which gives each quarter at
// most as many circles as a straight stretch, and the whole arc at most one per
// step.
std::int64_t arcCalls(const JobState& job, const PixelMapping& mapping, std::int64_t radius,
                      PathPoint from, const ToolMove& arc) {
  std::int64_t circles = 0;
  if (radius >= 0 && radius <= PixelMapping::kMaxPixelRadius) {
    const ToolArcWalk walk(from, arc, job.toolDiameter);
    circles = std::min(walk.lastStep() + 1, 4 * (straightCalls(mapping, radius) - 2));
  }
  return arcChords(mapping, from, arc) + 1 + circles;
}

// The calls of the shaped tool-centre path (round corners or a lead) beside the
// circle and dot at its start: with a lead-in, the circle at the plunge point
// and the lead line with its circles to the start (the circle at its end is
// the start's), then each move of the path, and the lead-out's stretch.
std::int64_t shapedPathCalls(const JobState& job, const PixelMapping& mapping,
                             std::int64_t radius) {
  const ToolPath path = toolPath(job);
  const std::int64_t straight = straightCalls(mapping, radius);
  std::int64_t calls = 0;
  if (path.leadIn) calls += straight;
  PathPoint at = path.start;
  for (const ToolMove& move : path.moves) {
    calls += move.kind == MoveKind::Line ? straight : arcCalls(job, mapping, radius, at, move);
    at = move.to;
  }
  if (path.leadOut) calls += straight;
  return calls;
}

std::string callsFault(const JobState& job, const CheckingSurface& surface) {
  const CoordinateWindow w = surface.window();
  if (!std::isfinite(w.left) || !std::isfinite(w.top) || !std::isfinite(w.width) ||
      !std::isfinite(w.height) || w.width == 0 || w.height == 0) {
    return "the window is not of finite, non-zero size";
  }
  const PixelMapping mapping = PixelMapping::forPlot(surface.window());
  const std::int64_t radius = mapping.pixelRadius(job.toolRadius);
  const std::int64_t grid = job.isMetric() ? 140 : 96;
  const std::int64_t points = job.pointCount;
  // The tool centres joined by lines, or the shaped path where the job cuts one.
  const std::int64_t cutterPath =
      points >= 1 && hasShapedPath(job)
          ? shapedPathCalls(job, mapping, radius)
          : (points > 1 ? (points - 1) * straightCalls(mapping, radius) : 0);
  // Window, clear, yellow, grid, entered path, green twice, first circle and dot.
  const std::int64_t bound = 3 + grid + points + 2 + 2 + cutterPath;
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
  // One job, which the redraws only read, and one zoom state per surface: each
  // redraw changes the zoom state of its own surface.
  JobState job;
  applySettings(input.settings, job);
  ViewState recorded, rastered;
  recorded.zoomFactor = rastered.zoomFactor = 1;
  // The earlier text, if any, then the entry text, as the Path command
  // recalculates it; every later command would recalculate the same corners.
  if (!input.earlierText.empty()) {
    parseEntryText(input.earlierText, job);
    computeOffsets(job);
  }
  parseEntryText(input.entryText, job);
  computeOffsets(job);
  CheckingSurface recording;
  RasterSurface raster;
  // The raster job follows the checked one command by command until a redraw
  // too large for it is skipped; from then on their zoom states would differ.
  bool rasterInStep = true;

  // One command on one zoom state and surface; a click lands on pixel (px, py),
  // which each surface reports in its own window's drawing units.
  auto run = [&](Command command, ViewState& view, DrawingSurface& surface, int px, int py) {
    if (command == LeftClick || command == RightClick || command == MiddleClick) {
      const PlotButton button = command == LeftClick    ? PlotButton::Left
                                : command == RightClick ? PlotButton::Right
                                                        : PlotButton::Other;
      const DrawingPoint at = PixelMapping::forPlot(surface.window()).toDrawing(px, py);
      plotMouseDown(job, view, surface, button, at.x, at.y);
    } else if (command == ZoomIn) {
      zoomIn(job, view, surface);
    } else if (command == ZoomOut) {
      zoomOut(job, view, surface);
    } else if (command == Reset) {
      zoomReset(job, view, surface);
    } else {
      plotFocusGained(job, view, surface);
    }
  };
  auto both = [&](Command command, int px, int py) {
    recording.forget();
    run(command, recorded, recording, px, py);
    require(callsFault(job, recording), "redraw");
    if (recorded.zoomFactor != 1 && recorded.zoomFactor != 2 && recorded.zoomFactor != 4 &&
        recorded.zoomFactor != 8) {
      require("the zoom factor left 1, 2, 4 and 8", "zoom");
    }
    std::int64_t radius = PixelMapping::forPlot(recording.window()).pixelRadius(job.toolRadius);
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
  require(testing::jobFault(job), "job after the redraws");
  return 0;
}
