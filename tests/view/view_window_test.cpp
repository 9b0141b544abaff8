// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/view_window.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geometry/cutter_offset.h"
#include "input/point_parser.h"
#include "support/recording_surface.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"
#include "view/path_drawing.h"

namespace vantrel {
namespace {

using testing::kRectangleEntry;

// Runs the zoom, click, Fit and redraw commands against a surface that records its drawing calls,
// then checks the windows they set and the zoom state they leave behind. A `Plot` bundles the job,
// the view state and that surface; its helpers pass all three to the commands, and `lastWindow`
// reads the result back out of the recorded calls. Order matters in most sequences: a redraw at 1X
// stores the base window, and the later zooms divide that stored window, so the tables start with
// a reset. Later tests compute the job's extent, fit a window to it and follow the centre Fit
// leaves in the view state. The last ones turn pixels into the cursor's text.
struct Corners {
  double left, top, right, bottom;
};

// The job and the plot area as the main window holds them after it loaded: the
// start-up settings and zoom factor 1, with no redraw yet; the rectangle's tool
// centres computed, as the command logic computes them before every redraw.
struct Plot {
  Plot() {
    applyStartUpDefaults(job);
    // A new `ViewState` has factor 0, so 1X has to be set here before any command doubles or
    // halves it.
    view.zoomFactor = 1;
    // The points must be parsed before `computeOffsets`, which derives the tool centres from them
    // and from the start-up tool settings.
    parseEntryText(kRectangleEntry, job);
    computeOffsets(job);
  }

  // The corners of the last window set, if any call since `forget` set one.
  std::optional<Corners> lastWindow() const {
    std::optional<Corners> found;
    for (const DrawCall& call : surface.calls()) {
      if (call.kind == DrawCall::Kind::SetWindow) {
        // Each match overwrites the one before, so after several commands this is the window of
        // the last redraw that set one.
        found = Corners{call.x1, call.y1, call.x2, call.y2};
      }
    }
    return found;
  }

  // The qualification is needed: inside `Plot` the member of the same name hides the free
  // function, and an unqualified call would not compile. `zoomReset` below has no such clash.
  void zoomIn() { vantrel::zoomIn(job, view, surface); }
  void zoomOut() { vantrel::zoomOut(job, view, surface); }
  void reset() { zoomReset(job, view, surface); }
  // The position is in drawing units, not pixels: a click at (3, 2) asks for a window about the
  // point (3, 2) of the job.
  void click(PlotButton button, float x, float y) {
    plotMouseDown(job, view, surface, button, x, y);
  }
  void focus() { plotFocusGained(job, view, surface); }

