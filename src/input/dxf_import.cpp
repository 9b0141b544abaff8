// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/dxf_import.h"

#include <dl_creationadapter.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>
#include <utility>

#include "input/coordinate_range.h"
#include "input/counted_kinds.h"
#include "input/dxf_guard.h"
#include "job/number_text.h"

namespace vantrel {
namespace {

// ---------------------------------------------------------------------------
// What the library reports, gathered.

/// The kinds of entity counted in the notice of what was not read, in its order.
enum class Kind {
  Path,
  Line,
  Arc,
  Circle,
  Ellipse,
  Spline,
  Polyline3D,
  Point,
  Text,
  Dimension,
  Leader,
  Hatch,
  BlockReference,
  Image,
  Other,
};
constexpr std::size_t kKindCount = static_cast<std::size_t>(Kind::Other) + 1;

constexpr std::array<KindWords, kKindCount> kKindWords{{
    {"more path", "more paths"},
    {"line", "lines"},
    {"arc", "arcs"},
    {"circle", "circles"},
    {"ellipse", "ellipses"},
    {"spline", "splines"},
    {"3D polyline", "3D polylines"},
    {"point", "points"},
    {"text", "texts"},
    {"dimension", "dimensions"},
    {"leader", "leaders"},
    {"hatch", "hatches"},
    {"block reference", "block references"},
    {"image", "images"},
    {"other entity", "other entities"},
}};

struct RawVertex {
  double x, y, bulge;
};
struct RawPolyline {
  std::vector<RawVertex> vertices;
  bool closed = false;
  bool readable = false;  ///< a 2D polyline of the model space
};
struct RawLine {
  ImportedCorner start, end;
};

/// POLYLINE flags of 3D polylines, polygon meshes and polyface meshes.
constexpr int kNotFlatPolyline = 8 | 16 | 64;

class DrawingCollector : public DL_CreationAdapter {
 public:
  std::optional<RawPolyline> firstPath;
  std::vector<RawLine> lines;
  std::array<std::size_t, kKindCount> notRead{};
  std::optional<int> insunits;

  void finish() { finishPolyline(); }

  void setVariableInt(const std::string& key, int value, int /*code*/) override {
    if (key == "$INSUNITS") insunits = value;
  }
  void addBlock(const DL_BlockData& /*data*/) override {
    finishPolyline();
    inBlock_ = true;
  }
  void endBlock() override {
    finishPolyline();
    inBlock_ = false;
  }
  void endEntity() override { finishPolyline(); }
  void endSequence() override { finishPolyline(); }

  void addLine(const DL_LineData& d) override {
    if (!entity(Kind::Line)) return;
    if (attributes.isInPaperSpace()) {
      ++notRead[static_cast<std::size_t>(Kind::Line)];
      return;
    }
    lines.push_back({{d.x1, d.y1}, {d.x2, d.y2}});
  }
  void addPolyline(const DL_PolylineData& d) override {
    finishPolyline();
    if (inBlock_) return;
    open_.emplace();
    open_->closed = (d.flags & 1) != 0;
    if ((d.flags & kNotFlatPolyline) != 0) {
      openKind_ = Kind::Polyline3D;
    } else {
      openKind_ = Kind::Path;
      open_->readable = !attributes.isInPaperSpace();
    }
    // A polyline drawn from below (extrusion 0,0,-1) has its coordinates in a
    // system whose X axis is mirrored.
    mirrored_ = getExtrusion()->getDirection()[2] < 0;
  }
  void addVertex(const DL_VertexData& d) override {
    if (!open_) return;
    const double sign = mirrored_ ? -1.0 : 1.0;
    open_->vertices.push_back({sign * d.x, d.y, sign * d.bulge});
  }

