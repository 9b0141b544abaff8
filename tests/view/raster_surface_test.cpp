// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/raster_surface.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "view/circle_run.h"
#include "view/path_drawing.h"

namespace vantrel {
namespace {

constexpr std::uint32_t kBlackPixel = 0xFF000000;
constexpr std::uint32_t kWhitePixel = 0xFFFFFFFF;
constexpr std::uint32_t kGreenPixel = 0xFF00FF00;
constexpr std::uint32_t kYellowPixel = 0xFFFFFF00;

using Pixels = std::set<std::pair<int, int>>;

// The pixels that are not black.
Pixels litPixels(const RasterSurface& s) {
  Pixels lit;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      if (s.pixel(x, y) != kBlackPixel) lit.insert({x, y});
    }
  }
  return lit;
}

// A surface whose drawing units are device pixels: the window (0, 0) to
// (785, 513), so that the point (x, y) lands on pixel (x, y).
RasterSurface pixelSurface() {
  RasterSurface s;
  s.setWindow(0, 0, kPlotPixelWidth, kPlotPixelHeight);
  s.clear();
  s.setForeColour(kGreen);
  return s;
}

TEST(RasterSurface, BufferIsRgb32RowsOf785Pixels) {
  const RasterSurface s;
  EXPECT_EQ(s.width(), 785);
  EXPECT_EQ(s.height(), 513);
  EXPECT_EQ(s.bytesPerLine(), 785 * 4);
  EXPECT_EQ(litPixels(s).size(), 0u);
  EXPECT_EQ(s.pixels()[0], kBlackPixel);
}

TEST(RasterSurface, ColoursArriveAsBgrAndAreKeptAsOpaqueRgb) {
  const std::pair<Colour, std::uint32_t> cases[] = {
      {kBlack, kBlackPixel},    {kWhite, kWhitePixel},    {kYellow, kYellowPixel},
      {kGreen, kGreenPixel},    {0x000000FF, 0xFFFF0000}, {0x00FF0000, 0xFF0000FF},
      {0x00123456, 0xFF563412},
  };
  for (auto [colour, pixel] : cases) {
    SCOPED_TRACE(colour);
    EXPECT_EQ(RasterSurface::toRgb32(colour), pixel);
  }
}

TEST(RasterSurface, WindowEdgesLandOnPixelCentresAndTheFarEdgesJustOffTheDevice) {
  struct Case {
    const char* name;
    float x, y;
    DevicePixel pixel;
  };
  const Case cases[] = {
      {"top-left corner", -1, 6, {0, 0}},
      {"origin", 0, 0, {71, 440}},  // (1 * 785 / 11, -6 * 513 / -7) = (71.36, 439.71)
      {"bottom-right corner", 10, -1, {785, 513}},
  };
  RasterSurface s;
  s.setWindow(-1, 6, 10, -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(s.mapping().toPixel(c.x, c.y), c.pixel);
  }
  // Halves round upwards, on both axes.
  const RasterSurface pixels = pixelSurface();
  EXPECT_EQ(pixels.mapping().toPixel(0.5F, 2.5F), (DevicePixel{1, 3}));
  EXPECT_EQ(pixels.mapping().toPixel(-0.5F, 2.49F), (DevicePixel{0, 2}));
  // So in inches the top and left rows of grid dots show, the bottom and right not.
  JobState job;
  applyStartUpDefaults(job);
  drawPath(job, s);
  EXPECT_EQ(s.pixel(0, 0), kWhitePixel);
  EXPECT_EQ(litPixels(s).size(), 11u * 7u);
}

