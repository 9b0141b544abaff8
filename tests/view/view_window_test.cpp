// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/view_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geometry/cutter_offset.h"
#include "input/point_parser.h"
#include "support/recording_surface.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

using testing::kRectangleEntry;

struct Corners {
  double left, top, right, bottom;
};

// The job and the plot area as the main window holds them after it loaded: the
// start-up settings and zoom factor 1, with no redraw yet; the rectangle's tool
// centres computed, as the command logic computes them before every redraw.
struct Plot {
  Plot() {
    applyStartUpDefaults(job);
    job.zoomFactor = 1;
    parseEntryText(kRectangleEntry, job);
    computeOffsets(job);
  }

  // The corners of the last window set, if any call since `forget` set one.
  std::optional<Corners> lastWindow() const {
    std::optional<Corners> found;
    for (const DrawCall& call : surface.calls()) {
      if (call.kind == DrawCall::Kind::SetWindow) {
        found = Corners{call.x1, call.y1, call.x2, call.y2};
      }
    }
    return found;
  }

  void zoomIn() { vantrel::zoomIn(job, surface); }
  void zoomOut() { vantrel::zoomOut(job, surface); }
  void reset() { zoomReset(job, surface); }
  void click(PlotButton button, float x, float y) { plotMouseDown(job, surface, button, x, y); }
  void focus() { plotFocusGained(job, surface); }

  JobState job;
  RecordingSurface surface;
};

void expectCorners(const Corners& actual, const Corners& expected) {
  EXPECT_DOUBLE_EQ(actual.left, expected.left);
  EXPECT_DOUBLE_EQ(actual.top, expected.top);
  EXPECT_DOUBLE_EQ(actual.right, expected.right);
  EXPECT_DOUBLE_EQ(actual.bottom, expected.bottom);
}

struct WindowCase {
  const char* name;
  bool metric;
  std::function<void(Plot&)> commands;  // run after a first redraw at 1X
  std::int16_t zoomFactor;
  Corners window;  // the last window set
};

TEST(ViewWindow, WorkedWindowsAndZoomSequences) {
  using B = PlotButton;
  const WindowCase cases[] = {
      {"1X in inches", false, [](Plot&) {}, 1, {-1, 6, 10, -1}},
      {"1X in millimetres", true, [](Plot&) {}, 1, {-12, 72, 120, -12}},
      {"left click at (3, 2) centres 2X on the click",
       false,
       [](Plot& p) { p.click(B::Left, 3, 2); },
       2,
       {0.25, 3.75, 5.75, 0.25}},
      {"menu zoom in centres 2X on (W / 2, H / 2), not the base centre",
       false,
       [](Plot& p) { p.zoomIn(); },
       2,
       {2.75, 5.25, 8.25, 1.75}},
      {"menu zoom in, millimetres", true, [](Plot& p) { p.zoomIn(); }, 2, {33, 63, 99, 21}},
      {"a second click gives the 4X window of the worked example",
       false,
       [](Plot& p) {
         p.click(B::Left, 3, 2);
         p.click(B::Left, 1, 1);
       },
       4,
       {-0.375, 1.875, 2.375, 0.125}},
      {"menu zoom out from that 4X window keeps its centre (1, 1)",
       false,
       [](Plot& p) {
         p.click(B::Left, 3, 2);
         p.click(B::Left, 1, 1);
         p.zoomOut();
       },
       2,
       {-1.75, 2.75, 3.75, -0.75}},
      {"menu zoom in at 8X stays 8X and re-centres on (W / 2, H / 2)",
       false,
       [](Plot& p) {
         p.click(B::Left, 1, 1);
         p.click(B::Left, 1, 1);
         p.click(B::Left, 1, 1);
         p.zoomIn();
       },
       8,
       {4.8125, 3.9375, 6.1875, 3.0625}},
      {"left click at 8X stays 8X and re-centres on the click",
       false,
       [](Plot& p) {
         for (int i = 0; i < 3; ++i) p.zoomIn();
         p.click(B::Left, 2, 1);
       },
       8,
       {1.3125, 1.4375, 2.6875, 0.5625}},
      {"zoom out from 2X gives the base window",
       false,
       [](Plot& p) {
         p.click(B::Left, 3, 2);
         p.zoomOut();
       },
       1,
       {-1, 6, 10, -1}},
      {"zoom out at 1X stays at the base window",
       false,
       [](Plot& p) { p.zoomOut(); },
       1,
       {-1, 6, 10, -1}},
      {"right click at 1X stays at the base window",
       false,
       [](Plot& p) { p.click(B::Right, 7, 4); },
       1,
       {-1, 6, 10, -1}},
      {"right click at 4X gives 2X about the 4X window's centre, not the click",
       false,
       [](Plot& p) {
         p.click(B::Left, 3, 2);
         p.click(B::Left, 4, 3);
         p.click(B::Right, 9, 5);
       },
       2,
       {1.25, 4.75, 6.75, 1.25}},
      {"focus after a click zoom shows the menu zoom-in window",
       false,
       [](Plot& p) {
         p.click(B::Left, 3, 2);
         p.focus();
       },
       2,
       {2.75, 5.25, 8.25, 1.75}},
      {"focus after a zoom out keeps the window shown",
       false,
       [](Plot& p) {
         p.click(B::Left, 3, 2);
         p.click(B::Left, 1, 1);
         p.zoomOut();
         p.focus();
       },
       2,
       {-1.75, 2.75, 3.75, -0.75}},
      {"reset after zooming gives the base window",
       false,
       [](Plot& p) {
         p.zoomIn();
         p.zoomIn();
         p.reset();
       },
       1,
       {-1, 6, 10, -1}},
      {"zoomed after a unit switch uses the base window stored in inches",
       false,
       [](Plot& p) {
         p.job.metric = kTrue;  // the unit switch of the tool dialog, without a redraw
         p.zoomIn();
       },
       2,
       {2.75, 5.25, 8.25, 1.75}},
      {"after the unit switch a 1X redraw stores the millimetre window",
       false,
       [](Plot& p) {
         p.job.metric = kTrue;
         p.reset();
         p.zoomIn();
       },
       2,
       {33, 63, 99, 21}},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Plot plot;
    plot.job.metric = c.metric ? kTrue : kFalse;
    plot.reset();
    c.commands(plot);
    EXPECT_EQ(plot.job.zoomFactor, c.zoomFactor);
    EXPECT_EQ(plot.job.clickPending, 0);
    const std::optional<Corners> window = plot.lastWindow();
    ASSERT_TRUE(window.has_value());
    expectCorners(*window, c.window);
  }
}