  void addPoint(const DL_PointData&) override { entity(Kind::Point, true); }
  void addXLine(const DL_XLineData&) override { entity(Kind::Other, true); }
  void addRay(const DL_RayData&) override { entity(Kind::Other, true); }
  void addArc(const DL_ArcData&) override { entity(Kind::Arc, true); }
  void addCircle(const DL_CircleData&) override { entity(Kind::Circle, true); }
  void addEllipse(const DL_EllipseData&) override { entity(Kind::Ellipse, true); }
  void addSpline(const DL_SplineData&) override { entity(Kind::Spline, true); }
  void addInsert(const DL_InsertData&) override { entity(Kind::BlockReference, true); }
  void addTrace(const DL_TraceData&) override { entity(Kind::Other, true); }
  void add3dFace(const DL_3dFaceData&) override { entity(Kind::Other, true); }
  void addSolid(const DL_SolidData&) override { entity(Kind::Other, true); }
  void addMText(const DL_MTextData&) override { entity(Kind::Text, true); }
  void addText(const DL_TextData&) override { entity(Kind::Text, true); }
  void addArcAlignedText(const DL_ArcAlignedTextData&) override { entity(Kind::Text, true); }
  void addAttribute(const DL_AttributeData&) override { entity(Kind::Text, true); }
  void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override { dimension(); }
  void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override { dimension(); }
  void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override { dimension(); }
  void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override {
    dimension();
  }
  void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override { dimension(); }
  void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override {
    dimension();
  }
  void addDimOrdinate(const DL_DimensionData&, const DL_DimOrdinateData&) override { dimension(); }
  void addLeader(const DL_LeaderData&) override { entity(Kind::Leader, true); }
  void addHatch(const DL_HatchData&) override { entity(Kind::Hatch, true); }
  void addImage(const DL_ImageData&) override { entity(Kind::Image, true); }

 private:
  /// A new entity of `kind` begins: the open polyline is complete. Whether it
  /// belongs to the drawing (not to a block definition); counted as not read
  /// when `counted`.
  bool entity(Kind kind, bool counted = false) {
    finishPolyline();
    if (inBlock_) return false;
    if (counted) ++notRead[static_cast<std::size_t>(kind)];
    return true;
  }
  void dimension() { entity(Kind::Dimension, true); }

  void finishPolyline() {
    if (!open_) return;
    RawPolyline polyline = std::move(*open_);
    open_.reset();
    std::size_t distinct = 0;
    for (std::size_t i = 0; i < polyline.vertices.size(); ++i) {
      if (i == 0 || polyline.vertices[i].x != polyline.vertices[i - 1].x ||
          polyline.vertices[i].y != polyline.vertices[i - 1].y) {
        ++distinct;
      }
    }
    if (openKind_ == Kind::Path && distinct < 2) {
      ++notRead[static_cast<std::size_t>(Kind::Other)];
    } else if (openKind_ == Kind::Path && polyline.readable && !firstPath) {
      firstPath = std::move(polyline);
    } else {
      ++notRead[static_cast<std::size_t>(openKind_)];
    }
  }

