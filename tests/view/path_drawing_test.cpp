// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/path_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "geometry/cutter_offset.h"
#include "geometry/holding_tabs.h"
#include "geometry/job_tool_path.h"
#include "geometry/tool_path.h"
#include "input/point_parser.h"
#include "support/recording_surface.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"
#include "view/raster_surface.h"
#include "view/view_window.h"

namespace vantrel {
namespace {

using Kind = DrawCall::Kind;

struct Point {
  double x, y;
};

// A job with the start-up tool whose corners and tool centres are given directly,
// with no offset computation.
JobState jobWith(const std::vector<Point>& corners, const std::vector<Point>& centres) {
  JobState job;
  applyStartUpDefaults(job);
  job.pointCount = static_cast<std::int16_t>(centres.size());
  for (std::size_t i = 0; i < centres.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    job.points.cornerX.set(slot, corners[i].x);
    job.points.cornerY.set(slot, corners[i].y);
    job.points.cutterX.set(slot, centres[i].x);
    job.points.cutterY.set(slot, centres[i].y);
  }
  return job;
}

JobState toolPathJob(const std::vector<Point>& centres) { return jobWith(centres, centres); }

// Draws the job in the base window of its units onto a recording surface.
RecordingSurface recorded(JobState job) {
  RecordingSurface surface;
  const BaseWindow base = baseWindowFor(job.isMetric());
  surface.setWindow(base.left, base.top, base.right, base.bottom);
  surface.forget();
  drawPath(job, surface);
  return surface;
}

// The calls after the green fill colour is set: the tool-centre path.
std::vector<DrawCall> toolPathCalls(const RecordingSurface& surface) {
  const std::vector<DrawCall>& calls = surface.calls();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].kind == Kind::FillColour)
      return {calls.begin() + static_cast<long>(i) + 1, calls.end()};
  }
  ADD_FAILURE() << "no fill colour was set";
  return {};
}