TEST(RasterSurface, SmallJobPutsItsColoursAtKnownPixels) {
  // Corners (0, 0) and (0, 3), both tool centres at (5, 1): a yellow line that
  // starts on the white corner dot and covers it, and a green circle of radius 18
  // pixels with a green dot at its centre, drawn over the grid dot there.
  JobState job;
  applyStartUpDefaults(job);
  job.pointCount = 2;
  job.points.cornerX.set(1, 0);
  job.points.cornerY.set(1, 0);
  job.points.cornerX.set(2, 0);
  job.points.cornerY.set(2, 3);
  job.points.cutterX.set(1, 5);
  job.points.cutterY.set(1, 1);
  job.points.cutterX.set(2, 5);
  job.points.cutterY.set(2, 1);
  RasterSurface s;
  s.setWindow(-1, 6, 10, -1);
  drawPath(job, s);
  const DevicePixel corner = s.mapping().toPixel(0, 0);  // (71, 440)
  const DevicePixel centre = s.mapping().toPixel(5, 1);  // (428, 366)
  const std::int32_t radius = s.mapping().pixelRadius(0.25F);
  EXPECT_EQ(radius, 18);
  EXPECT_EQ(s.pixel(corner.x, corner.y), kYellowPixel);
  EXPECT_EQ(s.pixel(corner.x, corner.y - 100), kYellowPixel);  // on the line up to (0, 3)
  EXPECT_EQ(s.pixel(corner.x, corner.y - 221),
            kBlackPixel);  // past its end  // on the line up to (0, 3)
  EXPECT_EQ(s.pixel(centre.x, centre.y), kGreenPixel);
  EXPECT_EQ(s.pixel(centre.x + radius, centre.y), kGreenPixel);
  EXPECT_EQ(s.pixel(centre.x, centre.y - radius), kGreenPixel);
  EXPECT_EQ(s.pixel(centre.x + 5, centre.y), kBlackPixel);  // outlines only
  EXPECT_EQ(s.pixel(s.mapping().toPixel(1, 1).x, s.mapping().toPixel(1, 1).y), kWhitePixel);
  // With one corner alone its dot stays white.
  job.pointCount = 1;
  drawPath(job, s);
  EXPECT_EQ(s.pixel(corner.x, corner.y), kWhitePixel);
  EXPECT_EQ(s.pixel(corner.x, corner.y - 100), kBlackPixel);
}

TEST(RasterSurface, CirclesAreRoundSymmetricRingsOfTheirPixelRadius) {
  for (int r = 1; r <= 60; ++r) {
    SCOPED_TRACE(r);
    RasterSurface s = pixelSurface();
    s.circle(300, 250, static_cast<float>(r));
    const Pixels lit = litPixels(s);
    for (auto [x, y] : lit) {
      const int dx = x - 300, dy = y - 250;
      EXPECT_NEAR(std::hypot(dx, dy), r, 0.75);
      // Every mirror image about the axes and diagonals is lit as well.
      for (auto [mx, my] : {std::pair{-dx, dy}, {dx, -dy}, {dy, dx}, {-dy, -dx}}) {
        EXPECT_TRUE(lit.count({300 + mx, 250 + my})) << dx << "," << dy;
      }
    }
    EXPECT_TRUE(lit.count({300 + r, 250}));
    EXPECT_TRUE(lit.count({300, 250 - r}));
  }
}

TEST(RasterSurface, RadiusIsMeasuredAlongTheHorizontalAxisAndTheCircleStaysRound) {
  RasterSurface s;
  s.setWindow(-1, 6, 10, -1);  // 71.4 pixels per inch across, 73.3 up
  s.clear();
  s.setForeColour(kGreen);
  s.circle(4, 2, 1);
  const DevicePixel c = s.mapping().toPixel(4, 2);
  EXPECT_EQ(s.pixel(c.x + 71, c.y), kGreenPixel);
  EXPECT_EQ(s.pixel(c.x, c.y - 71), kGreenPixel);
  EXPECT_EQ(s.pixel(c.x, c.y - 73), kBlackPixel);
}

