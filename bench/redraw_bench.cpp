// SPDX-License-Identifier: GPL-3.0-or-later
// A whole redraw of the Path view (recalculation, window, picture) into the
// 785 x 513 raster, for an ordinary job and for engraving jobs whose tool steps
// are far finer than a pixel; beside them the engraving job drawn the
// straightforward way, one QPainter ellipse for every circle. Then a part of
// 5,000 segments, half of them arcs, at Fit, beside its contours and tool paths
// drawn as lines alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "commands/recalculation.h"
#include "geometry/job_tool_path.h"
#include "job/job_state.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"
#include "view/path_drawing.h"
#include "view/pixel_mapping.h"
#include "view/raster_surface.h"
#include "view/view_window.h"

#ifdef VANTREL_HAVE_QT_GUI
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>
#endif

namespace {

constexpr int kEngravingCorners = 200;

/// 200 corners zig-zagging across the millimetre window at 1X: from x = 0 to
/// x = 110 and back, each corner 0.3 mm above the one before.
std::string engravingEntry() {
  std::string text;
  for (int k = 0; k < kEngravingCorners; ++k) {
    text += (k % 2 == 0 ? "0," : "110,") + std::to_string(0.3 * k) + "\r\n";
  }
  return text;
}

vantrel::JobState jobAt1X(bool metric, float diameter) {
  vantrel::JobState job;
  vantrel::applyStartUpDefaults(job);
  job.metric = metric ? vantrel::kTrue : vantrel::kFalse;
  job.toolDiameter = diameter;
  job.toolRadius = diameter / 2;
  return job;
}

/// The Path view at 1X, as the window's load step leaves it.
vantrel::ViewState viewAt1X() {
  vantrel::ViewState view;
  view.zoomFactor = 1;
  return view;
}

/// The circles a redraw hands to the surface, reported beside the time.
class CircleCounter final : public vantrel::DrawingSurface {
 public:
  void setWindow(double x1, double y1, double x2, double y2) override {
    window_ = vantrel::windowFromCorners(x1, y1, x2, y2);
  }
  vantrel::CoordinateWindow window() const override { return window_; }
  void clear() override {}
  void setForeColour(vantrel::Colour) override {}
  void setFillColour(vantrel::Colour) override {}
  void dot(float, float, vantrel::Colour) override {}
  void lineTo(float, float) override {}
  void circle(float, float, float) override { ++circles; }

  double circles = 0;

 private:
  vantrel::CoordinateWindow window_;
};

void redrawIntoRaster(benchmark::State& state, std::string_view entry, vantrel::JobState job) {
  vantrel::RasterSurface surface;
  vantrel::ViewState view = viewAt1X();
  for (auto _ : state) {
    // The Path view's redraw: the recalculation, then the picture.
    benchmark::DoNotOptimize(vantrel::recalculate(entry, job));
    vantrel::replot(job, view, surface);
    benchmark::DoNotOptimize(surface.pixels());
    benchmark::ClobberMemory();
  }
  CircleCounter counter;
  vantrel::replot(job, view, counter);
  state.counters["circles"] = counter.circles;
}

void BM_RedrawRectangle(benchmark::State& state) {
  redrawIntoRaster(state, vantrel::testing::kRectangleEntry, jobAt1X(false, 0.5F));
}
BENCHMARK(BM_RedrawRectangle);

void BM_RedrawEngraving(benchmark::State& state) {
  redrawIntoRaster(state, engravingEntry(), jobAt1X(true, 0.1F));
}
BENCHMARK(BM_RedrawEngraving);

/// The engraving job with round corners: every outside corner of the zig-zag an
/// arc of the tool radius, drawn as chords with its circles along it.
void BM_RedrawEngravingRound(benchmark::State& state) {
  vantrel::JobState job = jobAt1X(true, 0.1F);
  job.machining.corners = vantrel::CornerStyle::Round;
  redrawIntoRaster(state, engravingEntry(), job);
}
BENCHMARK(BM_RedrawEngravingRound);

/// The same redraw without the circles along the segments (a tool of diameter 0
/// has no steps): the recalculation, the clearing, the grid and the 398 lines of
/// about 650 pixels each that every engraving redraw has to draw anyway.
void BM_RedrawEngravingLinesOnly(benchmark::State& state) {
  redrawIntoRaster(state, engravingEntry(), jobAt1X(true, 0.0F));
}
BENCHMARK(BM_RedrawEngravingLinesOnly);

void BM_RedrawMicroTool(benchmark::State& state) {
  redrawIntoRaster(state, engravingEntry(), jobAt1X(true, 0.00001F));
}
BENCHMARK(BM_RedrawMicroTool);

/// The toothed part of the offset benchmark (1,250 teeth of four segments, two
/// of them arcs) scaled to a root radius of 40 mm, so that the whole part fills
/// the millimetre window at Fit, with its tool scaled alike: it fits the gaps.
constexpr double kPartScale = 0.04;
constexpr float kPartToolDiameter = static_cast<float>(2 * 0.8 * kPartScale);

vantrel::Contour scaled(const vantrel::Contour& contour, double scale) {
  vantrel::Contour result = contour;
  result.start = {contour.start.x * scale, contour.start.y * scale};
  for (vantrel::Segment& s : result.segments) {
    s.to = {s.to.x * scale, s.to.y * scale};
    s.centre = {s.centre.x * scale, s.centre.y * scale};
  }
  return result;
}

/// The part's job; `withOutline` false draws no tool circles along the moves (a
/// tool diameter of 0 has no steps) while the tool radius, and so every tool
/// path and its chords, stays the same.
vantrel::JobState partJob(bool withOutline) {
  vantrel::JobState job =
      vantrel::testing::contourJob({scaled(vantrel::testing::toothedOutline(1250), kPartScale)});
  vantrel::setToolDiameter(job, kPartToolDiameter);
  if (!withOutline) job.toolDiameter = 0;
  return job;
}

/// The Path view's Fit of the part: the tool path planned, the extent, the window
/// and the picture.
void fitPart(benchmark::State& state, bool withOutline) {
  const vantrel::JobState job = partJob(withOutline);
  vantrel::RasterSurface surface;
  vantrel::ViewState view = viewAt1X();
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrel::zoomFit(job, view, surface));
    benchmark::DoNotOptimize(surface.pixels());
    benchmark::ClobberMemory();
  }
  CircleCounter counter;
  vantrel::zoomFit(job, view, counter);
  state.counters["circles"] = counter.circles;
  state.counters["moves"] = static_cast<double>(vantrel::jobToolPath(job).moveCount());
}