TEST(PathDrawing, GridAloneWhenThereAreNoPoints) {
  struct Case {
    const char* name;
    bool metric;
    std::size_t dots;
    float first, last, lastY, spacing;
  };
  const Case cases[] = {
      {"inches: 12 columns of 8 dots", false, 96, -1, 10, 6, 1},
      {"millimetres: 14 columns of 10 dots", true, 140, -10, 120, 80, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = toolPathJob({});
    job.metric = c.metric ? kTrue : kFalse;
    const RecordingSurface surface = recorded(job);
    const std::vector<DrawCall>& calls = surface.calls();
    ASSERT_EQ(calls.size(), c.dots + 4);
    EXPECT_EQ(calls[0].kind, Kind::Clear);
    EXPECT_EQ(calls[1], (DrawCall{Kind::ForeColour, 0, 0, 0, 0, 0, 0, 0, kYellow}));
    std::size_t column = 0, row = 0;
    const std::size_t rows = c.dots / static_cast<std::size_t>((c.last - c.first) / c.spacing + 1);
    for (std::size_t i = 0; i < c.dots; ++i) {
      const DrawCall& dot = calls[2 + i];
      ASSERT_EQ(dot.kind, Kind::Dot);
      EXPECT_EQ(dot.colour, kWhite);  // white although the foreground is yellow
      EXPECT_EQ(dot.x, c.first + c.spacing * static_cast<float>(column));
      EXPECT_EQ(dot.y, c.first + c.spacing * static_cast<float>(row));
      if (++row == rows) {
        row = 0;
        ++column;
      }
    }
    EXPECT_EQ(calls[c.dots + 1].y, c.lastY);
    EXPECT_EQ(calls[c.dots + 2], (DrawCall{Kind::ForeColour, 0, 0, 0, 0, 0, 0, 0, kGreen}));
    EXPECT_EQ(calls[c.dots + 3], (DrawCall{Kind::FillColour, 0, 0, 0, 0, 0, 0, 0, kGreen}));
  }
}

TEST(PathDrawing, OnePointGivesAWhiteCornerDotAndOneToolCircleWithItsGreenDot) {
  const RecordingSurface surface = recorded(jobWith({{1, 2}}, {{1.25, 2.5}}));
  const std::vector<DrawCall>& calls = surface.calls();
  ASSERT_EQ(calls.size(), 96u + 7);
  EXPECT_EQ(calls[98], (DrawCall{Kind::Dot, 0, 0, 0, 0, 1, 2, 0, kWhite}));
  const std::vector<DrawCall> tool = toolPathCalls(surface);
  ASSERT_EQ(tool.size(), 2u);
  EXPECT_EQ(tool[0], (DrawCall{Kind::Circle, 0, 0, 0, 0, 1.25F, 2.5F, 0.25F, 0}));
  EXPECT_EQ(tool[1], (DrawCall{Kind::Dot, 0, 0, 0, 0, 1.25F, 2.5F, 0, kGreen}));
  EXPECT_EQ(surface.count(Kind::Line), 0u);
}

TEST(PathDrawing, EnteredPathIsYellowLinesFromTheFirstCorner) {
  const RecordingSurface surface =
      recorded(jobWith({{0, 0}, {2, 0}, {2, 1}}, {{0.25, 0.25}, {1.75, 0.25}, {1.75, 0.75}}));
  const std::vector<DrawCall>& calls = surface.calls();
  // After the grid: the white dot, then the lines while the foreground is yellow.
  EXPECT_EQ(calls[98], (DrawCall{Kind::Dot, 0, 0, 0, 0, 0, 0, 0, kWhite}));
  EXPECT_EQ(calls[99], (DrawCall{Kind::Line, 0, 0, 0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(calls[100], (DrawCall{Kind::Line, 0, 0, 0, 0, 2, 1, 0, 0}));
  EXPECT_EQ(calls[101].kind, Kind::ForeColour);
  EXPECT_EQ(calls[101].colour, kGreen);
}

TEST(PathDrawing, SegmentOf1Point9GetsTwelveCirclesAThirdOfTheDiameterApartThenTheEndCircle) {
  const RecordingSurface surface = recorded(toolPathJob({{0, 0}, {1.9, 0}}));
  const std::vector<DrawCall> tool = toolPathCalls(surface);
  ASSERT_EQ(tool.size(), 2u + 1 + 12 + 1);
  EXPECT_EQ(tool[2], (DrawCall{Kind::Line, 0, 0, 0, 0, 1.9F, 0, 0, 0}));
  const float step = 0.5F / 3.0F;
  EXPECT_EQ(step, 0.16666667F);
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    const DrawCall& c = tool[3 + static_cast<std::size_t>(k)];
    ASSERT_EQ(c.kind, Kind::Circle);
    EXPECT_FLOAT_EQ(c.x, static_cast<float>(k * static_cast<double>(step)));
    EXPECT_EQ(c.y, 0.0F);
    EXPECT_EQ(c.radius, 0.25F);
  }
  EXPECT_EQ(tool[15], (DrawCall{Kind::Circle, 0, 0, 0, 0, 1.9F, 0, 0.25F, 0}));
}

TEST(PathDrawing, EachToolSegmentStartsAtThePreviousToolCentre) {
  const JobState job = testing::rectangleJob();
  const RecordingSurface surface = recorded(job);
  const std::vector<DrawCall> tool = toolPathCalls(surface);
  int segment = 1;
  for (std::size_t i = 1; i < tool.size(); ++i) {
    if (tool[i].kind != Kind::Line) continue;
    SCOPED_TRACE(segment);
    // Whatever came before the line left the current position on the previous
    // tool centre, never on the last circle along the segment.
    const DrawCall& before = tool[i - 1];
    EXPECT_TRUE(before.kind == Kind::Circle || before.kind == Kind::Dot);
    EXPECT_EQ(before.x, static_cast<float>(job.points.cutterX[segment]));
    EXPECT_EQ(before.y, static_cast<float>(job.points.cutterY[segment]));
    EXPECT_EQ(tool[i].x, static_cast<float>(job.points.cutterX[segment + 1]));
    EXPECT_EQ(tool[i].y, static_cast<float>(job.points.cutterY[segment + 1]));
    ++segment;
  }
  EXPECT_EQ(segment, 5);
}

TEST(PathDrawing, SegmentsWithoutAUsableStepGetOnlyTheirEndCircle) {
  struct Case {
    const char* name;
    Point from, to;
    float diameter;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"two equal tool centres: length 0", {1, 1}, {1, 1}, 0.5F},
      {"diameter 0: the step would never advance", {0, 0}, {3, 0}, 0.0F},
      {"negative diameter: the step would go backwards", {0, 0}, {3, 0}, -0.5F},
      {"diameter not a number", {0, 0}, {3, 0}, nan},
      {"infinite diameter", {0, 0}, {3, 0}, inf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = toolPathJob({c.from, c.to});
    job.toolDiameter = c.diameter;
    const std::vector<DrawCall> tool = toolPathCalls(recorded(job));
    ASSERT_EQ(tool.size(), 4u);
    EXPECT_EQ(tool[2].kind, Kind::Line);
    EXPECT_EQ(tool[3], (DrawCall{Kind::Circle, 0, 0, 0, 0, static_cast<float>(c.to.x),
                                 static_cast<float>(c.to.y), 0.25F, 0}));
  }
}

TEST(PathDrawing, TinyToolsHandOverOneCirclePerPixelCrossedNotOnePerStep) {
  struct Case {
    const char* name;
    float diameter;
  };
  // A 10 mm segment is about 60 pixels long at 1X; with steps of 0.1 mm and less
  // the circles would number from 300 to billions.
  const Case cases[] = {
      {"engraving bit 0.1 mm", 0.1F},
      {"0.00001 mm", 0.00001F},
      {"1E-30 mm, far below the float resolution of the coordinates", 1e-30F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = toolPathJob({{10, 10}, {20, 13}});
    job.metric = kTrue;
    job.toolDiameter = c.diameter;
    job.toolRadius = c.diameter / 2;
    const RecordingSurface surface = recorded(job);
    const std::size_t circles = surface.count(Kind::Circle);
    // 10 mm across and 3 mm up: at most 60 + 19 + 1 pixels, plus the end circles.
    EXPECT_GE(circles, 60u);
    EXPECT_LE(circles, 83u);
  }
}

// A points file may hold a radius far above half the diameter: along an arc of
// the tool path, steps of a third of a vanishing diameter turn it by less than
// its angle's last digit, so neighbouring steps' angles are equal. Walked either
// way round, the arc still hands over one circle per pixel it crosses.
TEST(PathDrawing, ArcsWalkedInStepsFarBelowTheirRadiusHandOverOneCirclePerPixel) {
  for (const bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "anticlockwise");
    const Contour round = testing::circle(20, 15, 5);
    JobState job = testing::contourJob({clockwise ? testing::reversed(round) : round});
    job.toolDiameter = 1e-17F;
    job.toolRadius = 1;
    const JobToolPath path = jobToolPath(job);
    ASSERT_EQ(path.cuts.size(), 1U);
    ASSERT_TRUE(path.cuts[0].path.hasArcs());
    const RecordingSurface surface = recorded(job);
    // The tool path, a circle of radius 6 mm, is some 38 mm round: at 1X about
    // 230 pixels.
    EXPECT_GE(surface.count(Kind::Circle), 100U);
    EXPECT_LE(surface.count(Kind::Circle), 600U);
  }
}

TEST(PathDrawing, CirclesThatCannotReachThePlotAreaAreLeftOut) {
  // A segment from inside the 1X window to 100 inches right of it.
  JobState job = toolPathJob({{5, 3}, {105, 3}});
  const std::vector<DrawCall> tool = toolPathCalls(recorded(job));
  // Steps of 1/6 inch up to x = 10 + the radius (the circle's edge still shows):
  // from x = 5 to 10.25 that is 32 circles, then the end circle far off.
  std::size_t along = 0;
  for (const DrawCall& call : tool) {
    if (call.kind == Kind::Circle) ++along;
  }
  EXPECT_EQ(along, 1u + 32u + 1u);
  EXPECT_EQ(tool.back(), (DrawCall{Kind::Circle, 0, 0, 0, 0, 105, 3, 0.25F, 0}));
}

TEST(PathDrawing, HugeCoordinatesDrawFiniteCallsAndEnd) {
  struct Case {
    const char* name;
    std::vector<Point> centres;
  };
  const Case cases[] = {
      {"across 2E+300", {{-1e300, 3}, {1e300, 3}, {1e300, -1e300}}},
      {"from the window to 1E+300", {{1, 1}, {1e300, 1e300}, {2, 2}}},
      {"squares of the differences overflow", {{-1e300, -1e300}, {1e300, 1e300}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = toolPathJob(c.centres);
    job.toolDiameter = 0.001F;
    job.toolRadius = 0.0005F;
    const RecordingSurface surface = recorded(job);
    for (const DrawCall& call : surface.calls()) {
      EXPECT_TRUE(std::isfinite(call.x) && std::isfinite(call.y)) << ::testing::PrintToString(call);
    }
    EXPECT_LT(surface.calls().size(), 10000u);
  }
}

TEST(ToolCentreWalk, LengthAndStepsStayFiniteForHugeVectors) {
  EXPECT_DOUBLE_EQ(segmentLength(3, 4), 5);
  EXPECT_DOUBLE_EQ(segmentLength(3e300, 4e300), 5e300);
  EXPECT_DOUBLE_EQ(segmentLength(3e-300, 4e-300), 5e-300);
  const ToolCentreWalk walk(-1e300, 0, 1e300, 0, 0.5F);
  EXPECT_GT(walk.lastStep(), 0);
  EXPECT_TRUE(std::isfinite(walk.step()));
  const DrawingPoint end = walk.centre(walk.lastStep());
  EXPECT_EQ(end.x, std::numeric_limits<float>::max());
}

TEST(ToolCentreWalk, TheLastStepMayFallOnTheEnd) {
  // 0.75 / 3 = 0.25 exactly: a segment of 1 has steps at 0, 0.25, 0.5, 0.75, 1.
  const ToolCentreWalk walk(0, 0, 1, 0, 0.75F);
  EXPECT_EQ(walk.lastStep(), 4);
  EXPECT_EQ(walk.centre(4).x, 1.0F);
}

// Random jobs drawn twice through the raster: once with every circle of every
// step, once with only the circles that can change the picture. The pictures
// must be the same to the last byte.
class CircleCulling : public ::testing::Test {
 protected:
  double uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(random_); }
  int pick(int n) { return std::uniform_int_distribution<>(0, n - 1)(random_); }

  // A job in `metric` units with the start-up settings and no points yet.
  static JobState emptyJob(bool metric, float diameter) {
    JobState job;
    applyStartUpDefaults(job);
    job.metric = metric ? kTrue : kFalse;
    job.toolDiameter = diameter;
    job.toolRadius = diameter / 2;
    return job;
  }
  static void addPoint(JobState& job, double x, double y, double cutterX, double cutterY) {
    const int slot = ++job.pointCount;
    job.points.cornerX.set(slot, x);
    job.points.cornerY.set(slot, y);
    job.points.cutterX.set(slot, cutterX);
    job.points.cutterY.set(slot, cutterY);
  }
  // A window of the unit system's base window size divided by a random zoom
  // factor, about a random centre in the base window.
  CoordinateWindow randomWindow(bool metric, RasterSurface& a, RasterSurface& b) {
    const BaseWindow base = baseWindowFor(metric);
    const double zoom = 1 << pick(4);
    const double hx = (base.right - base.left) / 2.0 / zoom;
    const double hy = (base.top - base.bottom) / 2.0 / zoom;
    const double cx = uniform(base.left, base.right), cy = uniform(base.bottom, base.top);
    for (RasterSurface* s : {&a, &b}) s->setWindow(cx - hx, cy + hy, cx + hx, cy - hy);
    return a.window();
  }
  // The same picture, and beneath it the same circles: every pixel on which a
  // circle that can show is centred gets one, however the neighbouring circles
  // and the line might cover for a missing one.
  static void expectSamePicture(const JobState& job, RasterSurface& culled, RasterSurface& every) {
    drawPath(job, culled, vantrel::CircleCulling::Visible);
    drawPath(job, every, vantrel::CircleCulling::Every);
    const std::size_t bytes = static_cast<std::size_t>(culled.bytesPerLine()) * culled.height();
    EXPECT_EQ(std::memcmp(culled.pixels(), every.pixels(), bytes), 0);

    auto circlePixels = [&](vantrel::CircleCulling culling) {
      RecordingSurface recording;
      const CoordinateWindow w = culled.window();
      recording.setWindow(w.left, w.top, static_cast<double>(w.left) + w.width,
                          static_cast<double>(w.top) + w.height);
      drawPath(job, recording, culling);
      const PixelMapping mapping = PixelMapping::forPlot(recording.window());
      std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> pixels;
      for (const DrawCall& call : recording.calls()) {
        if (call.kind != Kind::Circle) continue;
        const DevicePixel p = mapping.toPixel(call.x, call.y);
        const std::int32_t r = mapping.pixelRadius(call.radius);
        if (mapping.circleMayShow(p, r)) pixels.insert({p.x, p.y, r});
      }
      return pixels;
    };
    EXPECT_EQ(circlePixels(vantrel::CircleCulling::Visible),
              circlePixels(vantrel::CircleCulling::Every));
  }

  std::mt19937 random_{20240611};
};

TEST_F(CircleCulling, JobsAcrossTheWindowGiveTheSamePictureAsEveryCircle) {
  const float inchDiameters[] = {0.5F, 0.05F, 0.004F, 0.0007F};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const bool metric = round % 2 == 1;
    const double unit = metric ? 12 : 1;  // the millimetre window is 12 times the inch one
    JobState job = emptyJob(metric, inchDiameters[pick(4)] * static_cast<float>(unit));
    if (round % 5 == 4) job.toolRadius *= 9;  // a points file may store any radius
    const int points = 2 + pick(8);
    for (int i = 1; i <= points; ++i) {
      // Mostly inside the 1X window, some well outside; now and then the same
      // tool centre twice.
      if (i > 1 && pick(8) == 0) {
        addPoint(job, 0, 0, job.points.cutterX[i - 1], job.points.cutterY[i - 1]);
        continue;
      }
      const double x = uniform(-3, 12) * unit, y = uniform(-3, 8) * unit;
      addPoint(job, x, y, x + uniform(-0.3, 0.3) * unit, y + uniform(-0.3, 0.3) * unit);
    }
    RasterSurface culled, every;
    randomWindow(metric, culled, every);
    expectSamePicture(job, culled, every);
  }
}

TEST_F(CircleCulling, ShortSegmentsWithMicroToolsGiveTheSamePictureAsEveryCircle) {
  // Steps of 1/10000 to 1/100 of a pixel, along segments a few pixels long, in
  // every direction: the runs of steps on one pixel are long and the segments
  // pass close by pixel corners.
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const bool metric = round % 2 == 0;
    JobState job = emptyJob(metric, 1);
    RasterSurface culled, every;
    const CoordinateWindow window = randomWindow(metric, culled, every);
    const double pixel = window.width / kPlotPixelWidth;
    job.toolDiameter = static_cast<float>(3 * pixel * std::pow(10.0, uniform(-4, -2)));
    job.toolRadius = static_cast<float>(pixel * pick(4));
    double x = window.left + window.width * uniform(0.1, 0.9);
    double y = window.top + window.height * uniform(0.1, 0.9);
    for (int i = 0, points = 2 + pick(5); i < points; ++i) {
      addPoint(job, x, y, x, y);
      x += pixel * uniform(-3, 3);
      y += pixel * uniform(-3, 3);
    }
    expectSamePicture(job, culled, every);
  }
}

TEST_F(CircleCulling, EngravingPassesGiveTheSamePictureAsEveryCircle) {
  // Corners zig-zagging across the millimetre window, each a little above the
  // one before, as an engraving job lays them out: long, nearly horizontal
  // segments whose pixels take several steps each, crossing a pixel row now and
  // then. Drawn at 1X and zoomed about a point of the path; with round corners
  // every other corner is a near half circle of a few steps, within a pixel.
  struct Case {
    const char* name;
    int corners;
    double width, rise;  // millimetres
    float diameter;
    double zoom;
    CornerStyle style = CornerStyle::Sharp;
  };
  const Case cases[] = {
      {"200 corners, 0.1 mm tool, 1X", 200, 110, 0.3, 0.1F, 1},
      {"200 corners, 0.1 mm tool, 8X", 200, 110, 0.3, 0.1F, 8},
      {"40 corners, 0.02 mm tool, 2X", 40, 100, 0.77, 0.02F, 2},
      {"8 corners rising steeply, 0.001 mm tool, 1X", 8, 15, 9, 0.001F, 1},
      {"200 round corners, 0.1 mm tool, 1X", 200, 110, 0.3, 0.1F, 1, CornerStyle::Round},
      {"200 round corners, 0.1 mm tool, 8X", 200, 110, 0.3, 0.1F, 8, CornerStyle::Round},
      {"40 round corners, 0.02 mm tool, 2X", 40, 100, 0.77, 0.02F, 2, CornerStyle::Round},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = emptyJob(true, c.diameter);
    job.machining.corners = c.style;
    std::string entry;
    for (int k = 0; k < c.corners; ++k) {
      entry +=
          (k % 2 == 0 ? "0," : std::to_string(c.width) + ",") + std::to_string(c.rise * k) + "\r\n";
    }
    parseEntryText(entry, job);
    computeOffsets(job);
    ASSERT_EQ(job.pointCount, c.corners);
    ASSERT_EQ(toolPath(job).hasArcs(), c.style == CornerStyle::Round);
    const BaseWindow base = baseWindowFor(true);
    const double hx = (base.right - base.left) / 2.0 / c.zoom;
    const double hy = (base.top - base.bottom) / 2.0 / c.zoom;
    const double cx = c.zoom == 1 ? (base.left + base.right) / 2.0 : c.width / 3;
    const double cy = c.zoom == 1 ? (base.top + base.bottom) / 2.0 : c.rise * c.corners / 2;
    RasterSurface culled, every;
    for (RasterSurface* s : {&culled, &every}) s->setWindow(cx - hx, cy + hy, cx + hx, cy - hy);
    expectSamePicture(job, culled, every);
  }
}

TEST_F(CircleCulling, RoundCornersAndLeadsGiveTheSamePictureAsEveryCircle) {
  // Random closed and open paths offset to either side with round corners, now
  // and then a lead: arcs of every size from many pixels to a fraction of one, in
  // zoomed windows, with fine tools whose arc steps share pixels and points-file
  // radii much larger than the diameter, so many steps fall on one pixel.
  const float inchDiameters[] = {0.5F, 0.05F, 0.004F, 0.0007F};
  int withArcs = 0;
  // Random corners cross their own path often, and the round path leaves out
  // what would cut into it: enough paths for many with arcs.
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    const bool metric = round % 2 == 1;
    const double unit = metric ? 12 : 1;
    JobState job = emptyJob(metric, inchDiameters[pick(4)] * static_cast<float>(unit));
    job.machining.corners = CornerStyle::Round;
    job.offsetSide = pick(2) == 0 ? kOffsetLeft : kOffsetRight;
    if (pick(3) == 0) job.machining.lead = static_cast<float>(uniform(0.01, 1) * unit);
    std::string entry;
    const int points = 3 + pick(7);
    for (int i = 0; i < points; ++i) {
      entry += std::to_string(uniform(-1, 10) * unit) + "," +
               std::to_string(uniform(-1, 6) * unit) + "\r\n";
    }
    parseEntryText(entry, job);
    if (pick(2) == 0) {  // closed: the first corner repeated last
      job.points.cornerX.set(job.pointCount + 1, job.points.cornerX[1]);
      job.points.cornerY.set(job.pointCount + 1, job.points.cornerY[1]);
      ++job.pointCount;
    }
    computeOffsets(job);
    if (round % 5 == 4) job.toolRadius *= 9;  // a points file may store any radius
    if (round % 7 == 6) job.toolRadius = job.toolDiameter * 200;
    if (toolPath(job).hasArcs()) ++withArcs;
    RasterSurface culled, every;
    randomWindow(metric, culled, every);
    expectSamePicture(job, culled, every);
  }
  EXPECT_GT(withArcs, 45);
}

TEST_F(CircleCulling, ContourArcsOfMoreThanAHalfTurnGiveTheSamePictureAsEveryCircle) {
  // Open arcs cut on the line and closed rounds with a flat cut outside, each
  // sweeping from just over a half turn to nearly a whole one either way, with
  // tools from coarse to far finer than a pixel, in zoomed windows: the circles
  // along the arcs are culled quarter turn by quarter turn, past three of them.
  const float diameters[] = {6, 0.5F, 0.05F, 0.005F};
  int longArcs = 0;
  for (int round = 0; round < 48; ++round) {
    SCOPED_TRACE(round);
    const double cx = uniform(-10, 120), cy = uniform(-10, 80), radius = uniform(0.5, 40);
    const double sweep = uniform(std::numbers::pi + 0.01, 2 * std::numbers::pi - 0.02);
    const double a0 = uniform(-std::numbers::pi, std::numbers::pi);
    const bool clockwise = pick(2) == 0;
    const double a1 = clockwise ? a0 - sweep : a0 + sweep;
    testing::ContourDrawing d(cx + radius * std::cos(a0), cy + radius * std::sin(a0));
    d.arcTo(cx + radius * std::cos(a1), cy + radius * std::sin(a1), cx, cy, clockwise);
    if (round % 2 == 1) d.close();
    JobState job = testing::contourJob({d.contour()});
    setToolDiameter(job, diameters[pick(4)]);
    for (const CutPath& cut : jobToolPath(job).cuts) {
      PathPoint at = cut.path.start;
      for (const ToolMove& move : cut.path.moves) {
        if (move.kind == MoveKind::Arc && arcSweep(at, move) > std::numbers::pi) ++longArcs;
        at = move.to;
      }
    }
    RasterSurface culled, every;
    randomWindow(true, culled, every);
    expectSamePicture(job, culled, every);
  }
  EXPECT_GE(longArcs, 40);
}

TEST(PathDrawing, FineToolsHandEachPixelsCircleToAnyOtherSurfaceInStepOrder) {
  // Steps far finer than a pixel, along segments in each direction: a surface
  // that is not the raster gets one circle() per pixel crossed, each centred on
  // a step of the walk, the steps rising along the segment, and no two
  // consecutive ones on the same pixel.
  struct Case {
    const char* name;
    Point from, to;
  };
  const Case cases[] = {
      {"rightwards, nearly level", {10, 10}, {60, 13}},
      {"leftwards", {60, 40}, {5, 38}},
      {"upwards, steeply", {30, 0}, {33, 70}},
      {"downwards", {100, 70}, {98, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = toolPathJob({c.from, c.to});
    job.metric = kTrue;
    job.toolDiameter = 0.003F;  // about 1/170 of a pixel per step at 1X
    job.toolRadius = 0.5F;
    const RecordingSurface surface = recorded(job);
    const std::vector<DrawCall> tool = toolPathCalls(surface);
    ASSERT_GE(tool.size(), 5u);
    const ToolCentreWalk walk(c.from.x, c.from.y, c.to.x, c.to.y, job.toolDiameter);
    const PixelMapping mapping = PixelMapping::forPlot(surface.window());
    // Between the line and the end circle: the circles along the segment.
    const std::vector<DrawCall> along(tool.begin() + 3, tool.end() - 1);
    const double pixels = std::max(std::fabs(mapping.deviceX(c.to.x) - mapping.deviceX(c.from.x)),
                                   std::fabs(mapping.deviceY(c.to.y) - mapping.deviceY(c.from.y)));
    EXPECT_GE(along.size(), static_cast<std::size_t>(pixels));
    std::int64_t previous = -1;
    DevicePixel previousPixel{-1, -1};
    for (const DrawCall& call : along) {
      SCOPED_TRACE(::testing::PrintToString(call));
      ASSERT_EQ(call.kind, Kind::Circle);
      // The step whose centre it is: a step is far longer than the float
      // rounding of a centre, so it lies next to the step nearest by distance.
      const double t =
          (call.x - c.from.x) * walk.directionX() + (call.y - c.from.y) * walk.directionY();
      const auto nearest = static_cast<std::int64_t>(std::llround(t / walk.step()));
      std::int64_t k = -1;
      for (std::int64_t s = std::max<std::int64_t>(nearest - 2, 0);
           s <= std::min(nearest + 2, walk.lastStep()) && k < 0; ++s) {
        if (walk.centre(s).x == call.x && walk.centre(s).y == call.y) k = s;
      }
      ASSERT_GE(k, 0) << "not the centre of a step";
      EXPECT_GT(k, previous);
      const DevicePixel pixel = mapping.toPixel(call.x, call.y);
      EXPECT_NE(pixel, previousPixel);
      previous = k;
      previousPixel = pixel;
    }
  }
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

// The distance from (x, y) to the boundary of the rectangle [0, 2] x [0, 1].
double distanceToRectangle(double x, double y) {
  const double dx = std::max({-x, x - 2, 0.0}), dy = std::max({-y, y - 1, 0.0});
  if (dx > 0 || dy > 0) return std::hypot(dx, dy);
  return std::min({x, 2 - x, y, 1 - y});
}

// The rectangle offset outwards with round corners drawn in a window zoomed
// `zoom` times about the corner (2, 1), on a recording surface.
RecordingSurface recordedRoundRectangle(double zoom) {
  JobState job = testing::rectangleJob(kOffsetRight);
  job.machining.corners = CornerStyle::Round;
  RecordingSurface surface;
  const double hx = 5.5 / zoom, hy = 3.5 / zoom;
  const double cx = zoom == 1 ? 4.5 : 2, cy = zoom == 1 ? 2.5 : 1;
  surface.setWindow(cx - hx, cy + hy, cx + hx, cy - hy);
  surface.forget();
  drawPath(job, surface);
  return surface;
}

TEST(PathDrawing, RoundCornersKeepTheDrawnPathAToolRadiusFromTheRectangleWithinAQuarterPixel) {
  struct Case {
    const char* name;
    double zoom;
  };
  for (const Case& c : {Case{"1X", 1}, Case{"16X about a corner", 16}}) {
    SCOPED_TRACE(c.name);
    const RecordingSurface surface = recordedRoundRectangle(c.zoom);
    const double quarterPixel = 11 / c.zoom / kPlotPixelWidth / 4;
    const std::vector<DrawCall> tool = toolPathCalls(surface);
    ASSERT_FALSE(tool.empty());
    float lastX = tool[0].x, lastY = tool[0].y;
    int roundedVertices = 0;
    for (const DrawCall& call : tool) {
      if (call.kind != Kind::Line && call.kind != Kind::Circle) continue;
      // Every vertex and circle centre lies on the outward offset.
      EXPECT_NEAR(distanceToRectangle(call.x, call.y), 0.25, 1e-5) << call.x << ", " << call.y;
      if (call.kind == Kind::Line) {
        // A chord stands at most a quarter pixel inside the arc at its middle.
        const double mid = distanceToRectangle((lastX + call.x) / 2.0, (lastY + call.y) / 2.0);
        EXPECT_GT(mid, 0.25 - quarterPixel) << call.x << ", " << call.y;
        EXPECT_LT(mid, 0.25 + 1e-5);
        if ((call.x < 0 || call.x > 2) && (call.y < 0 || call.y > 1)) ++roundedVertices;
      }
      lastX = call.x;
      lastY = call.y;
    }
    EXPECT_GT(roundedVertices, c.zoom == 1 ? 8 : 20);
  }
}

TEST(PathDrawing, ArcsGetAToolCircleEveryThirdOfTheDiameterAlongThem) {
  const std::vector<DrawCall> tool = toolPathCalls(recordedRoundRectangle(1));
  const double step = 0.5 / 3;
  std::vector<const DrawCall*> circles;
  for (const DrawCall& call : tool) {
    if (call.kind == Kind::Circle) circles.push_back(&call);
  }
  // 2 + 1 + 2 + 1 long: 6 segments' worth of steps plus four quarter circles of
  // 0.39 with three steps each, and the circle at each move's end.
  int onArcs = 0;
  for (std::size_t i = 1; i < circles.size(); ++i) {
    const DrawCall& a = *circles[i - 1];
    const DrawCall& b = *circles[i];
    EXPECT_LE(std::hypot(b.x - a.x, b.y - a.y), step + 1e-6) << i;
    EXPECT_EQ(b.radius, 0.25F);
    if ((b.x < 0 || b.x > 2) && (b.y < 0 || b.y > 1)) ++onArcs;
  }
  // Around each corner the steps at 1/6 and 1/3 of its 0.39 arc, then the arc's end.
  EXPECT_EQ(onArcs, 4 * 2);
}

TEST(PathDrawing, LeadsAreDrawnFromTheLeadInPointAndToTheLeadOutPointWithTheirCircles) {
  for (CornerStyle corners : {CornerStyle::Sharp, CornerStyle::Round}) {
    SCOPED_TRACE(static_cast<int>(corners));
    JobState job = testing::rectangleJob(kOffsetRight);
    job.machining.corners = corners;
    job.machining.lead = 0.5F;
    const ToolPath path = toolPath(job);
    ASSERT_TRUE(path.leadIn && path.leadOut);
    const std::vector<DrawCall> tool = toolPathCalls(recorded(job));
    ASSERT_GE(tool.size(), 8u);
    const float inX = static_cast<float>(path.leadIn->x), inY = static_cast<float>(path.leadIn->y);
    const float sx = static_cast<float>(path.start.x), sy = static_cast<float>(path.start.y);
    EXPECT_EQ(tool[0], (DrawCall{Kind::Circle, 0, 0, 0, 0, inX, inY, 0.25F, 0}));
    EXPECT_EQ(tool[1], (DrawCall{Kind::Line, 0, 0, 0, 0, sx, sy, 0, 0}));
    // 0.5 long: steps at 0, 1/6 and 1/3 (a float sixth three times is just over
    // 0.5), then the start's circle and dot.
    for (std::size_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      const DrawCall& c = tool[2 + k];
      ASSERT_EQ(c.kind, Kind::Circle);
      EXPECT_NEAR(std::hypot(c.x - inX, c.y - inY), static_cast<double>(k) * 0.5 / 3, 1e-6);
    }
    EXPECT_EQ(tool[5], (DrawCall{Kind::Circle, 0, 0, 0, 0, sx, sy, 0.25F, 0}));
    EXPECT_EQ(tool[6], (DrawCall{Kind::Dot, 0, 0, 0, 0, sx, sy, 0, kGreen}));

    const float outX = static_cast<float>(path.leadOut->x);
    const float outY = static_cast<float>(path.leadOut->y);
    EXPECT_EQ(tool.back(), (DrawCall{Kind::Circle, 0, 0, 0, 0, outX, outY, 0.25F, 0}));
    const DrawCall& lastLine = tool[tool.size() - 5];
    EXPECT_EQ(lastLine, (DrawCall{Kind::Line, 0, 0, 0, 0, outX, outY, 0, 0}));
  }
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

using Kind = DrawCall::Kind;

// What a recorded drawing put on the plot, replayed as a plot area would: each
// line from the current position, in the foreground colour of its time, and
// where in the call sequence it came.
struct DrawnLine {
  PlanePoint from, to;
  Colour colour;
  std::size_t call;
};
struct DrawnCircle {
  PlanePoint centre;
  float radius;
  std::size_t call;
};
struct DrawnPicture {
  std::vector<DrawnLine> lines;
  std::vector<DrawnCircle> circles;
  std::vector<PlanePoint> greenDots;
  std::vector<std::pair<PlanePoint, Colour>> whiteDots;  ///< and the foreground colour then
};

// The millimetre grid: the clearing, the yellow foreground and 140 dots.
constexpr std::size_t kCallsBeforeThePart = 2 + 140;

DrawnPicture replayed(const RecordingSurface& surface) {
  DrawnPicture picture;
  Colour colour = 0;
  PlanePoint at;
  const std::vector<DrawCall>& calls = surface.calls();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const DrawCall& c = calls[i];
    const PlanePoint p{c.x, c.y};
    switch (c.kind) {
      case Kind::ForeColour:
        colour = c.colour;
        break;
      case Kind::Dot:
        if (c.colour == kGreen) picture.greenDots.push_back(p);
        if (c.colour == kWhite && i >= kCallsBeforeThePart)
          picture.whiteDots.push_back({p, colour});
        at = p;
        break;
      case Kind::Line:
        picture.lines.push_back({at, p, colour, i});
        at = p;
        break;
      case Kind::Circle:
        picture.circles.push_back({p, c.radius, i});
        at = p;
        break;
      default:
        break;
    }
  }
  return picture;
}

double distanceToLine(PlanePoint p, const DrawnLine& line) {
  const double dx = line.to.x - line.from.x, dy = line.to.y - line.from.y;
  const double lengthSquared = dx * dx + dy * dy;
  double t =
      lengthSquared > 0 ? ((p.x - line.from.x) * dx + (p.y - line.from.y) * dy) / lengthSquared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - line.from.x - t * dx, p.y - line.from.y - t * dy);
}

// The distance from `p` to the nearest drawn line of `colour`.
double distanceToDrawn(PlanePoint p, const DrawnPicture& picture, Colour colour) {
  double nearest = INFINITY;
  for (const DrawnLine& line : picture.lines) {
    if (line.colour == colour) nearest = std::min(nearest, distanceToLine(p, line));
  }
  return nearest;
}

double distanceToAny(PlanePoint p, const std::vector<Contour>& contours) {
  double nearest = INFINITY;
  for (const Contour& c : contours) nearest = std::min(nearest, testing::distanceToContour(p, c));
  return nearest;
}

// The part drawn at the millimetre 1X window, or zoomed `zoom` times about
// (cx, cy), onto a recording surface.
RecordingSurface recordedPart(const JobState& job, int highlighted = 0, double zoom = 1,
                              double cx = 54, double cy = 30) {
  RecordingSurface surface;
  surface.setWindow(cx - 66 / zoom, cy + 42 / zoom, cx + 66 / zoom, cy - 42 / zoom);
  surface.forget();
  drawPath(job, surface, vantrel::CircleCulling::Visible, highlighted);
  return surface;
}

// A 20 radius circle about (50, 30) with its bottom quarter cut off by a flat:
// from the flat's right end round over the top (three quarters of a turn
// anticlockwise) to its left end, and back along the flat.
Contour flattenedRound() {
  const double h = 20 / std::numbers::sqrt2;
  testing::ContourDrawing d(50 + h, 30 - h);
  d.arcTo(50 - h, 30 - h, 50, 30, false);
  return d.close().contour();
}

// An open arc of radius 15 about (60, 40) sweeping 300 degrees between (75, 40)
// and the point at 300 degrees: clockwise from that point, or anticlockwise from
// (75, 40). Cut on the line, the tool centre runs along it.
Contour openArc(bool clockwise) {
  const double a = -std::numbers::pi / 3;
  const PlanePoint at300{60 + 15 * std::cos(a), 40 + 15 * std::sin(a)};
  const PlanePoint from = clockwise ? at300 : PlanePoint{75, 40};
  const PlanePoint to = clockwise ? PlanePoint{75, 40} : at300;
  testing::ContourDrawing d(from.x, from.y);
  d.arcTo(to.x, to.y, 60, 40, clockwise);
  return d.contour();
}

TEST(PartDrawing, EveryContourAndEveryCutIsDrawnWithTheToolsOutlineAlongIt) {
  struct Case {
    const char* name;
    std::vector<Contour> contours;
    std::size_t cuts;
    float lead = 0;
    double zoom = 1, cx = 54, cy = 30;
  };
  const Case cases[] = {
      {"a plate with four holes and a slot: holes and slot inside, the plate outside",
       testing::plateWithHolesAndSlot(), 6},
      {"the same with leads", testing::plateWithHolesAndSlot(), 6, 2},
      {"an arc of three quarters anticlockwise, cut outside", {flattenedRound()}, 1},
      {"the same clockwise, zoomed 4X about it",
       {testing::reversed(flattenedRound())},
       1,
       0,
       4,
       50,
       30},
      {"an open arc of 300 degrees clockwise, cut on the line", {openArc(true)}, 1},
      {"an open arc of 300 degrees anticlockwise, cut on the line", {openArc(false)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = testing::contourJob(c.contours);
    job.machining.lead = c.lead;
    const JobToolPath toolPath = jobToolPath(job);
    ASSERT_EQ(toolPath.cuts.size(), c.cuts);
    // The oracle: the contours as given, and each cut's tool-centre loop and leads.
    std::vector<Contour> cutPaths;
    for (const PlannedContour& planned : toolPath.plan.contours) {
      cutPaths.insert(cutPaths.end(), planned.toolPaths.begin(), planned.toolPaths.end());
    }
    for (const CutPath& cut : toolPath.cuts) {
      auto lead = [&](PathPoint from, PathPoint to) {
        testing::ContourDrawing d(from.x, from.y);
        cutPaths.push_back(d.lineTo(to.x, to.y).contour());
      };
      if (cut.path.leadIn) lead(cut.path.start, *cut.path.leadIn);
      if (cut.path.leadOut) lead(cut.path.end(), *cut.path.leadOut);
    }
    ASSERT_EQ(cutPaths.size(), c.cuts * (c.lead > 0 ? 3 : 1));

    const RecordingSurface surface = recordedPart(job, 0, c.zoom, c.cx, c.cy);
    const DrawnPicture picture = replayed(surface);
    // A quarter pixel of the window, and the float rounding of the coordinates.
    const double quarterPixel = 132 / c.zoom / kPlotPixelWidth / 4 + 1e-4;
    EXPECT_EQ(picture.greenDots.size(), c.cuts);
    for (const DrawnLine& line : picture.lines) {
      SCOPED_TRACE(::testing::PrintToString(surface.calls()[line.call]));
      if (line.colour == kYellow) {
        EXPECT_LT(distanceToAny(line.to, c.contours), 1e-4);
        const PlanePoint mid{(line.from.x + line.to.x) / 2, (line.from.y + line.to.y) / 2};
        EXPECT_LT(distanceToAny(mid, c.contours), quarterPixel);
      } else {
        ASSERT_EQ(line.colour, kGreen);
        EXPECT_LT(distanceToAny(line.to, cutPaths), 1e-4);
      }
    }
    // Nothing of a contour or a cut is missing: every point along one lies on a
    // line of its colour, and within half a step of a tool circle along a cut
    // where the circle shows in the window.
    const double step = job.toolDiameter / 3.0;
    for (const Contour& contour : c.contours) {
      for (const PlanePoint& p : testing::walked(contour, 1e-4, 0.5)) {
        ASSERT_LT(distanceToDrawn(p, picture, kYellow), quarterPixel) << p.x << ", " << p.y;
      }
    }
    for (const Contour& cut : cutPaths) {
      for (const PlanePoint& p : testing::walked(cut, 1e-4, 0.5)) {
        ASSERT_LT(distanceToDrawn(p, picture, kGreen), quarterPixel) << p.x << ", " << p.y;
        // Circles that cannot reach the plot are left out.
        if (std::fabs(p.x - c.cx) > 66 / c.zoom + step ||
            std::fabs(p.y - c.cy) > 42 / c.zoom + step)
          continue;
        double nearestCircle = INFINITY;
        for (const DrawnCircle& circle : picture.circles) {
          nearestCircle =
              std::min(nearestCircle, std::hypot(p.x - circle.centre.x, p.y - circle.centre.y));
        }
        ASSERT_LE(nearestCircle, step / 2 + 1e-4) << p.x << ", " << p.y;
      }
    }
    // Each circle is the tool's outline about a tool centre on a cut.
    for (const DrawnCircle& circle : picture.circles) {
      EXPECT_EQ(circle.radius, job.toolRadius);
      EXPECT_LT(distanceToAny(circle.centre, cutPaths), 1e-4);
    }
  }
}

TEST(PartDrawing, UncutContoursAreDimmerAndThePickedOneIsHighlightedOverTheToolPaths) {
  struct Case {
    const char* name;
    int turnedOff;  // the place of a contour turned off in the contours given, or -1
    int highlighted;
    std::size_t cuts;
  };
  const Case cases[] = {
      {"every contour cut, none picked", -1, 0, 6},
      {"the plate picked: cut last, number 6", -1, 6, 6},
      {"a hole turned off: numbered after the cut ones, dimmer", 1, 0, 5},
      {"the hole turned off and picked: highlighted", 1, 6, 5},
      {"a hole picked", -1, 2, 6},
      {"a number beyond the contours picks none", -1, 7, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = testing::contourJob(testing::plateWithHolesAndSlot());
    if (c.turnedOff >= 0) {
      job.contourCuts.resize(static_cast<std::size_t>(c.turnedOff) + 1);
      job.contourCuts.back() = ContourCut::Off;
    }
    const PartPlan plan = jobToolPath(job).plan;
    ASSERT_EQ(plan.contours.size(), 6u);
    const RecordingSurface surface = recordedPart(job, c.highlighted);
    const DrawnPicture picture = replayed(surface);
    EXPECT_EQ(picture.greenDots.size(), c.cuts);

    // Each contour in its colour, starting from its white dot: in cutting order,
    // the picked one last.
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < plan.contours.size(); ++k) {
      if (static_cast<int>(k) + 1 != c.highlighted) order.push_back(k);
    }
    if (c.highlighted >= 1 && c.highlighted <= 6) order.push_back(c.highlighted - 1u);
    ASSERT_EQ(picture.whiteDots.size(), order.size());
    const double quarterPixel = 132.0 / kPlotPixelWidth / 4 + 1e-4;
    for (std::size_t i = 0; i < order.size(); ++i) {
      const PlannedContour& planned = plan.contours[order[i]];
      SCOPED_TRACE("contour " + std::to_string(order[i] + 1));
      const Colour colour = static_cast<int>(order[i]) + 1 == c.highlighted
                                ? kHighlightedContourColour
                            : planned.isCut() ? kYellow
                                              : kUncutContourColour;
      EXPECT_EQ(planned.isCut(), planned.source != static_cast<std::size_t>(c.turnedOff));
      EXPECT_FLOAT_EQ(picture.whiteDots[i].first.x, static_cast<float>(planned.contour.start.x));
      EXPECT_FLOAT_EQ(picture.whiteDots[i].first.y, static_cast<float>(planned.contour.start.y));
      EXPECT_EQ(picture.whiteDots[i].second, colour);
      for (const PlanePoint& p : testing::walked(planned.contour, 1e-4, 0.5)) {
        ASSERT_LT(distanceToDrawn(p, picture, colour), quarterPixel) << p.x << ", " << p.y;
      }
    }
    // The highlight lies over every tool circle; the dimmer colour only where a
    // contour is not cut.
    std::size_t highlightLines = 0, dimLines = 0;
    for (const DrawnLine& line : picture.lines) {
      if (line.colour == kHighlightedContourColour) {
        ++highlightLines;
        EXPECT_GT(line.call, picture.circles.back().call);
      }
      if (line.colour == kUncutContourColour) ++dimLines;
    }
    EXPECT_EQ(highlightLines > 0, c.highlighted >= 1 && c.highlighted <= 6);
    EXPECT_EQ(dimLines > 0, c.turnedOff >= 0 && c.highlighted != 6);
  }
}

TEST(PartDrawing, ThePickedContourShowsInItsColourWhereTheToolOutlineTouchesIt) {
  // The plate cut outside: the tool's outline touches its lower edge at every
  // step, so the edge shows in green unless the plate is picked.
  JobState job = testing::contourJob(testing::plateWithHolesAndSlot());
  const int plate = 6;
  ASSERT_EQ(jobToolPath(job).plan.contours[plate - 1].source, 0u);
  RasterSurface s;
  s.setWindow(-12, 72, 120, -12);
  const std::uint32_t highlight = RasterSurface::toRgb32(kHighlightedContourColour);
  for (int highlighted : {0, plate}) {
    SCOPED_TRACE(highlighted);
    drawPath(job, s, vantrel::CircleCulling::Visible, highlighted);
    int shown = 0;
    for (double x = 10; x <= 90; x += 1) {
      const DevicePixel p = s.mapping().toPixel(static_cast<float>(x), 0);
      if (s.pixel(p.x, p.y) == highlight) ++shown;
    }
    EXPECT_EQ(shown, highlighted == plate ? 81 : 0);
  }
}

TEST(PartDrawing, TabsAreDrawnAcrossTheToolPathOverTheirSpansAndNothingElseChanges) {
  // A filleted plate with a filleted hole, in millimetres with the 6 mm tool,
  // and the typed rectangle in inches: each tab's stretch of its tool path in
  // the tab colour, a bar across the path, the tool's diameter long, at each
  // of its ends.
  struct Case {
    const char* name;
    JobState job;
    float tabs;
    std::vector<Contour> part;
  };
  const std::vector<Contour> platePart{testing::filletedPlate(0, 0, 100, 60, 5),
                                       testing::filletedPlate(30, 20, 40, 20, 4)};
  JobState plate = testing::contourJob(platePart);
  plate.machining.tabWidth = 5;
  const Case cases[] = {{"a filleted plate with a hole, mm", plate, 4, platePart},
                        {"the typed rectangle cut outside, in",
                         testing::rectangleJob(kOffsetRight),
                         3,
                         {testing::filletedPlate(0, 0, 2, 1, 0)}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = c.job;
    const bool metric = job.isMetric();
    auto drawn = [&](float tabs) {
      job.machining.tabs = tabs;
      RecordingSurface surface;
      if (metric) {
        surface.setWindow(-16, 72, 116, -12);
      } else {
        surface.setWindow(-1, 3, 3, -1.5);
      }
      surface.forget();
      drawPath(job, surface);
      return surface;
    };
    const RecordingSurface without = drawn(0);
    const RecordingSurface with = drawn(c.tabs);
    const JobToolPath whole = jobToolPath(job);

    // The tab drawing of each cut comes after the cut, between a change to the
    // tab colour and one back to green; taken out, the picture is as without tabs.
    std::vector<DrawCall> rest;
    std::vector<std::vector<DrawCall>> tabCalls;
    bool inTabs = false;
    for (const DrawCall& call : with.calls()) {
      if (call.kind == Kind::ForeColour && call.colour == kTabColour) {
        inTabs = true;
        tabCalls.emplace_back();
        continue;
      }
      if (inTabs && call.kind == Kind::ForeColour && call.colour == kGreen) {
        inTabs = false;
        continue;
      }
      (inTabs ? tabCalls.back() : rest).push_back(call);
    }
    EXPECT_FALSE(inTabs);
    EXPECT_EQ(rest, without.calls());
    ASSERT_EQ(tabCalls.size(), whole.cuts.size());

    const double radius = job.toolRadius;
    const double tolerance = metric ? 1e-4 : 1e-5;
    for (std::size_t k = 0; k < whole.cuts.size(); ++k) {
      SCOPED_TRACE("cut " + std::to_string(k + 1));
      const CutPath& cut = whole.cuts[k];
      const std::vector<TabPlace> tabs = tabPlaces(job, whole, cut);
      ASSERT_EQ(tabs.size(), static_cast<std::size_t>(c.tabs));
      RecordingSurface replay;
      for (const DrawCall& call : tabCalls[k]) {
        if (call.kind == Kind::Dot) replay.dot(call.x, call.y, call.colour);
        if (call.kind == Kind::Line) replay.lineTo(call.x, call.y);
        ASSERT_TRUE(call.kind == Kind::Dot || call.kind == Kind::Line)
            << ::testing::PrintToString(call);
        if (call.kind == Kind::Dot) {
          EXPECT_EQ(call.colour, kTabColour);
        }
      }
      DrawnPicture picture = replayed(replay);
      for (DrawnLine& line : picture.lines) line.colour = kTabColour;
      // Bars: lines the tool's diameter long whose middle is where a tab
      // begins or ends on the tool path; the rest lie along the tool path
      // within a tab's span.
      std::size_t bars = 0;
      for (const DrawnLine& line : picture.lines) {
        const double length = std::hypot(line.to.x - line.from.x, line.to.y - line.from.y);
        const PathPoint middle{(line.from.x + line.to.x) / 2, (line.from.y + line.to.y) / 2};
        bool atATabEnd = false;
        for (const TabPlace& tab : tabs) {
          const ToolPath stretch = tabStretch(cut.path, tab);
          for (const PathPoint end : {stretch.start, stretch.end()}) {
            atATabEnd = atATabEnd || std::hypot(middle.x - end.x, middle.y - end.y) < tolerance;
          }
        }
        if (!atATabEnd || !(std::abs(length - 2 * radius) < tolerance)) continue;
        ++bars;
        // Across the cut: from the tool centre a radius either way, one end on
        // the part's edge, which is then the foot of the tool centre on it.
        EXPECT_LT(std::min(distanceToAny(line.from, c.part), distanceToAny(line.to, c.part)),
                  tolerance);
      }
      EXPECT_EQ(bars, 2 * tabs.size());
      // Every point of every tab's stretch is drawn.
      for (const TabPlace& tab : tabs) {
        const ToolPath stretch = tabStretch(cut.path, tab);
        PathPoint at = stretch.start;
        for (const ToolMove& move : stretch.moves) {
          for (int i = 0; i <= 8; ++i) {
            PathPoint p = at;
            if (move.kind == MoveKind::Line) {
              p = {at.x + (move.to.x - at.x) * i / 8, at.y + (move.to.y - at.y) * i / 8};
            } else if (i == 8) {
              p = move.to;
            }
            EXPECT_LT(distanceToDrawn({p.x, p.y}, picture, kTabColour), tolerance)
                << p.x << ", " << p.y;
          }
          at = move.to;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vantrel
