// SPDX-License-Identifier: GPL-3.0-or-later
// The round tool path measured against an independent geometry library: GEOS's
// offset curve of the entered path with round joins is, wherever no part of the
// path comes near another, the curve the tool centre must follow (arcs about the
// outside corners, the meeting point of the offset lines at the inside ones).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/tool_path.h"
#include "support/sample_jobs.h"

#ifdef VANTREL_HAVE_GEOS
#include <geos_c.h>
#endif

namespace vantrel {
namespace {

#ifdef VANTREL_HAVE_GEOS

/// Half the program's last digit: an arc bulging less off its chord is cut as
/// straight moves.
constexpr double kSmallestShownBulge = 0.00005;

/// A GEOS context for one test, closed with it.
class Geos {
 public:
  Geos() : context_(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(context_); }
  Geos(const Geos&) = delete;
  Geos& operator=(const Geos&) = delete;

  GEOSGeometry* line(const std::vector<PathPoint>& points) const {
    GEOSCoordSequence* sequence =
        GEOSCoordSeq_create_r(context_, static_cast<unsigned>(points.size()), 2);
    for (unsigned i = 0; i < points.size(); ++i) {
      GEOSCoordSeq_setXY_r(context_, sequence, i, points[i].x, points[i].y);
    }
    return GEOSGeom_createLineString_r(context_, sequence);
  }
  /// A closed path as the area it encloses.
  GEOSGeometry* area(const std::vector<PathPoint>& ring) const {
    GEOSCoordSequence* sequence =
        GEOSCoordSeq_create_r(context_, static_cast<unsigned>(ring.size()), 2);
    for (unsigned i = 0; i < ring.size(); ++i) {
      GEOSCoordSeq_setXY_r(context_, sequence, i, ring[i].x, ring[i].y);
    }
    return GEOSGeom_createPolygon_r(context_, GEOSGeom_createLinearRing_r(context_, sequence),
                                    nullptr, 0);
  }
  /// The offset curve of a line with round joins, on its left for a positive width.
  GEOSGeometry* roundOffset(const GEOSGeometry* path, double width) const {
    return GEOSOffsetCurve_r(context_, path, width, kQuadrantSegments, GEOSBUF_JOIN_ROUND, 5.0);
  }
  /// The outline of an area grown (a positive width) or shrunk with round joins.
  /// (The offset curve of an area keeps to coarse arcs, whatever the segments
  /// asked for; the buffer takes them.)
  GEOSGeometry* roundOutline(const GEOSGeometry* area, double width) const {
    GEOSGeometry* grown = GEOSBuffer_r(context_, area, width, kQuadrantSegments);
    const GEOSGeometry* ring = GEOSGetExteriorRing_r(context_, grown);
    GEOSGeometry* outline = GEOSGeom_createLineString_r(
        context_, GEOSCoordSeq_clone_r(context_, GEOSGeom_getCoordSeq_r(context_, ring)));
    GEOSGeom_destroy_r(context_, grown);
    return outline;
  }
  static constexpr int kQuadrantSegments = 90;
  /// The same with arcs in chords two millionths of the radius off them.
  GEOSGeometry* fineOutline(const GEOSGeometry* area, double width) const {
    GEOSGeometry* grown = GEOSBuffer_r(context_, area, width, kFineQuadrantSegments);
    const GEOSGeometry* ring = GEOSGetExteriorRing_r(context_, grown);
    GEOSGeometry* outline = GEOSGeom_createLineString_r(
        context_, GEOSCoordSeq_clone_r(context_, GEOSGeom_getCoordSeq_r(context_, ring)));
    GEOSGeom_destroy_r(context_, grown);
    return outline;
  }
  GEOSGeometry* fineOffset(const GEOSGeometry* path, double width) const {
    return GEOSOffsetCurve_r(context_, path, width, kFineQuadrantSegments, GEOSBUF_JOIN_ROUND, 5.0);
  }
  static constexpr int kFineQuadrantSegments = 400;
  double hausdorff(const GEOSGeometry* a, const GEOSGeometry* b) const {
    double distance = -1;
    GEOSHausdorffDistanceDensify_r(context_, a, b, 0.025, &distance);
    return distance;
  }
  /// The Hausdorff distance from every vertex of either to the other's lines:
  /// enough between two curves that agree, as neither bows off a straight move.
  double vertexHausdorff(const GEOSGeometry* a, const GEOSGeometry* b) const {
    double distance = -1;
    GEOSHausdorffDistance_r(context_, a, b, &distance);
    return distance;
  }
  void destroy(GEOSGeometry* g) const { GEOSGeom_destroy_r(context_, g); }