void BM_RedrawPartAtFit(benchmark::State& state) { fitPart(state, true); }
BENCHMARK(BM_RedrawPartAtFit)->Unit(benchmark::kMillisecond);

void BM_RedrawPartAtFitLinesAlone(benchmark::State& state) { fitPart(state, false); }
BENCHMARK(BM_RedrawPartAtFitLinesAlone)->Unit(benchmark::kMillisecond);

/// The picture alone, in the window Fit chose, from the tool path planned once.
void drawPartAtFit(benchmark::State& state, bool withOutline) {
  const vantrel::JobState job = partJob(withOutline);
  const vantrel::JobToolPath toolPath = vantrel::jobToolPath(job);
  vantrel::RasterSurface surface;
  vantrel::ViewState view = viewAt1X();
  vantrel::zoomFit(job, view, surface);
  for (auto _ : state) {
    vantrel::drawPath(job, toolPath, surface);
    benchmark::DoNotOptimize(surface.pixels());
    benchmark::ClobberMemory();
  }
}

void BM_DrawPartAtFit(benchmark::State& state) { drawPartAtFit(state, true); }
BENCHMARK(BM_DrawPartAtFit)->Unit(benchmark::kMillisecond);

void BM_DrawPartAtFitLinesAlone(benchmark::State& state) { drawPartAtFit(state, false); }
BENCHMARK(BM_DrawPartAtFitLinesAlone)->Unit(benchmark::kMillisecond);

#ifdef VANTREL_HAVE_QT_GUI
/// The plot area drawn with QPainter into a QImage: each call mapped to device
/// coordinates and drawn as it comes, aliased with a one-pixel pen.
class PainterSurface final : public vantrel::DrawingSurface {
 public:
  PainterSurface()
      : image_(vantrel::kPlotPixelWidth, vantrel::kPlotPixelHeight, QImage::Format_RGB32),
        painter_(&image_) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setBrush(Qt::NoBrush);
  }

  void setWindow(double x1, double y1, double x2, double y2) override {
    window_ = vantrel::windowFromCorners(x1, y1, x2, y2);
  }
  vantrel::CoordinateWindow window() const override { return window_; }
  void clear() override { image_.fill(Qt::black); }
  void setForeColour(vantrel::Colour colour) override {
    painter_.setPen(QPen(QColor::fromRgb(vantrel::RasterSurface::toRgb32(colour)), 0));
  }
  void setFillColour(vantrel::Colour) override {}
  void dot(float x, float y, vantrel::Colour colour) override {
    const QPen pen = painter_.pen();
    painter_.setPen(QPen(QColor::fromRgb(vantrel::RasterSurface::toRgb32(colour)), 0));
    current_ = device(x, y);
    painter_.drawPoint(current_);
    painter_.setPen(pen);
  }
  void lineTo(float x, float y) override {
    const QPointF to = device(x, y);
    painter_.drawLine(current_, to);
    current_ = to;
  }
  void circle(float x, float y, float radius) override {
    current_ = device(x, y);
    const double r = radius * mapping().scaleX();
    painter_.drawEllipse(current_, r, r);
  }

  const QImage& image() const { return image_; }

 private:
  vantrel::PixelMapping mapping() const { return vantrel::PixelMapping::forPlot(window_); }
  QPointF device(float x, float y) const {
    const vantrel::PixelMapping m = mapping();
    return {m.deviceX(x), m.deviceY(y)};
  }

  QImage image_;
  QPainter painter_;
  vantrel::CoordinateWindow window_;
  QPointF current_;
};

void BM_RedrawEngravingNaive(benchmark::State& state) {
  const std::string entry = engravingEntry();
  vantrel::JobState job = jobAt1X(true, 0.1F);
  PainterSurface surface;
  vantrel::ViewState view = viewAt1X();
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrel::recalculate(entry, job));
    vantrel::setViewWindow(job, view, surface);
    view.clickPending = 0;
    vantrel::drawPath(job, surface, vantrel::CircleCulling::Every);
    benchmark::DoNotOptimize(surface.image().constBits());
    benchmark::ClobberMemory();
  }
  CircleCounter counter;
  vantrel::recalculate(entry, job);
  vantrel::setViewWindow(job, view, counter);
  vantrel::drawPath(job, counter, vantrel::CircleCulling::Every);
  state.counters["circles"] = counter.circles;
}
BENCHMARK(BM_RedrawEngravingNaive)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