  bool inBlock_ = false;
  std::optional<RawPolyline> open_;
  Kind openKind_ = Kind::Path;
  bool mirrored_ = false;
};

// ---------------------------------------------------------------------------
// From what was read to the corners of the job.

struct UnitReading {
  double factor = 1.0;
  std::optional<bool> millimetres;
  std::string notice;
};

UnitReading unitOf(std::optional<int> insunits) {
  if (!insunits || *insunits == 0) return {};
  auto converted = [](double factor, bool millimetres, const char* from) {
    return UnitReading{factor, millimetres,
                       std::string("The drawing is in ") + from +
                           ": its coordinates were converted to " +
                           (millimetres ? "millimetres." : "inches.")};
  };
  switch (*insunits) {
    case 1:
      return {1.0, false, {}};
    case 2:
      return converted(12.0, false, "feet");
    case 4:
      return {1.0, true, {}};
    case 5:
      return converted(10.0, true, "centimetres");
    case 6:
      return converted(1000.0, true, "metres");
    default:
      return {1.0, std::nullopt,
              "The drawing's unit ($INSUNITS " + std::to_string(*insunits) +
                  ") is none of inches, feet, millimetres, centimetres and metres: its "
                  "coordinates were taken in the job's unit."};
  }
}

bool beyondRange(ImportedCorner p) {
  return !std::isfinite(p.x) || !std::isfinite(p.y) || isBeyondLargestCoordinate(p.x) ||
         isBeyondLargestCoordinate(p.y);
}

Failure beyondRangeFailure() {
  return Failure{"a corner of the drawing's path lies beyond the largest coordinate a job takes"};
}

double sizeOf(const std::vector<ImportedCorner>& points) {
  if (points.empty()) return 0;
  double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (const ImportedCorner& p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return std::max(maxX - minX, maxY - minY);
}

/// Ends closer than this share a corner: a millionth of the drawing's size.
double joinTolerance(double size) { return std::isfinite(size) ? size * 1e-6 : 0.0; }

double distance(ImportedCorner a, ImportedCorner b) { return std::hypot(b.x - a.x, b.y - a.y); }

Failure tooManyCorners(double count) {
  // A count of chords can be as large as a double goes (a huge arc, a tiny
  // tolerance); beyond a trillion the message gives the bound, not the digits.
  constexpr double kLargestNamed = 1e12;
  std::string counted = "more than 1000000000000";
  if (count <= kLargestNamed) {
    std::array<char, 32> text{};
    auto written =
        std::to_chars(text.data(), text.data() + text.size(), count, std::chars_format::fixed, 0);
    counted.assign(text.data(), written.ptr);
  }
  return Failure{"the drawing's path has " + counted +
                 " corners (its arcs as chords within 0.0005); at most " +
                 std::to_string(kMostImportedCorners) + " can be entered"};
}

/// The arc from `from` to `to` with `bulge` (the tangent of a quarter of its
/// signed angle, positive counter-clockwise).
struct Arc {
  ImportedCorner centre;
  double radius = 0;
  double startAngle = 0;
  double sweep = 0;
};

Arc arcOf(ImportedCorner from, ImportedCorner to, double bulge) {
  const double chord = distance(from, to);
  const double sweep = 4.0 * std::atan(bulge);
  const double half = sweep / 2.0;
  // The centre lies on the chord's perpendicular bisector, to the left for a
  // counter-clockwise arc.
  const double offset = chord / 2.0 * std::cos(half) / std::sin(half);
  const double ux = (to.x - from.x) / chord, uy = (to.y - from.y) / chord;
  const ImportedCorner centre{(from.x + to.x) / 2.0 - uy * offset,
                              (from.y + to.y) / 2.0 + ux * offset};
  return Arc{centre, chord / 2.0 / std::abs(std::sin(half)),
             std::atan2(from.y - centre.y, from.x - centre.x), sweep};
}

/// How many chords stand for the arc from `from` to `to` with `bulge`: as few as
/// keep each within the tolerance of the arc; a double, as a wild bulge asks for
/// more than any integer holds.
double chordsFor(ImportedCorner from, ImportedCorner to, double bulge) {
  const double chord = distance(from, to);
  // The arc's height over its chord; a flat one is its chord.
  if (std::abs(bulge) * chord / 2.0 <= kArcChordTolerance) return 1;
  const Arc arc = arcOf(from, to, bulge);
  // A margin for the rounding of the corners computed on the arc.
  const double tolerance = kArcChordTolerance * 0.999;
  const double ratio = tolerance / (2.0 * arc.radius);
  if (!(ratio < 1.0)) return 1;
  // A chord of angle a lies r (1 - cos(a / 2)) = 2 r sin^2(a / 4) from its arc.
  const double largestAngle = 4.0 * std::asin(std::sqrt(ratio));
  const double chords = std::ceil(std::abs(arc.sweep) / largestAngle);
  return std::isfinite(chords) ? std::max(chords, 1.0) : 1e300;
}

Result<std::vector<ImportedCorner>> polylineCorners(const RawPolyline& polyline, double factor) {
  struct Vertex {
    ImportedCorner at;
    double bulge;
  };
  std::vector<ImportedCorner> points;
  for (const RawVertex& v : polyline.vertices) {
    points.push_back({convertedCoordinate(v.x, factor), convertedCoordinate(v.y, factor)});
    // Beyond it, sizes and chords would no longer be finite.
    if (beyondRange(points.back())) return beyondRangeFailure();
  }
  const double tolerance = joinTolerance(sizeOf(points));
  // Corners that coincide are one; the arc that counts is the one that leaves
  // the last of them.
  std::vector<Vertex> vertices;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double bulge = polyline.vertices[i].bulge;
    if (!vertices.empty() && distance(vertices.back().at, points[i]) <= tolerance) {
      vertices.back().bulge = bulge;
      continue;
    }
    vertices.push_back({points[i], bulge});
  }
  const bool closed = polyline.closed && vertices.size() > 2;
  if (closed && distance(vertices.back().at, vertices.front().at) <= tolerance) {
    vertices.pop_back();
  }
  const std::size_t segments = closed ? vertices.size() : vertices.size() - 1;
  std::vector<double> chords(segments);
  double total = 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const Vertex& from = vertices[i];
    const Vertex& to = vertices[(i + 1) % vertices.size()];
    chords[i] = chordsFor(from.at, to.at, from.bulge);
    total += chords[i];
  }
  if (total > static_cast<double>(kMostImportedCorners)) return tooManyCorners(total);