TEST(RasterSurface, ClippedCirclesKeepExactlyTheirOnDevicePixels) {
  // The same circle drawn well inside and drawn across an edge must agree on
  // every pixel that both show.
  struct Case {
    const char* name;
    int dx, dy;
  };
  const Case shifts[] = {
      {"across the left edge", -350, 0}, {"across the right edge", 420, 0},
      {"across the top edge", 0, -230},  {"across the bottom edge", 0, 240},
      {"across a corner", -380, -240},   {"centre off the device", -420, 30},
  };
  for (int r : {1, 2, 7, 30, 64, 150}) {
    RasterSurface inside = pixelSurface();
    inside.circle(392, 256, static_cast<float>(r));
    const Pixels reference = litPixels(inside);
    for (const Case& c : shifts) {
      SCOPED_TRACE(std::string(c.name) + ", radius " + std::to_string(r));
      RasterSurface clipped = pixelSurface();
      clipped.circle(static_cast<float>(392 + c.dx), static_cast<float>(256 + c.dy),
                     static_cast<float>(r));
      Pixels expected;
      for (auto [x, y] : reference) {
        const int sx = x + c.dx, sy = y + c.dy;
        if (sx >= 0 && sx < 785 && sy >= 0 && sy < 513) expected.insert({sx, sy});
      }
      EXPECT_EQ(litPixels(clipped), expected);
    }
  }
}

TEST(RasterSurface, HugeAndUnusableCirclesAreClippedOrLeftOut) {
  struct Case {
    const char* name;
    float x, y, radius;
    bool shows;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"radius 16000 whose arc crosses the device", 392, 16200, 16000, true},
      {"device wholly inside a huge circle", 392, 256, 16000, false},
      {"radius beyond twenty plot widths", 392, 40256, 40000, false},
      {"radius 0 is one pixel", 10, 10, 0, true},
      {"negative radius", 100, 100, -5, false},
      {"radius not a number", 100, 100, nan, false},
      {"infinite radius", 100, 100, inf, false},
      {"centre not a number", nan, 100, 5, false},
      {"centre at infinity", inf, 100, 5, false},
      {"centre far off", 1e30F, 100, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RasterSurface s = pixelSurface();
    s.circle(c.x, c.y, c.radius);
    EXPECT_EQ(!litPixels(s).empty(), c.shows);
  }
}

TEST(RasterSurface, LinesJoinTheirRoundedEndsEitherWayRound) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
    std::size_t pixels;
  };
  const Case cases[] = {
      {"horizontal", 10, 20, 30, 20, 21}, {"vertical", 10, 20, 10, 60, 41},
      {"diagonal", 10, 10, 50, 50, 41},   {"shallow", 0, 0, 100, 7, 101},
      {"steep", 5, 300, 40, 0, 301},      {"a single point", 7, 7, 7, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RasterSurface forward = pixelSurface(), backward = pixelSurface();
    forward.dot(static_cast<float>(c.x0), static_cast<float>(c.y0), kGreen);
    forward.lineTo(static_cast<float>(c.x1), static_cast<float>(c.y1));
    backward.dot(static_cast<float>(c.x1), static_cast<float>(c.y1), kGreen);
    backward.lineTo(static_cast<float>(c.x0), static_cast<float>(c.y0));
    const Pixels lit = litPixels(forward);
    EXPECT_EQ(lit.size(), c.pixels);
    EXPECT_EQ(lit, litPixels(backward));
    EXPECT_TRUE(lit.count({c.x0, c.y0}) && lit.count({c.x1, c.y1}));
  }
}

// floor(num / den) for den > 0.
std::int64_t floorQuotient(std::int64_t num, std::int64_t den) {
  const std::int64_t q = num / den;
  return q - (num % den != 0 && num < 0 ? 1 : 0);
}

// The picture of one green line between the pixels (x0, y0) and (x1, y1) on a
// black device, worked out one pixel at a time: along the longer axis from the
// lower end, the other coordinate at step m is the start's plus
// m * rise / length rounded halves upwards, and only pixels on the device are
// kept.
std::vector<std::uint32_t> linePixelByPixel(std::int64_t x0, std::int64_t y0, std::int64_t x1,
                                            std::int64_t y1) {
  std::vector<std::uint32_t> picture(std::size_t{785} * 513, kBlackPixel);
  const bool xMajor = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
  if (!xMajor) {
    std::swap(x0, y0);
    std::swap(x1, y1);
  }
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const std::int64_t length = x1 - x0, rise = y1 - y0;
  for (std::int64_t m = 0; m <= length; ++m) {
    const std::int64_t a = x0 + m;
    const std::int64_t b = length == 0 ? y0 : y0 + floorQuotient(2 * m * rise + length, 2 * length);
    const std::int64_t px = xMajor ? a : b, py = xMajor ? b : a;
    if (px >= 0 && px < 785 && py >= 0 && py < 513) picture[py * 785 + px] = kGreenPixel;
  }
  return picture;
}