TEST(ViewWindow, TheSurfaceKeepsTheWindowAsFloatsOfLeftTopWidthHeight) {
  Plot plot;
  plot.reset();
  plot.click(PlotButton::Left, 3, 2);
  const CoordinateWindow w = plot.surface.window();
  EXPECT_FLOAT_EQ(w.left, 0.25F);
  EXPECT_FLOAT_EQ(w.top, 3.75F);
  EXPECT_FLOAT_EQ(w.width, 5.5F);
  EXPECT_FLOAT_EQ(w.height, -3.5F);
}

TEST(ViewWindow, ARedrawAt1XStoresTheBaseWindowOfTheCurrentUnits) {
  for (bool metric : {false, true}) {
    SCOPED_TRACE(metric ? "millimetres" : "inches");
    Plot plot;
    plot.job.metric = metric ? kTrue : kFalse;
    plot.reset();
    ASSERT_TRUE(plot.job.baseWindow.has_value());
    const BaseWindow expected = metric ? BaseWindow{-12, 72, 120, -12} : BaseWindow{-1, 6, 10, -1};
    EXPECT_EQ(plot.job.baseWindow->left, expected.left);
    EXPECT_EQ(plot.job.baseWindow->top, expected.top);
    EXPECT_EQ(plot.job.baseWindow->right, expected.right);
    EXPECT_EQ(plot.job.baseWindow->bottom, expected.bottom);
  }
}

TEST(ViewWindow, ZoomedRedrawWithNoDirectionLeavesTheWindowAlone) {
  Plot plot;
  plot.reset();
  plot.job.zoomFactor = 2;  // a state the commands never produce
  plot.surface.forget();
  replot(plot.job, plot.surface);
  EXPECT_FALSE(plot.lastWindow().has_value());
  EXPECT_EQ(plot.surface.count(DrawCall::Kind::Clear), 1u);  // it still draws
}