  JobState job;
  ViewState view;
  RecordingSurface surface;
};

// Near-exact comparison works because the expected corners are sums of halves, quarters and
// smaller binary fractions, which doubles hold exactly; 11 / 8 = 1.375, for example. The Fit
// tests, whose centres come out of computed extents, use a tolerance instead.
void expectCorners(const Corners& actual, const Corners& expected) {
  EXPECT_DOUBLE_EQ(actual.left, expected.left);
  EXPECT_DOUBLE_EQ(actual.top, expected.top);
  EXPECT_DOUBLE_EQ(actual.right, expected.right);
  EXPECT_DOUBLE_EQ(actual.bottom, expected.bottom);
}

// One row of the zoom table. The corners are in the unit of the stored base window, which may
// differ from the job's unit after a switch; top is greater than bottom because y grows upwards.
struct WindowCase {
  const char* name;
  // Applied before the first redraw, so that redraw stores the base window of this unit. A switch
  // in mid-sequence is made inside `commands` instead.
  bool metric;
  std::function<void(Plot&)> commands;  // run after a first redraw at 1X
  std::int16_t zoomFactor;
  Corners window;  // the last window set
};

// The zoom state starts at rest: the window's load step, not start-up, sets 1X.
// A unit switch it follows starts it over at 1X; the unit it has keeps it.
TEST(ViewState, StartsAtRestAndStartsOverAtOneXInANewUnit) {
  const ViewState fresh;
  EXPECT_EQ(fresh.zoomFactor, 0);
  EXPECT_EQ(fresh.zoomDirection, 0);
  EXPECT_EQ(fresh.clickPending, 0);
  EXPECT_EQ(fresh.clickX, 0.0F);
  EXPECT_EQ(fresh.clickY, 0.0F);
  // No base window exists until a redraw at 1X stores one, so code that zooms has to cope with its
  // absence.
  EXPECT_FALSE(fresh.baseWindow.has_value());
  EXPECT_FALSE(fresh.fitCentre.has_value());
  EXPECT_FALSE(fresh.metric);

  ViewState view;
  // A factor other than 1, so that keeping it and starting over give different results.
  view.zoomFactor = 4;
  followUnits(view, false);
  EXPECT_EQ(view.zoomFactor, 4);
  followUnits(view, true);
  EXPECT_EQ(view.zoomFactor, 1);
  EXPECT_TRUE(view.metric);
  // Raised again because the switch just put it at 1; otherwise a wrong restart in the unchanged
  // unit would go unnoticed.
  view.zoomFactor = 2;
  followUnits(view, true);
  EXPECT_EQ(view.zoomFactor, 2);
  followUnits(view, false);
  EXPECT_EQ(view.zoomFactor, 1);
}

TEST(ViewWindow, WorkedWindowsAndZoomSequences) {
  using B = PlotButton;
  // Each zoomed window is the base size divided by the factor, laid about a centre. At 2X in
  // inches it measures 5.5 x 3.5, so a click at (3, 2) gives 3 - 2.75 = 0.25 to 3 + 2.75 = 5.75
  // across and 2 + 1.75 = 3.75 down to 2 - 1.75 = 0.25. The menu zoom in uses (11 / 2, 7 / 2) =
  // (5.5, 3.5), whereas the base window's own centre is (4.5, 2.5).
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
         // The second click replaces the first as the centre: 4X measures 2.75 x 1.75, so the left
         // edge is 1 - 1.375 = -0.375.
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
         // Zooming out doubles the size about the centre of the window shown: 1 - 2.75 = -1.75 on
         // the left, 1 + 1.75 = 2.75 at the top.
         p.zoomOut();
       },
       2,
       {-1.75, 2.75, 3.75, -0.75}},
      {"menu zoom in at 8X stays 8X and re-centres on (W / 2, H / 2)",
       false,
       [](Plot& p) {
         // Three clicks go through 2X and 4X to the limit of 8X. The menu zoom that follows cannot
         // raise the factor, yet it still moves the window from (1, 1) to (5.5, 3.5).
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
         // The click leaves the window centred on (3, 2). Back at 1X that centre is dropped;
         // keeping it would put the left edge at 3 - 5.5 = -2.5 instead of -1.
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
         // The second click centres the 4X window on (4, 3). The right click lands at (9, 5), far
         // enough away to tell which of the two points the 2X window is built about.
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
         // The click was used up by its own redraw. This redraw finds none pending while the
         // direction is still inwards, so it falls back to the menu centre (5.5, 3.5).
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
         // Here the last direction is outwards, so a redraw without a click keeps the shown centre
         // (1, 1) instead of moving to the menu one.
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
         // The stored window is still -1 to 10 by 6 to -1, and the zoom divides that one although
         // the job is now metric.
         p.zoomIn();
       },
       2,
       {2.75, 5.25, 8.25, 1.75}},
      {"after the unit switch a 1X redraw stores the millimetre window",
       false,
       [](Plot& p) {
         p.job.metric = kTrue;
         // The redraw at 1X replaces the stored inch window with the 132 x 84 millimetre one, so
         // the zoom after it yields 66 x 42 about (66, 42).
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
    // This first redraw at 1X stores the base window the commands work from. It also records a
    // window, so a row whose commands set none would be compared with the base window.
    plot.reset();
    c.commands(plot);
    EXPECT_EQ(plot.view.zoomFactor, c.zoomFactor);
    // A redraw uses up its click; one left pending would re-centre the next redraw, including one
    // caused by focus.
    EXPECT_EQ(plot.view.clickPending, 0);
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
  // The height is bottom minus top, 0.25 - 3.75 = -3.5: its negative sign is what makes y grow
  // upwards on the plot.
  EXPECT_FLOAT_EQ(w.height, -3.5F);
}

TEST(ViewWindow, ARedrawAt1XStoresTheBaseWindowOfTheCurrentUnits) {
  for (bool metric : {false, true}) {
    SCOPED_TRACE(metric ? "millimetres" : "inches");
    Plot plot;
    plot.job.metric = metric ? kTrue : kFalse;
    plot.reset();
    // Ends the test when nothing was stored, since the lines below read through the optional.
    ASSERT_TRUE(plot.view.baseWindow.has_value());
    const BaseWindow expected = metric ? BaseWindow{-12, 72, 120, -12} : BaseWindow{-1, 6, 10, -1};
    EXPECT_EQ(plot.view.baseWindow->left, expected.left);
    EXPECT_EQ(plot.view.baseWindow->top, expected.top);
    EXPECT_EQ(plot.view.baseWindow->right, expected.right);
    EXPECT_EQ(plot.view.baseWindow->bottom, expected.bottom);
  }
}

TEST(ViewWindow, ZoomedRedrawWithNoDirectionLeavesTheWindowAlone) {
  Plot plot;
  plot.reset();
  plot.view.zoomFactor = 2;  // a state the commands never produce
  // Drops the window recorded by the reset, which `lastWindow` would otherwise report. The reset
  // leaves the direction at 0, so the factor of 2 comes with no rule for a centre.
  plot.surface.forget();
  replot(plot.job, plot.view, plot.surface);
  EXPECT_FALSE(plot.lastWindow().has_value());
  EXPECT_EQ(plot.surface.count(DrawCall::Kind::Clear), 1u);  // it still draws
}

TEST(ViewWindow, ZoomedRedrawBeforeAnyBaseWindowUsesTheCurrentUnits) {
  Plot plot;
  plot.job.metric = kTrue;
  // Factor and direction are set by hand and no reset runs, because a redraw at 1X would store a
  // base window and defeat the test.
  plot.view.zoomFactor = 2;
  plot.view.zoomDirection = 1;
  plot.focus();
  // The zoomed redraw works with the metric window without storing it; storing belongs to redraws
  // at 1X.
  EXPECT_FALSE(plot.view.baseWindow.has_value());
  ASSERT_TRUE(plot.lastWindow().has_value());
  expectCorners(*plot.lastWindow(), {33, 63, 99, 21});
}

TEST(ZoomCommands, MiddleButtonChangesNothing) {
  Plot plot;
  plot.reset();
  // Gives the view a factor, a direction and a click position other than the initial ones, so that
  // a middle click which cleared or replaced them would show.
  plot.click(PlotButton::Left, 3, 2);
  const ViewState before = plot.view;
  // With the earlier calls forgotten, an empty list below means that the middle button caused no
  // redraw.
  plot.surface.forget();
  EXPECT_FALSE(zoomsThePlot(PlotButton::Other));
  plotMouseDown(plot.job, plot.view, plot.surface, PlotButton::Other, 7, 5);
  EXPECT_TRUE(plot.surface.calls().empty());
  EXPECT_EQ(plot.view.zoomFactor, before.zoomFactor);
  EXPECT_EQ(plot.view.zoomDirection, before.zoomDirection);
  EXPECT_EQ(plot.view.clickX, before.clickX);
  EXPECT_EQ(plot.view.clickY, before.clickY);
  EXPECT_EQ(plot.view.clickPending, before.clickPending);
}

TEST(ZoomCommands, ClicksRecordPositionAndDirection) {
  Plot plot;
  plot.reset();
  plot.click(PlotButton::Left, 3, 2);
  EXPECT_EQ(plot.view.clickX, 3.0F);
  EXPECT_EQ(plot.view.clickY, 2.0F);
  // Direction 1 stands for zooming in and 2 for zooming out, as the right click below shows.
  EXPECT_EQ(plot.view.zoomDirection, 1);
  plot.click(PlotButton::Right, 7, 4);
  // A right click stores its position as well, although the window it leads to is built about the
  // shown centre.
  EXPECT_EQ(plot.view.clickX, 7.0F);
  EXPECT_EQ(plot.view.clickY, 4.0F);
  EXPECT_EQ(plot.view.zoomDirection, 2);
  // The direction survives a reset.
  plot.reset();
  EXPECT_EQ(plot.view.zoomDirection, 2);
}

TEST(ZoomCommands, FactorMovesByDoublingAndHalvingWithinOneToEight) {
  Plot plot;
  plot.reset();
  std::vector<std::string> captions;
  // Four steps each way, one more than the three between 1X and 8X, so both limits are hit: 2, 4,
  // 8, 8 and then 4, 2, 1, 1.
  for (int i = 0; i < 4; ++i) {
    plot.zoomIn();
    captions.push_back(zoomCaption(plot.view));
  }
  for (int i = 0; i < 4; ++i) {
    plot.zoomOut();
    captions.push_back(zoomCaption(plot.view));
  }
  // Leaves 1X first, so that the reset has a factor to change.
  plot.zoomIn();
  plot.reset();
  captions.push_back(zoomCaption(plot.view));
  EXPECT_EQ(captions,
            (std::vector<std::string>{"2X", "4X", "8X", "8X", "4X", "2X", "1X", "1X", "1X"}));
}

TEST(ZoomCommands, EachRedrawDrawsTheJobAsComputedAndChangesNoPoint) {
  for (const auto& [name, command] :
       std::initializer_list<std::pair<const char*, std::function<void(Plot&)>>>{
           {"replot", [](Plot& p) { replot(p.job, p.view, p.surface); }},
           {"zoom in", [](Plot& p) { p.zoomIn(); }},
           {"zoom out", [](Plot& p) { p.zoomOut(); }},
           {"reset", [](Plot& p) { p.reset(); }},
           {"click", [](Plot& p) { p.click(PlotButton::Left, 3, 2); }},
           {"focus", [](Plot& p) { p.focus(); }}}) {
    SCOPED_TRACE(name);
    // A new plot for each command keeps the state one command leaves from affecting the next.
    Plot plot;
    // Corners the entry text never had: the redraw must draw these, not parse.
    plot.job.points.cornerX.set(2, 4);
    plot.job.points.cutterX.set(2, 3.75);
    // Copied after the two edits, so the comparisons below hold the redraw to the edited values.
    const PointTable points = plot.job.points;
    command(plot);
    EXPECT_EQ(plot.job.pointCount, 5);
    EXPECT_EQ(plot.job.points.cornerX[2], points.cornerX[2]);
    EXPECT_EQ(plot.job.points.cutterX[2], points.cutterX[2]);
    EXPECT_EQ(plot.job.points.cutterY[3], points.cutterY[3]);
    // A redraw draws the whole picture again, window first.
    ASSERT_GE(plot.surface.calls().size(), 2U);
    // The window has to precede the drawing because it decides where each point lands, and the
    // clear has to precede it so that nothing of the old picture remains.
    EXPECT_EQ(plot.surface.calls()[0].kind, DrawCall::Kind::SetWindow);
    EXPECT_EQ(plot.surface.calls()[1].kind, DrawCall::Kind::Clear);
  }
}

// ---- Fit ---------------------------------------------------------------------

struct FitCase {
  // A row holds the job's settings and the factor and centre Fit should choose. The side is taken
  // along the direction of travel: the closed entries run anticlockwise, so left puts the tool
  // inside and right outside.
  const char* name;
  const char* entry;
  std::int16_t side;
  bool metric;
  bool round;
  float lead;
  std::int16_t factor;
  double centreX, centreY;
};

JobState fitJob(const FitCase& c) {
  JobState job;
  applyStartUpDefaults(job);
  job.offsetSide = c.side;
  if (c.metric) {
    job.metric = kTrue;
    // Diameter and radius are separate fields, so both are set and must agree: 5 and 2.5.
    job.toolDiameter = 5;
    job.toolRadius = 2.5F;
  }
  job.machining.corners = c.round ? CornerStyle::Round : CornerStyle::Sharp;
  job.machining.lead = c.lead;
  // Comes last because the tool centres depend on the side, radius, corner style and lead set
  // above.
  testing::computeFrom(c.entry, job);
  return job;
}

// A worked row: outside the 2 x 1 rectangle the tool's outline reaches offset plus radius, 0.25 +
// 0.25 = 0.5, beyond each side. The extent is 3 x 2, too wide for 4X at 2.75, hence 2X. With the
// tool inside, the corners bound the job at 2 x 1 and 4X holds it. The slots of 2.75 and 2.76 test
// the limit itself: an exact fit counts as fitting.
TEST(Fit, TheLargestFactorWhoseWindowHoldsThePathAndTheToolOutline) {
  // The start-up tool has radius 0.25 in; the 1X window is 11 x 7 in (132 x 84 mm),
  // so 2X holds 5.5 x 3.5, 4X 2.75 x 1.75 and 8X 1.375 x 0.875.
  const FitCase cases[] = {
      {"one point: the tool's circle about its centre up and left of it", "1,1\r\n", kOffsetLeft,
       false, false, 0, 8, 1 - 0.25 / std::numbers::sqrt2, 1 + 0.25 / std::numbers::sqrt2},
      {"the rectangle, tool inside: the corners bound it", "0,0\r\n2,0\r\n2,1\r\n0,1\r\n0,0\r\n",
       kOffsetLeft, false, false, 0, 4, 1, 0.5},
      {"the rectangle, tool outside: the outline is 3 x 2", "0,0\r\n2,0\r\n2,1\r\n0,1\r\n0,0\r\n",
       kOffsetRight, false, false, 0, 2, 1, 0.5},
      {"a slot 2.75 long with the tool inside fits 4X exactly",
       "0,0\r\n2.75,0\r\n2.75,1\r\n0,1\r\n0,0\r\n", kOffsetLeft, false, false, 0, 4, 1.375, 0.5},
      {"a slot a little longer does not", "0,0\r\n2.76,0\r\n2.76,1\r\n0,1\r\n0,0\r\n", kOffsetLeft,
       false, false, 0, 2, 1.38, 0.5},
      // Round corners turn each reversal into a half circle whose middle, not
      // its ends, reaches furthest: 2.25 + 0.25 at the right, -0.5 at the left.
      {"reversals with round corners: the half circles' middles", "0,0\r\n2,0\r\n0,0\r\n",
       kOffsetLeft, false, true, 0, 2, 1, 0},
      {"the same line with the tool inside and no arcs fits 4X", "0,0\r\n2,0\r\n", kOffsetLeft,
       false, false, 0, 4, 1, 0.25},
      // Right of the first segment (eastwards) the lead-in lies 1 below the start
      // (0.25 + 1 + 0.25 below the path); the lead-out 1 west of the last centre.
      {"a lead widens the job", "0,0\r\n2,0\r\n2,1\r\n0,1\r\n0,0\r\n", kOffsetRight, false, false,
       1, 2, 0.5, 0},
      {"millimetres: 40 x 20 with a 5 mm tool inside", "0,0\r\n40,0\r\n40,20\r\n0,20\r\n0,0\r\n",
       kOffsetLeft, true, false, 0, 2, 20, 10},
      {"too wide for 1X: 1X centred on it", "0,0\r\n20,0\r\n20,1\r\n0,1\r\n0,0\r\n", kOffsetLeft,
       false, false, 0, 1, 10, 0.5},
      {"far from the 1X window: centred on it", "100,100\r\n101,100\r\n", kOffsetLeft, false, false,
       0, 4, 100.5, 100.25},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = fitJob(c);
    // Extent and window are computed on their own first, so a failure here can be told from one in
    // the command that combines them.
    const std::optional<JobExtent> extent = jobExtent(job);
    ASSERT_TRUE(extent.has_value());
    const FitWindow fit = fitWindow(*extent, c.metric);
    EXPECT_EQ(fit.zoomFactor, c.factor);
    EXPECT_NEAR(fit.centreX, c.centreX, 1e-6);
    EXPECT_NEAR(fit.centreY, c.centreY, 1e-6);

    // The command shows that window, and a later redraw at the factor keeps it.
    RecordingSurface surface;
    ViewState view;
    view.zoomFactor = 1;
    zoomFit(job, view, surface);
    EXPECT_EQ(view.zoomFactor, c.factor);
    // Half of the 1X size, 132 / 2 = 66 by 84 / 2 = 42 millimetres or 11 / 2 = 5.5 by 7 / 2 = 3.5
    // inches, divided by the factor.
    const double halfWidth = (c.metric ? 66.0 : 5.5) / c.factor;
    const double halfHeight = (c.metric ? 42.0 : 3.5) / c.factor;
    const CoordinateWindow shown = surface.window();
    // The surface keeps floats, so these comparisons allow more error than those of the centre
    // above.
    EXPECT_NEAR(shown.left, c.centreX - halfWidth, 1e-5);
    EXPECT_NEAR(shown.top, c.centreY + halfHeight, 1e-5);
    EXPECT_NEAR(shown.width, 2 * halfWidth, 1e-5);
    EXPECT_NEAR(shown.height, -2 * halfHeight, 1e-5);
    // At 1X the job may be larger than the window, as in the row 20 wide against 11, so
    // containment is required from 2X upwards.
    if (c.factor > 1) {
      EXPECT_GE(extent->left, shown.left - 1e-5);
      EXPECT_LE(extent->right, shown.left + shown.width + 1e-5);
      plotFocusGained(job, view, surface);
      EXPECT_NEAR(surface.window().left, shown.left, 1e-5);
      EXPECT_NEAR(surface.window().top, shown.top, 1e-5);
    }
    EXPECT_EQ(zoomCaption(view), std::to_string(c.factor) + "X");
  }
}

TEST(Fit, AJobWithoutPointsOrWithEndlessNumbersGetsThePlainOneXWindow) {
  // The empty entry gives a job with no points; 1E+300 is far beyond the range of a float.
  for (const char* entry : {"", "1E+300,0\r\n2,0\r\n"}) {
    SCOPED_TRACE(entry);
    Plot plot;
    // Starts away from 1X so that falling back to it is a visible change.
    plot.view.zoomFactor = 4;
    testing::computeFrom(entry, plot.job);
    if (*entry == '\0') {
      EXPECT_FALSE(jobExtent(plot.job).has_value());
    }
    zoomFit(plot.job, plot.view, plot.surface);
    EXPECT_EQ(plot.view.zoomFactor, 1);
    ASSERT_TRUE(plot.lastWindow().has_value());
    // The plain base window, not one centred on anything: there is no usable middle to centre on.
    expectCorners(*plot.lastWindow(), {-1, 6, 10, -1});
  }
}

// A 20 radius round about (50, 30) with its bottom quarter cut off by a flat:
// three quarters of a turn anticlockwise over the top, then back along the flat.
Contour flattenedRound() {
  // The ends of the arc lie 45 degrees below the horizontal, 20 / sqrt(2) = 14.14 from the centre
  // both ways, which puts the flat at y = 15.86.
  const double h = 20 / std::numbers::sqrt2;
  testing::ContourDrawing d(50 + h, 30 - h);
  d.arcTo(50 - h, 30 - h, 50, 30, false);
  // Closing adds the straight piece from the arc's end back to its start, which is the flat.
  return d.close().contour();
}

TEST(Fit, APartTakesEveryContourCutOrNotAndTheToolOutlineAlongEveryCut) {
  // The extent is in millimetres. `holds` is the result expected from `zoomFit`: whether the whole
  // job fits the window it chose.
  struct Case {
    const char* name;
    std::vector<Contour> contours;
    int turnedOff;  // the place of a contour turned off, or -1
    JobExtent extent;
    std::int16_t factor;
    bool holds;
  };
  testing::ContourDrawing farOff(200, 0);
  farOff.lineTo(210, 0);
  // The line is appended behind the six contours of the plate, hence place 6 in its row. Being
  // turned off it adds its own end at 210 but no tool outline: the job is 216 wide, more than the
  // 132 of 1X, so it is not held.
  std::vector<Contour> withFarOff = testing::plateWithHolesAndSlot();
  withFarOff.push_back(farOff.contour());
  // The round cut outside with the 6 mm tool: its arc's top and sides 20 + 3 + 3
  // from the centre; the flat 3 + 3 below.
  const double flat = 30 - 20 / std::numbers::sqrt2;
  // Cut outside, the 6 mm tool adds 3 of offset and 3 of radius, so the 100 x 60 plate spans -6 to
  // 106 and -6 to 66. The round of radius 3.5 reaches 3.5 + 6 = 9.5 from its centre; its 19 x 19
  // extent fits the 33 x 21 of 4X but not the 16.5 x 10.5 of 8X.
  const Case cases[] = {
      {"the plate cut outside, its holes and slot inside: the plate's tool outline",
       testing::plateWithHolesAndSlot(),
       -1,
       {-6, 66, 106, -6},
       1,
       true},
      {"the plate turned off: the plate itself",
       testing::plateWithHolesAndSlot(),
       0,
       {0, 60, 100, 0},
       1,
       true},
      {"a line far off, turned off, still counts", withFarOff, 6, {-6, 66, 210, -6}, 1, false},
      {"three quarters of a turn: the arc's top, not its ends",
       {flattenedRound()},
       -1,
       {24, 56, 76, flat - 6},
       1,
       true},
      {"the same clockwise",
       {testing::reversed(flattenedRound())},
       -1,
       {24, 56, 76, flat - 6},
       1,
       true},
      {"a round alone, cut outside: 9.5 about its centre fits 4X",
       {testing::circle(20, 20, 3.5)},
       -1,
       {10.5, 29.5, 29.5, 10.5},
       4,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = testing::contourJob(c.contours);
    if (c.turnedOff >= 0) {
      // Resizing to the place plus one makes the turned-off contour the last entry, so `back`
      // addresses it. Turning off the plate at place 0 thus leaves a list of one entry, shorter
      // than the list of contours.
      job.contourCuts.resize(static_cast<std::size_t>(c.turnedOff) + 1);
      job.contourCuts.back() = ContourCut::Off;
    }
    const std::optional<JobExtent> extent = jobExtent(job);
    ASSERT_TRUE(extent.has_value());
    EXPECT_NEAR(extent->left, c.extent.left, 1e-9);
    EXPECT_NEAR(extent->top, c.extent.top, 1e-9);
    EXPECT_NEAR(extent->right, c.extent.right, 1e-9);
    EXPECT_NEAR(extent->bottom, c.extent.bottom, 1e-9);

    RecordingSurface surface;
    ViewState view;
    view.zoomFactor = 1;
    EXPECT_EQ(zoomFit(job, view, surface), c.holds);
    EXPECT_EQ(view.zoomFactor, c.factor);
    // The centre is kept in the view state so that later zooms and redraws can stay on the job.
    ASSERT_TRUE(view.fitCentre.has_value());
    EXPECT_NEAR(view.fitCentre->x, (c.extent.left + c.extent.right) / 2, 1e-9);
    EXPECT_NEAR(view.fitCentre->y, (c.extent.top + c.extent.bottom) / 2, 1e-9);
    EXPECT_GT(surface.count(DrawCall::Kind::Circle), 0u);
  }
}

TEST(Fit, EveryRedrawHighlightsThePickedContour) {
  struct Case {
    const char* name;
    std::function<void(const JobState&, ViewState&, DrawingSurface&)> command;
  };
  const Case cases[] = {
      {"replot", replot},
      {"zoom in", zoomIn},
      {"zoom out", zoomOut},
      {"1X", zoomReset},
      {"fit", [](const JobState& j, ViewState& v, DrawingSurface& s) { zoomFit(j, v, s); }},
      {"focus", plotFocusGained},
      {"in place", redrawInPlace},
  };
  const JobState job = testing::contourJob(testing::plateWithHolesAndSlot());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 0 means no contour is picked, so it must add no highlight; 3 picks one.
    for (int highlighted : {0, 3}) {
      RecordingSurface surface;
      ViewState view;
      view.zoomFactor = 2;
      view.highlightedContour = highlighted;
      c.command(job, view, surface);
      std::size_t highlights = 0;
      for (const DrawCall& call : surface.calls()) {
        // A highlight is recognised by the switch to its colour. One switch per redraw is
        // expected, so drawing the picked contour twice would fail as well.
        if (call.kind == DrawCall::Kind::ForeColour && call.colour == kHighlightedContourColour) {
          ++highlights;
        }
      }
      EXPECT_EQ(highlights, highlighted == 0 ? 0u : 1u);
    }
  }
}

TEST(Fit, ZoomingOnFromAFitDividesTheBaseWindow) {
  Plot plot;
  zoomFit(plot.job, plot.view, plot.surface);  // the rectangle: 4X about (1, 0.5)
  // The expected corners below assume 4X, so a different fit ends the test here.
  ASSERT_EQ(plot.view.zoomFactor, 4);
  plot.zoomOut();
  EXPECT_EQ(plot.view.zoomFactor, 2);
  const Corners shown = *plot.lastWindow();
  // 2X of the 11 x 7 base window is 5.5 x 3.5, laid about the fitted centre (1, 0.5) rather than
  // the menu's (5.5, 3.5).
  EXPECT_NEAR(shown.left, 1 - 2.75, 1e-6);
  EXPECT_NEAR(shown.top, 0.5 + 1.75, 1e-6);
  EXPECT_NEAR(shown.right, 1 + 2.75, 1e-6);
  EXPECT_NEAR(shown.bottom, 0.5 - 1.75, 1e-6);
}

// After Fit the zoom commands and the redraws keep the job where Fit put it, in
// the middle of the window, until a click or 1X; from then on, and without a
// Fit, the windows are the usual ones.
TEST(Fit, TheZoomCommandsKeepTheCentreFitChoseUntilAClickOrOneX) {
  using B = PlotButton;
  struct Case {
    const char* name;
    const char* entry;                    ///< nothing: the rectangle, 4X about (1, 0.5)
    std::function<void(Plot&)> commands;  ///< run after the Fit
    std::int16_t zoomFactor;
    Corners window;
  };
  const Case cases[] = {
      {"zoom in", nullptr, [](Plot& p) { p.zoomIn(); }, 8, {0.3125, 0.9375, 1.6875, 0.0625}},
      {"zoom in at 8X",
       nullptr,
       [](Plot& p) {
         p.zoomIn();
         // At the limit the centre stays at (1, 0.5): 1 - 0.6875 = 0.3125. Without a Fit the same
         // command would move to (5.5, 3.5).
         p.zoomIn();
       },
       8,
       {0.3125, 0.9375, 1.6875, 0.0625}},
      {"zoom out to 1X",
       nullptr,
       [](Plot& p) {
         p.zoomOut();
         // From 4X two steps reach 1X, where the full 11 x 7 is still laid about (1, 0.5): 1 - 5.5
         // = -4.5, not the base window's -1.
         p.zoomOut();
       },
       1,
       {-4.5, 4, 6.5, -3}},
      {"zoom out at 1X, then in",
       nullptr,
       [](Plot& p) {
         p.zoomOut();
         p.zoomOut();
         // This step has nothing left to halve and must not lose the centre either; the zoom in
         // after it gives 1 - 2.75 = -1.75.
         p.zoomOut();
         p.zoomIn();
       },
       2,
       {-1.75, 2.25, 3.75, -1.25}},
      {"a redraw on focus at 1X",
       nullptr,
       [](Plot& p) {
         p.zoomOut();
         p.zoomOut();
         p.focus();
       },
       1,
       {-4.5, 4, 6.5, -3}},
      {"a middle click changes nothing",
       nullptr,
       [](Plot& p) {
         p.click(B::Other, 3, 2);
         p.zoomIn();
       },
       8,
       {0.3125, 0.9375, 1.6875, 0.0625}},
      {"1X: the base window, then the menu zoom in's",
       nullptr,
       [](Plot& p) {
         // The reset drops the fitted centre, so the zoom in returns to (5.5, 3.5).
         p.reset();
         p.zoomIn();
       },
       2,
       {2.75, 5.25, 8.25, 1.75}},
      {"a left click zooms about it, then the menu zoom in's",
       nullptr,
       [](Plot& p) {
         // 4X becomes 8X at the click, then 4X, then 8X again. The last window lies about (5.5,
         // 3.5), which shows that the click ended the hold of the Fit.
         p.click(B::Left, 3, 2);
         p.zoomOut();
         p.zoomIn();
       },
       8,
       {4.8125, 3.9375, 6.1875, 3.0625}},
      {"a right click zooms out, then the menu zoom in's",
       nullptr,
       [](Plot& p) {
         // From 4X the right click goes to 2X and the menu zoom back to 4X, 2.75 wide about 5.5:
         // 4.125 to 6.875.
         p.click(B::Right, 3, 2);
         p.zoomIn();
       },
       4,
       {4.125, 4.375, 6.875, 2.625}},
      // The unit switch sets 1X without a redraw; the centre was in inches.
      {"a unit switch",
       nullptr,
       [](Plot& p) {
         p.job.metric = kTrue;
         p.view.zoomFactor = 1;
         // The redraw finds the unit changed, so it shows the millimetre base window instead of
         // using the inch centre as if it were millimetres.
         p.focus();
       },
       1,
       {-12, 72, 120, -12}},
      {"too wide for 1X: zoom in about its middle",
       "0,0\r\n20,0\r\n20,1\r\n0,1\r\n0,0\r\n",
       [](Plot& p) { p.zoomIn(); },
       2,
       {7.25, 2.25, 12.75, -1.25}},
      {"too wide for 1X: a redraw on focus",
       "0,0\r\n20,0\r\n20,1\r\n0,1\r\n0,0\r\n",
       [](Plot& p) { p.focus(); },
       1,
       {4.5, 4, 15.5, -3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plot plot;
    // Without an entry the plot keeps the rectangle its constructor computed.
    if (c.entry != nullptr) testing::computeFrom(c.entry, plot.job);
    // Runs before the Fit so that a base window is stored for the commands to divide.
    plot.reset();
    zoomFit(plot.job, plot.view, plot.surface);
    c.commands(plot);
    EXPECT_EQ(plot.view.zoomFactor, c.zoomFactor);
    ASSERT_TRUE(plot.lastWindow().has_value());
    const Corners shown = *plot.lastWindow();
    EXPECT_NEAR(shown.left, c.window.left, 1e-6);
    EXPECT_NEAR(shown.top, c.window.top, 1e-6);
    EXPECT_NEAR(shown.right, c.window.right, 1e-6);
    EXPECT_NEAR(shown.bottom, c.window.bottom, 1e-6);
  }
}

// ---- The cursor's place ----------------------------------------------------------

TEST(CursorPosition, DevicePixelsInDrawingUnitsAsAClickMapsThem) {
  // The pixel position is a pair of doubles because a place between pixels can be asked for, such
  // as the exact middle (392.5, 256.5).
  struct Case {
    const char* name;
    bool metric;
    Corners window;
    double px, py;
    const char* text;
  };
  // The middle pixel is half of 785 x 513, so it maps to 0.25 + 5.5 / 2 = 3 and 3.75 - 3.5 / 2 =
  // 2. In the last row x = 0 lies at pixel 785 / 11 = 71.36; 0.0001 pixel to its left is about
  // -0.0000014 inch, which rounds to zero at four decimals and must not show a minus sign.
  const Case cases[] = {
      {"top-left pixel at 1X", false, {-1, 6, 10, -1}, 0, 0, "X -1.0000  Y 6.0000 in"},
      {"the far edge at 1X", false, {-1, 6, 10, -1}, 785, 513, "X 10.0000  Y -1.0000 in"},
      {"millimetres, three decimals", true, {-12, 72, 120, -12}, 0, 0, "X -12.000  Y 72.000 mm"},
      {"the middle at 2X about (3, 2)",
       false,
       {0.25, 3.75, 5.75, 0.25},
       392.5,
       256.5,
       "X 3.0000  Y 2.0000 in"},
      {"just left of zero reads as zero",
       false,
       {-1, 6, 10, -1},
       785.0 / 11 - 1e-4,
       0,
       "X 0.0000  Y 6.0000 in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CoordinateWindow window =
        windowFromCorners(c.window.left, c.window.top, c.window.right, c.window.bottom);
    EXPECT_EQ(cursorPositionText(window, c.metric, c.px, c.py), c.text);
  }
}

TEST(CursorPosition, KeepsItsDecimalPointUnderACommaLocale) {
  // Copied into a string because a later `setlocale` call may overwrite the text the returned
  // pointer refers to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // A null result means the locale was not set and the old one still holds, so skipping here needs
  // no restoring.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
  }
  const std::string text = cursorPositionText(windowFromCorners(-1, 6, 10, -1), false, 0, 0);
  // The locale belongs to the whole process, so it is put back before the check and the tests that
  // follow do not run with a decimal comma.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(text, "X -1.0000  Y 6.0000 in");
}

}  // namespace
}  // namespace vantrel