  std::vector<ImportedCorner> corners{vertices.front().at};
  for (std::size_t i = 0; i < segments; ++i) {
    const Vertex& from = vertices[i];
    const Vertex& to = vertices[(i + 1) % vertices.size()];
    const auto n = static_cast<int>(chords[i]);
    if (n > 1) {
      const Arc arc = arcOf(from.at, to.at, from.bulge);
      for (int k = 1; k < n; ++k) {
        const double angle = arc.startAngle + arc.sweep * k / n;
        corners.push_back({arc.centre.x + arc.radius * std::cos(angle),
                           arc.centre.y + arc.radius * std::sin(angle)});
      }
    }
    corners.push_back(to.at);
  }
  return corners;
}

/// The LINE entities chained end to end from the first one, in its direction;
/// the lines not in the chain are counted in `leftOver`.
Result<std::vector<ImportedCorner>> chainedLines(const std::vector<RawLine>& raw, double factor,
                                                 std::size_t& leftOver) {
  std::vector<RawLine> lines;
  std::vector<ImportedCorner> ends;
  for (const RawLine& line : raw) {
    lines.push_back(
        {{convertedCoordinate(line.start.x, factor), convertedCoordinate(line.start.y, factor)},
         {convertedCoordinate(line.end.x, factor), convertedCoordinate(line.end.y, factor)}});
    ends.push_back(lines.back().start);
    ends.push_back(lines.back().end);
    // Beyond it, the drawing's size and the grid of ends would no longer be finite.
    if (beyondRange(lines.back().start) || beyondRange(lines.back().end)) {
      return beyondRangeFailure();
    }
  }
  const double size = sizeOf(ends);
  const double tolerance = joinTolerance(size);
  // Lines without length join nothing.
  std::vector<std::size_t> usable;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (distance(lines[i].start, lines[i].end) > tolerance) usable.push_back(i);
  }
  if (usable.empty()) return Failure{"the drawing has no path: its lines have no length"};

  // The ends in a grid of cells as wide as the tolerance: ends that meet lie in
  // the same cell or in neighbouring ones.
  const double minX =
      std::min_element(ends.begin(), ends.end(), [](auto a, auto b) { return a.x < b.x; })->x;
  const double minY =
      std::min_element(ends.begin(), ends.end(), [](auto a, auto b) { return a.y < b.y; })->y;
  const double cell = tolerance > 0 ? tolerance : 1.0;
  auto cellOf = [&](ImportedCorner p) {
    return std::pair<std::int64_t, std::int64_t>{
        static_cast<std::int64_t>(std::floor((p.x - minX) / cell)),
        static_cast<std::int64_t>(std::floor((p.y - minY) / cell))};
  };
  auto key = [](std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint64_t>(cy);
  };
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> grid;
  for (std::size_t index = 0; index < usable.size(); ++index) {
    const RawLine& line = lines[usable[index]];
    for (ImportedCorner p : {line.start, line.end}) {
      auto [cx, cy] = cellOf(p);
      grid[key(cx, cy)].push_back(index);
    }
  }