TEST(RasterSurface, LinesHoldExactlyThePixelsOfTheStepByStepWalk) {
  // Random lines of each kind, in every direction; many reach past the device
  // on one side or both, so that the walk starts and ends clipped.
  struct Case {
    const char* name;
    int lo, hi;          // the range of the ends' coordinates
    int longLo, longHi;  // the range of the longer axis's extent, with either sign
    int shortMax;        // the largest extent along the shorter axis
  };
  const Case cases[] = {
      {"any ends on and around the device", -400, 1200, 0, 0, 0},
      {"long and shallow, like an engraving pass", -300, 1100, 200, 1400, 8},
      {"long, rising a few dozen pixels", -300, 1100, 200, 1400, 60},
      {"near the diagonal", -300, 1100, 1, 900, 900},
      {"short", 0, 785, 0, 12, 12},
  };
  std::mt19937 random(20240612);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<>(lo, hi)(random); };
  for (const Case& c : cases) {
    for (int round = 0; round < 400; ++round) {
      int x0 = uniform(c.lo, c.hi), y0 = uniform(c.lo, c.hi), x1, y1;
      if (c.longHi == 0) {
        x1 = uniform(c.lo, c.hi);
        y1 = uniform(c.lo, c.hi);
      } else {
        const int along = uniform(c.longLo, c.longHi) * (uniform(0, 1) ? 1 : -1);
        const int across =
            std::min(uniform(0, c.shortMax), std::abs(along)) * (uniform(0, 1) ? 1 : -1);
        const bool steep = uniform(0, 1) == 1;
        x1 = x0 + (steep ? across : along);
        y1 = y0 + (steep ? along : across);
      }
      SCOPED_TRACE(std::string(c.name) + ": (" + std::to_string(x0) + ", " + std::to_string(y0) +
                   ") to (" + std::to_string(x1) + ", " + std::to_string(y1) + ")");
      RasterSurface s = pixelSurface();
      s.circle(static_cast<float>(x0), static_cast<float>(y0), -1);  // moves only
      s.lineTo(static_cast<float>(x1), static_cast<float>(y1));
      const std::vector<std::uint32_t> expected = linePixelByPixel(x0, y0, x1, y1);
      ASSERT_EQ(std::memcmp(s.pixels(), expected.data(), expected.size() * 4), 0);
    }
  }
}

// A run of circles on the pixel surface, each centred on its own pixel.
class PixelRun final : public CircleRun {
 public:
  using CircleRun::CircleRun;
  DrawingPoint centre(std::int32_t i) const override {
    return {static_cast<float>(pixel(i).x), static_cast<float>(pixel(i).y)};
  }
};