 private:
  GEOSContextHandle_t context_;
};

/// The tool path as a line through its points, each arc in chords at most
/// `tolerance` off it.
std::vector<PathPoint> walked(const ToolPath& path, double tolerance) {
  std::vector<PathPoint> points{path.start};
  for (const ToolMove& move : path.moves) {
    if (move.kind == MoveKind::Arc) {
      for (const PathPoint& p : arcChordPoints(points.back(), move, tolerance)) points.push_back(p);
    } else {
      points.push_back(move.to);
    }
  }
  return points;
}

std::string entryOf(const std::vector<PathPoint>& corners) {
  std::string text;
  for (const PathPoint& c : corners) {
    text += std::to_string(c.x) + "," + std::to_string(c.y) + "\r\n";
  }
  return text;
}

/// Random paths whose parts stay far apart compared with the tool: open paths
/// running on along X with turns below 140 degrees and segments of at least 8
/// tool radii, and convex polygons around a circle of 20 radii, both ways round.
std::vector<std::vector<PathPoint>> randomPaths(double radius) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<std::vector<PathPoint>> paths;
  for (int n = 0; n < 24; ++n) {
    std::vector<PathPoint> corners{{unit(random) * 3, unit(random) * 3}};
    const int count = 3 + n % 9;
    for (int k = 1; k < count; ++k) {
      const double heading = (unit(random) - 0.5) * 2 * 70 * std::numbers::pi / 180;
      const double length = radius * (8 + 12 * unit(random));
      corners.push_back({corners.back().x + length * std::cos(heading),
                         corners.back().y + length * std::sin(heading)});
    }
    paths.push_back(corners);
  }
  for (int n = 0; n < 16; ++n) {
    const int count = 3 + n % 10;
    std::vector<double> angles;
    for (int k = 0; k < count; ++k) angles.push_back(unit(random) * 2 * std::numbers::pi);
    std::sort(angles.begin(), angles.end());
    // Corners at least 15 degrees apart, so no segment is short beside the tool.
    std::vector<PathPoint> corners;
    const double apart = 15 * std::numbers::pi / 180;
    double last = -1;
    for (const double a : angles) {
      if ((last >= 0 && a - last < apart) ||
          (last >= 0 && angles.front() + 2 * std::numbers::pi - a < apart)) {
        continue;
      }
      corners.push_back({5 + 20 * radius * std::cos(a), 5 + 20 * radius * std::sin(a)});
      last = a;
    }
    if (corners.size() < 3) continue;
    if (n % 2 == 1) std::reverse(corners.begin(), corners.end());
    corners.push_back(corners.front());
    paths.push_back(corners);
  }
  return paths;
}

/// One tool on one side of every random path; the four combinations run as
/// tests of their own, side by side.
struct ToolAndSide {
  float diameter;
  std::int16_t side;
};

void PrintTo(const ToolAndSide& tool, std::ostream* out) {
  *out << tool.diameter << (tool.side == kOffsetLeft ? " left" : " right");
}

class ToolPathGeosTest : public ::testing::TestWithParam<ToolAndSide> {};

TEST_P(ToolPathGeosTest, TheRoundPathIsGeossRoundJoinedOffsetCurve) {
  const Geos geos;
  {
    const float diameter = GetParam().diameter;
    const std::int16_t side = GetParam().side;
    const double radius = diameter / 2.0;
    int compared = 0;
    for (const std::vector<PathPoint>& corners : randomPaths(radius)) {
      {
        JobState job;
        applyStartUpDefaults(job);
        job.toolDiameter = diameter;
        job.toolRadius = diameter / 2.0F;
        job.offsetSide = side;
        job.machining.corners = CornerStyle::Round;
        testing::computeFrom(entryOf(corners), job);
        // The corners as the job holds them (the entry text rounds them).
        std::vector<PathPoint> entered;
        for (int i = 1; i <= job.pointCount; ++i) {
          entered.push_back({job.points.cornerX[i], job.points.cornerY[i]});
        }
        const ToolPath path = toolPath(job);
        // Chords far finer than GEOS's own.
        GEOSGeometry* ours = geos.line(walked(path, radius * 1e-5));
        // A closed path is offset as the area it encloses, outwards where the tool
        // is outside it (on the right of a counterclockwise path).
        const bool closed = entered.front() == entered.back();
        double twiceArea = 0;
        for (std::size_t k = 0; k + 1 < entered.size(); ++k) {
          twiceArea += entered[k].x * entered[k + 1].y - entered[k + 1].x * entered[k].y;
        }
        const bool outside = (twiceArea > 0) == (side == kOffsetRight);
        GEOSGeometry* line = closed ? geos.area(entered) : geos.line(entered);
        GEOSGeometry* offset = closed
                                   ? geos.roundOutline(line, outside ? radius : -radius)
                                   : geos.roundOffset(line, side == kOffsetLeft ? radius : -radius);
        ASSERT_NE(offset, nullptr);
        // GEOS walks its arcs in 90 chords a quadrant, 4e-5 of the radius off
        // them, ours in chords 1e-5 of the radius off them; the ends keep the
        // offset computation's tool centres, some 1e-6 of the radius along the
        // path. An outside corner whose arc bulges less than the program's
        // half digit (0.00005) goes round on tangents standing up to 1.42 such
        // bulges outside it, with GEOS's one chord a bulge inside.
        double allowed = 1e-4 * radius;
        const std::vector<CornerShape> shapes = cornerShapes(job);
        for (const CornerShape& shape : shapes) {
          const double sweep = std::numbers::pi - shape.angle;
          if (shape.turn == CornerTurn::Outside &&
              radius * (1 - std::cos(sweep / 2)) < kSmallestShownBulge) {
            allowed = 1e-4 * radius + 2.42 * kSmallestShownBulge;
          }
        }
        EXPECT_LT(geos.hausdorff(ours, offset), allowed)
            << entryOf(entered) << (side == kOffsetLeft ? "left" : "right");
        geos.destroy(offset);
        geos.destroy(line);
        geos.destroy(ours);
        ++compared;
      }
    }
    EXPECT_GE(compared, 35);
  }
}

TEST(ToolPathGeosFineTest, OpenAndClosedRoundPathsAreGeossRoundBufferWithinAMillionthOfTheirSize) {
  // Narrow inside corners trimmed where the offsets cross, outside corners
  // rounded, the tool fitting only part of the way into a wedge: each path
  // agrees with GEOS's round-joined offset of the entered corners within a
  // millionth of the path's size both ways (GEOS's chords stand two
  // millionths of the radius off the arcs, ours one).
  struct Case {
    const char* name;
    std::string_view entry;
    std::int16_t side;
    float radius;
  };
  const Case cases[] = {
      {"a 3-degree triangle, tool inside", "100,0\r\n0,5.2408\r\n0,0\r\n100,0\r\n", kOffsetLeft, 1},
      {"the 3-degree triangle, tool outside", "100,0\r\n0,5.2408\r\n0,0\r\n100,0\r\n", kOffsetRight,
       1},
      {"an L from its inside corner, outwards", "1,1\r\n1,2\r\n0,2\r\n0,0\r\n2,0\r\n2,1\r\n1,1\r\n",
       kOffsetRight, 0.25F},
      {"an L from its inside corner, inwards", "1,1\r\n1,2\r\n0,2\r\n0,0\r\n2,0\r\n2,1\r\n1,1\r\n",
       kOffsetLeft, 0.125F},
      {"an open 3-degree wedge, tool inside", "0,0\r\n100,0\r\n0,5.2408\r\n", kOffsetLeft, 1},
      {"an open zigzag with a narrow inside corner", "0,0\r\n4,0\r\n0.5,1\r\n3,3\r\n5,2\r\n",
       kOffsetLeft, 0.25F},
      {"the zigzag on the other side", "0,0\r\n4,0\r\n0.5,1\r\n3,3\r\n5,2\r\n", kOffsetRight,
       0.25F},
  };
  const Geos geos;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job;
    applyStartUpDefaults(job);
    job.toolDiameter = 2 * c.radius;
    job.toolRadius = c.radius;
    job.offsetSide = c.side;
    job.machining.corners = CornerStyle::Round;
    testing::computeFrom(c.entry, job);
    std::vector<PathPoint> entered;
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (int i = 1; i <= job.pointCount; ++i) {
      entered.push_back({job.points.cornerX[i], job.points.cornerY[i]});
      minX = std::min(minX, entered.back().x);
      maxX = std::max(maxX, entered.back().x);
      minY = std::min(minY, entered.back().y);
      maxY = std::max(maxY, entered.back().y);
    }
    const double size = std::max(maxX - minX, maxY - minY);
    const double radius = c.radius;
    const ToolPath path = toolPath(job);
    ASSERT_FALSE(path.moves.empty());
    EXPECT_TRUE(uncutPlacesOfPath(job).empty());
    GEOSGeometry* ours = geos.line(walked(path, radius * 1e-6));
    const bool closed = entered.front() == entered.back();
    double twiceArea = 0;
    for (std::size_t k = 0; k + 1 < entered.size(); ++k) {
      twiceArea += entered[k].x * entered[k + 1].y - entered[k + 1].x * entered[k].y;
    }
    const bool outside = (twiceArea > 0) == (c.side == kOffsetRight);
    GEOSGeometry* line = closed ? geos.area(entered) : geos.line(entered);
    GEOSGeometry* offset = closed ? geos.fineOutline(line, outside ? radius : -radius)
                                  : geos.fineOffset(line, c.side == kOffsetLeft ? radius : -radius);
    ASSERT_NE(offset, nullptr);
    EXPECT_LT(geos.vertexHausdorff(ours, offset), 1e-6 * size);
    geos.destroy(offset);
    geos.destroy(line);
    geos.destroy(ours);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ToolsAndSides, ToolPathGeosTest,
    ::testing::Values(ToolAndSide{0.5F, kOffsetLeft}, ToolAndSide{0.5F, kOffsetRight},
                      ToolAndSide{0.125F, kOffsetLeft}, ToolAndSide{0.125F, kOffsetRight}),
    [](const ::testing::TestParamInfo<ToolAndSide>& info) {
      return std::string(info.param.diameter == 0.5F ? "HalfInch" : "EighthInch") +
             (info.param.side == kOffsetLeft ? "Left" : "Right");
    });

#else

TEST(ToolPathGeosTest, TheRoundPathIsGeossRoundJoinedOffsetCurve) {
  GTEST_SKIP() << "GEOS (package libgeos-dev) is not installed";
}

#endif

}  // namespace
}  // namespace vantrel