  std::vector<bool> used(usable.size(), false);
  used[0] = true;
  const ImportedCorner start = lines[usable[0]].start;
  std::vector<ImportedCorner> corners{start, lines[usable[0]].end};
  std::size_t chained = 1;
  while (true) {
    const ImportedCorner end = corners.back();
    if (corners.size() > 2 && distance(end, start) <= tolerance) {
      corners.back() = start;
      break;
    }
    // The line that goes on from here: the first in the file with an end here.
    std::size_t next = usable.size();
    bool reversed = false;
    auto [cx, cy] = cellOf(end);
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        auto found = grid.find(key(cx + dx, cy + dy));
        if (found == grid.end()) continue;
        for (std::size_t index : found->second) {
          if (used[index] || index >= next) continue;
          const RawLine& line = lines[usable[index]];
          if (distance(line.start, end) <= tolerance) {
            next = index;
            reversed = false;
          } else if (distance(line.end, end) <= tolerance) {
            next = index;
            reversed = true;
          }
        }
      }
    }
    if (next == usable.size()) break;
    used[next] = true;
    ++chained;
    const RawLine& line = lines[usable[next]];
    corners.push_back(reversed ? line.start : line.end);
  }
  leftOver = usable.size() - chained;
  if (corners.size() > kMostImportedCorners) {
    return tooManyCorners(static_cast<double>(corners.size()));
  }
  return corners;
}

Result<DxfDrawing> drawingOf(DrawingCollector& collected) {
  const UnitReading unit = unitOf(collected.insunits);
  std::array<std::size_t, kKindCount> notRead = collected.notRead;
  Result<std::vector<ImportedCorner>> corners = Failure{};
  if (collected.firstPath) {
    corners = polylineCorners(*collected.firstPath, unit.factor);
    notRead[static_cast<std::size_t>(Kind::Line)] += collected.lines.size();
  } else if (!collected.lines.empty()) {
    std::size_t leftOver = 0;
    corners = chainedLines(collected.lines, unit.factor, leftOver);
    notRead[static_cast<std::size_t>(Kind::Line)] += leftOver;
  } else {
    // What it holds instead, as the notice of what was not read counts it.
    const std::string held = countedKindsText(notRead, kKindWords);
    return Failure{"the drawing has no path (no LWPOLYLINE, 2D POLYLINE or LINE)" +
                   (held.empty() ? std::string() : "; it holds " + held)};
  }
  if (!corners) return corners.failure();
  DxfDrawing drawing;
  drawing.corners = std::move(corners).value();
  // A closed polyline, a chain of lines that closes, or a path that comes back to
  // its start: each ends on its first corner.
  drawing.closed = drawing.corners.size() > 2 && drawing.corners.front() == drawing.corners.back();
  for (const ImportedCorner& corner : drawing.corners) {
    if (!std::isfinite(corner.x) || !std::isfinite(corner.y) ||
        isBeyondLargestCoordinate(corner.x) || isBeyondLargestCoordinate(corner.y)) {
      return Failure{
          "a corner of the drawing's path lies beyond the largest coordinate a job "
          "takes"};
    }
  }
  drawing.millimetres = unit.millimetres;
  if (!unit.notice.empty()) drawing.notices.push_back(unit.notice);
  if (std::string notice = notReadNotice(notRead, kKindWords); !notice.empty()) {
    drawing.notices.push_back(std::move(notice));
  }
  return drawing;
}

}  // namespace

Result<DxfDrawing> importDxf(std::string_view bytes) {
  DrawingCollector collected;
  if (Status read = readGuardedDxf(bytes, collected); !read) return read.failure();
  collected.finish();
  return drawingOf(collected);
}

std::string entryTextOf(const std::vector<ImportedCorner>& corners) {
  std::string text;
  // -0 is written as 0.
  auto append = [&](double value) { text += roundTripText(value + 0.0); };
  for (const ImportedCorner& corner : corners) {
    append(corner.x);
    text += ',';
    append(corner.y);
    text += "\r\n";
  }
  return text;
}

}  // namespace vantrel