TEST(RasterSurface, ACircleRunDrawsWhatItsCirclesDrawOneByOne) {
  struct Case {
    const char* name;
    DevicePixel first;
    std::int32_t stepX, stepY, count;
  };
  const Case cases[] = {
      {"rightwards inside", {100, 200}, 1, 0, 300},
      {"leftwards inside", {500, 7}, -1, 0, 120},
      {"downwards inside", {3, 10}, 0, 1, 400},
      {"upwards inside", {781, 500}, 0, -1, 200},
      {"rightwards from beyond the left edge past the right one", {-40, 0}, 1, 0, 900},
      {"leftwards into the left edge", {30, 512}, -1, 0, 60},
      {"downwards past the bottom edge", {0, 480}, 0, 1, 70},
      {"upwards from below the device across the top edge", {784, 560}, 0, -1, 700},
      {"a single circle", {392, 256}, 1, 0, 1},
      {"a single circle without a step, as the culling hands one over", {392, 256}, 0, 0, 1},
      {"a single circle without a step, across the left edge", {-1, 100}, 0, 0, 1},
      {"along a row above the device", {100, -1}, 1, 0, 50},
      {"along a column right of the device", {785, 100}, 0, 1, 50},
      {"wholly left of the device", {-80, 30}, 1, 0, 80},
      {"none at all", {10, 10}, 1, 0, 0},
  };
  for (const float radius : {0.0F, 0.4F, 2.0F, 30.0F}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", radius " + std::to_string(radius));
      const PixelRun run(c.first, c.stepX, c.stepY, c.count);
      RasterSurface byRun = pixelSurface(), oneByOne = pixelSurface();
      byRun.drawCircleRun(run, radius);
      for (std::int32_t i = 0; i < c.count; ++i) {
        oneByOne.circle(run.centre(i).x, run.centre(i).y, radius);
      }
      // The next line starts where the last circle left the current position.
      byRun.lineTo(400, 300);
      oneByOne.lineTo(400, 300);
      const std::size_t bytes = static_cast<std::size_t>(byRun.bytesPerLine()) * byRun.height();
      EXPECT_EQ(std::memcmp(byRun.pixels(), oneByOne.pixels(), bytes), 0);
    }
  }
}

TEST(RasterSurface, LinesReachingFarOffShowOnlyTheirPartOnTheDevice) {
  struct Case {
    const char* name;
    float x0, y0, x1, y1;
    std::size_t pixels;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"row 100 from far left to far right", -3e38F, 100, 3e38F, 100, 785},
      {"column 5 from far above to below", 5, -1e30F, 5, 1000, 513},
      {"both ends off the device, crossing it", -100, -100, 900, 900, 513},
      {"passing by the device", -100, -10, 900, -10, 0},
      {"an end at infinity has no direction", 10, 10, inf, 10, 0},
      {"an end not a number", 10, 10, 10, std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RasterSurface s = pixelSurface();
    s.circle(c.x0, c.y0, -1);  // moves the current position, draws nothing
    s.lineTo(c.x1, c.y1);
    EXPECT_EQ(litPixels(s).size(), c.pixels);
  }
}

TEST(RasterSurface, EachCallMovesTheCurrentPositionWhereTheNextLineStarts) {
  RasterSurface s = pixelSurface();
  s.circle(100, 100, 3);
  s.lineTo(100, 50);  // from the circle's centre
  s.dot(300, 300, kWhite);
  s.lineTo(310, 300);                        // from the dot
  EXPECT_EQ(s.pixel(100, 97), kGreenPixel);  // on the circle and on the line
  EXPECT_EQ(s.pixel(100, 99), kGreenPixel);  // inside the circle: only the line
  EXPECT_EQ(s.pixel(305, 300), kGreenPixel);
  s.clear();
  EXPECT_TRUE(litPixels(s).empty());
}

TEST(RasterSurface, MousePositionsMapBackToTheirPixel) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
  };
  const Case windows[] = {
      {"inches at 1X", -1, 6, 10, -1},
      {"millimetres at 1X", -12, 72, 120, -12},
      {"inches at 8X", 4.8125, 3.9375, 6.1875, 3.0625},
  };
  for (const Case& w : windows) {
    SCOPED_TRACE(w.name);
    RasterSurface s;
    s.setWindow(w.x1, w.y1, w.x2, w.y2);
    const DrawingPoint topLeft = s.toDrawing(0, 0);
    EXPECT_FLOAT_EQ(topLeft.x, static_cast<float>(w.x1));
    EXPECT_FLOAT_EQ(topLeft.y, static_cast<float>(w.y1));
    for (auto [px, py] : {std::pair{0, 0}, {392, 256}, {784, 512}, {17, 500}}) {
      const DrawingPoint p = s.toDrawing(px, py);
      EXPECT_EQ(s.mapping().toPixel(p.x, p.y), (DevicePixel{px, py}));
    }
  }
}

}  // namespace
}  // namespace vantrel