TEST(ViewWindow, ZoomedRedrawBeforeAnyBaseWindowUsesTheCurrentUnits) {
  Plot plot;
  plot.job.metric = kTrue;
  plot.job.zoomFactor = 2;
  plot.job.zoomDirection = 1;
  plot.focus();
  EXPECT_FALSE(plot.job.baseWindow.has_value());
  ASSERT_TRUE(plot.lastWindow().has_value());
  expectCorners(*plot.lastWindow(), {33, 63, 99, 21});
}

TEST(ZoomCommands, MiddleButtonChangesNothing) {
  Plot plot;
  plot.reset();
  plot.click(PlotButton::Left, 3, 2);
  const JobState before = plot.job;
  plot.surface.forget();
  EXPECT_FALSE(zoomsThePlot(PlotButton::Other));
  plotMouseDown(plot.job, plot.surface, PlotButton::Other, 7, 5);
  EXPECT_TRUE(plot.surface.calls().empty());
  EXPECT_EQ(plot.job.zoomFactor, before.zoomFactor);
  EXPECT_EQ(plot.job.zoomDirection, before.zoomDirection);
  EXPECT_EQ(plot.job.clickX, before.clickX);
  EXPECT_EQ(plot.job.clickY, before.clickY);
  EXPECT_EQ(plot.job.clickPending, before.clickPending);
}

TEST(ZoomCommands, ClicksRecordPositionAndDirection) {
  Plot plot;
  plot.reset();
  plot.click(PlotButton::Left, 3, 2);
  EXPECT_EQ(plot.job.clickX, 3.0F);
  EXPECT_EQ(plot.job.clickY, 2.0F);
  EXPECT_EQ(plot.job.zoomDirection, 1);
  plot.click(PlotButton::Right, 7, 4);
  EXPECT_EQ(plot.job.clickX, 7.0F);
  EXPECT_EQ(plot.job.clickY, 4.0F);
  EXPECT_EQ(plot.job.zoomDirection, 2);
  // The direction survives a reset.
  plot.reset();
  EXPECT_EQ(plot.job.zoomDirection, 2);
}

TEST(ZoomCommands, FactorMovesByDoublingAndHalvingWithinOneToEight) {
  Plot plot;
  plot.reset();
  std::vector<std::string> captions;
  for (int i = 0; i < 4; ++i) {
    plot.zoomIn();
    captions.push_back(zoomCaption(plot.job));
  }
  for (int i = 0; i < 4; ++i) {
    plot.zoomOut();
    captions.push_back(zoomCaption(plot.job));
  }
  plot.zoomIn();
  plot.reset();
  captions.push_back(zoomCaption(plot.job));
  EXPECT_EQ(captions,
            (std::vector<std::string>{"2X", "4X", "8X", "8X", "4X", "2X", "1X", "1X", "1X"}));
}

TEST(ZoomCommands, EachRedrawDrawsTheJobAsComputedAndChangesNoPoint) {
  for (const auto& [name, command] :
       std::initializer_list<std::pair<const char*, std::function<void(Plot&)>>>{
           {"replot", [](Plot& p) { replot(p.job, p.surface); }},
           {"zoom in", [](Plot& p) { p.zoomIn(); }},
           {"zoom out", [](Plot& p) { p.zoomOut(); }},
           {"reset", [](Plot& p) { p.reset(); }},
           {"click", [](Plot& p) { p.click(PlotButton::Left, 3, 2); }},
           {"focus", [](Plot& p) { p.focus(); }}}) {
    SCOPED_TRACE(name);
    Plot plot;
    // Corners the entry text never had: the redraw must draw these, not parse.
    plot.job.points.cornerX.set(2, 4);
    plot.job.points.cutterX.set(2, 3.75);
    const PointTable points = plot.job.points;
    command(plot);
    EXPECT_EQ(plot.job.pointCount, 5);
    EXPECT_EQ(plot.job.points.cornerX[2], points.cornerX[2]);
    EXPECT_EQ(plot.job.points.cutterX[2], points.cutterX[2]);
    EXPECT_EQ(plot.job.points.cutterY[3], points.cutterY[3]);
    // A redraw draws the whole picture again, window first.
    ASSERT_GE(plot.surface.calls().size(), 2U);
    EXPECT_EQ(plot.surface.calls()[0].kind, DrawCall::Kind::SetWindow);
    EXPECT_EQ(plot.surface.calls()[1].kind, DrawCall::Kind::Clear);
  }
}

}  // namespace
}  // namespace vantrel
