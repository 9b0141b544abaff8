// SPDX-License-Identifier: GPL-3.0-or-later
// The nesting and the exact offsets on contours decoded from any bytes: the
// problem finder, the nesting, the cuts it gives (or the operator's) and the
// cutting order, then each cut contour's tool paths. Never a crash, never a
// hang; every finding names contours that exist; the order cuts each contour
// not left off exactly once, holes before what holds them; every tool path is
// finite, its arcs of at least the smallest radius and never a full turn; and
// where the problem finder finds nothing wrong with a contour, a closed
// contour's paths are closed loops (or come with the places they leave uncut)
// and every point of its tool paths stays at
// least the tool radius (less a billionth of the part's size) from it. Closed
// contours chosen as pockets are planned with the part: every ring is finite
// and, where neither the pocket nor its islands have a problem, a closed loop
// whose points all stay the tool radius (less the same share) from the pocket's
// wall and from each island.
//
// The bytes, little-endian:
//   2 bytes   the tool radius, 0.001 to 100 on a logarithmic scale
//   1 byte    the scale of the drawing and the radius, 10^-3 to 10^3 (the radius
//             at least the smallest arc radius, 0.0005)
//   then up to four contours, each:
//   1 byte    bit 0 closed, the rest one less than its segment count (1 to 32)
//   1 byte    its cut: 0 to 6 the operator's choice (outside, inside, on, left,
//             right, off, pocket), otherwise the nesting's
//   4 bytes   its start, X and Y as signed 16-bit 1/256ths
//   per segment:
//   1 byte    bit 0 an arc, bit 1 clockwise
//   4 bytes   its end as the start (a closed contour's last segment ends at its
//             start whatever they hold)
//   1 byte    an arc only: its centre, off the middle of its chord along the
//             chord's normal by a signed 8-bit 1/32nds of the chord's length
// A contour cut short by the end of the bytes keeps its whole segments.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "geometry/contour_nesting.h"
#include "geometry/contour_offset.h"
#include "geometry/part_plan.h"
#include "geometry/segment_geometry.h"
#include "geometry/tool_path.h"
#include "support/sample_contours.h"

namespace vantrel::fuzzing {
namespace {

constexpr std::size_t kMostContours = 4;
constexpr double kClearanceFraction = 1e-9;
// The least bulge off its chord an arc of a tool path is written with: half the
// program's last digit.
constexpr double kSmallestBulge = 0.00005;
// Points of each tool-path segment measured against the contour, ends included.
constexpr int kSamplesPerSegment = 16;
// The most rings a pocket is cleared with here: a tool a hundred-thousandth of
// the drawing's size would take many thousand rings, each as long as the wall,
// which is no fault but longer than a run should spend on one input.
constexpr double kMostPocketRings = 200;

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  bool has(std::size_t n) const { return bytes_.size() >= n; }
  std::uint8_t byte() {
    const auto b = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return b;
  }
  std::int16_t int16() {
    const unsigned low = byte();
    const unsigned high = byte();
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
  }

 private:
  std::string_view bytes_;
};

struct Drawing {
  std::vector<Contour> contours;
  std::vector<std::optional<ContourCut>> given;
  double radius = 1;
};

Drawing decode(std::string_view bytes) {
  Drawing drawing;
  ByteReader in(bytes);
  if (!in.has(3)) return drawing;
  const auto radiusCode = static_cast<std::uint16_t>(in.int16());
  const double scale = std::pow(10.0, static_cast<int>(in.byte() % 7) - 3);
  // No tool below the smallest radius a program writes an arc of. The lines
  // written for an arc the program cannot give stand off it by up to its bulge
  // (see offsetContour), keeping clear of that arc's own segment only: round
  // such a tool every corner's arc is one, and an arc shrunk inside a round may
  // bulge many times the tool. From the smallest radius up only arcs shrunk
  // below it or bulging less than half a digit go out so.
  drawing.radius =
      std::max(0.001 * std::pow(10.0, 5.0 * radiusCode / 65535.0) * scale, kSmallestArcRadius);
  const auto point = [&in, scale] {
    const double x = in.int16() / 256.0;
    const double y = in.int16() / 256.0;
    return PlanePoint{x * scale, y * scale};
  };
  while (drawing.contours.size() < kMostContours && in.has(6)) {
    const std::uint8_t head = in.byte();
    const bool closed = (head & 1) != 0;
    const int segments = (head >> 1) % 32 + 1;
    const std::uint8_t cut = in.byte();
    Contour contour;
    contour.start = point();
    for (int k = 0; k < segments; ++k) {
      if (!in.has(5)) break;
      const std::uint8_t kind = in.byte();
      Segment segment;
      PlanePoint to = point();
      if (closed && k + 1 == segments) to = contour.start;
      segment.to = to;
      if ((kind & 1) != 0) {
        if (!in.has(1)) break;
        const double off = static_cast<std::int8_t>(in.byte()) / 32.0;
        const PlanePoint from = contour.end();
        const PlanePoint middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
        segment.kind = SegmentKind::Arc;
        segment.centre = {middle.x - off * (to.y - from.y), middle.y + off * (to.x - from.x)};
        segment.clockwise = (kind & 2) != 0;
      }
      contour.segments.push_back(segment);
    }
    if (contour.segments.empty()) break;
    drawing.contours.push_back(contour);
    drawing.given.push_back(cut < 7 ? std::optional(static_cast<ContourCut>(cut)) : std::nullopt);
  }
  return drawing;
}

std::string exact(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

bool isFinite(PlanePoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

std::string orderFault(const std::vector<Contour>& contours, const ContourNesting& nesting,
                       const std::vector<ContourCut>& cuts, const CuttingOrder& order) {
  const std::size_t n = contours.size();
  std::vector<std::size_t> position(n, n);
  for (std::size_t p = 0; p < order.steps.size(); ++p) {
    const std::size_t c = order.steps[p].contour;
    if (c >= n) return "the order names a contour that does not exist";
    if (position[c] != n) return "the order cuts a contour twice";
    if (cuts[c] == ContourCut::Off) return "the order cuts a contour left off";
    position[c] = p;
  }
  for (std::size_t c = 0; c < n; ++c) {
    if (cuts[c] != ContourCut::Off && position[c] == n) return "the order leaves out a contour";
    const std::optional<std::size_t> holder = nesting.holder[c];
    if (holder && (*holder >= n || *holder == c)) return "a contour's holder does not exist";
    if (holder && cuts[c] != ContourCut::Off && cuts[*holder] != ContourCut::Off &&
        position[*holder] < position[c]) {
      return "contour " + std::to_string(c + 1) + " is cut after contour " +
             std::to_string(*holder + 1) + ", which holds it";
    }
  }
  if (!std::isfinite(order.rapidLength) || order.rapidLength < 0) {
    return "the rapid length is not a distance";
  }
  return {};
}

/// What is wrong with the tool paths of `contour`; where the contour has no
/// problem (`sound`), also whether closed paths stay closed and, when `measure`,
/// whether every point of them keeps its distance from the contour.
std::string toolPathFault(const Contour& contour, const ContourOffset& offset, double radius,
                          bool sound, bool measure) {
  const double size = partSize(contour, radius);
  const double nearest = radius - kClearanceFraction * size;
  for (const Contour& path : offset.toolPaths) {
    if (!isFinite(path.start)) return "a tool path starts at a point that is not finite";
    // An open tool path of a closed contour must come with the places it leaves
    // uncut, so the check names them: a contour that touches itself where two of
    // its arcs are all but tangent (the drawing check passes it) can leave the
    // engine's crossings of their offsets to rounding.
    if (sound && contour.isClosed() && !path.isClosed() && offset.uncut.empty()) {
      return "a closed contour gives an open tool path and no place left uncut";
    }
    PlanePoint from = path.start;
    for (const Segment& segment : path.segments) {
      if (!isFinite(segment.to) || !isFinite(segment.centre)) {
        return "a tool path holds a point that is not finite";
      }
      const SegmentShape shape = shapeOf(from, segment);
      if (segment.kind == SegmentKind::Arc) {
        // A corner arc of a tool at the smallest radius measures it to within
        // the engine's sameness of points (a ten-billionth of the part's size):
        // an arc trimmed where it crosses a line at a shallow angle starts at a
        // crossing worked out that closely.
        if (shape.radius < kSmallestArcRadius - 1e-10 * size)
          return "a tool path holds an arc of a tiny radius";
        if (segment.to == from) return "a tool path holds a full turn as one arc";
      }
      // A line may stand for an arc the program cannot give the machine, and
      // may then come nearer by up to 1.42 times that arc's bulge: below 0.0005
      // for an arc of a radius below 0.0005 (whose chord is shorter than 0.001),
      // below 0.00005 for any other.
      const double standIn = segment.kind == SegmentKind::Arc ? 0
                             : segmentLength(shape) < 2 * kSmallestArcRadius
                                 ? 1.42 * kSmallestArcRadius
                                 : 1.42 * kSmallestBulge;
      for (int k = 0; measure && k <= kSamplesPerSegment; ++k) {
        const PlanePoint p = pointAt(shape, static_cast<double>(k) / kSamplesPerSegment);
        const double d = testing::distanceToContour(p, contour);
        if (d < nearest - standIn) {
          return "the tool path at " + exact(p.x) + ", " + exact(p.y) + " comes " + exact(d) +
                 " from the contour, the radius being " + exact(radius);
        }
      }
      from = segment.to;
    }
  }
  for (const UncutPlace& place : offset.uncut) {
    if (!std::isfinite(place.length) || place.length < 0) return "an uncut length is not a length";
  }
  return {};
}

/// What is wrong with the rings of pocket `pocket` of `plan` (cut with a tool of
/// `radius`): a ring not finite, and where neither the pocket nor any of its
/// islands has a problem (`sound`), an open ring or a point of one nearer a wall
/// than the tool radius.
std::string pocketFault(const PartPlan& plan, std::size_t pocket, double radius, bool sound) {
  const PlannedContour& planned = plan.contours[pocket];
  std::vector<const Contour*> walls{&planned.contour};
  for (const PlannedContour& other : plan.contours) {
    if (other.islandOf == pocket) walls.push_back(&other.contour);
  }
  const double size = partSize(planned.contour, radius);
  const double nearest = radius - kClearanceFraction * size;
  for (const PocketRing& ring : planned.pocket->rings) {
    if (!isFinite(ring.path.start)) return "a ring starts at a point that is not finite";
    if (!std::isfinite(ring.wallDistance)) return "a ring's distance from the walls is not finite";
    if (sound && !ring.path.isClosed()) return "a ring is not a closed loop";
    PlanePoint from = ring.path.start;
    for (const Segment& segment : ring.path.segments) {
      if (!isFinite(segment.to) || !isFinite(segment.centre)) {
        return "a ring holds a point that is not finite";
      }
      const SegmentShape shape = shapeOf(from, segment);
      // As for a tool path: a line standing for an arc too small to write.
      const double standIn = segment.kind == SegmentKind::Arc ? 0
                             : segmentLength(shape) < 2 * kSmallestArcRadius
                                 ? 1.42 * kSmallestArcRadius
                                 : 1.42 * kSmallestBulge;
      for (int k = 0; sound && k <= kSamplesPerSegment; ++k) {
        const PlanePoint p = pointAt(shape, static_cast<double>(k) / kSamplesPerSegment);
        for (const Contour* wall : walls) {
          const double d = testing::distanceToContour(p, *wall);
          if (d < nearest - standIn) {
            return "the ring at " + exact(p.x) + ", " + exact(p.y) + " comes " + exact(d) +
                   " from a wall, the radius being " + exact(radius);
          }
        }
      }
      from = segment.to;
    }
  }
  return {};
}

}  // namespace
}  // namespace vantrel::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  using namespace vantrel::fuzzing;
  const Drawing drawing = decode(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<Contour>& contours = drawing.contours;
  const std::size_t n = contours.size();

  const std::vector<ContourFinding> findings = findContourProblems(contours);
  std::vector<bool> troubled(n, false);
  for (const ContourFinding& finding : findings) {
    if (finding.contour >= n ||
        (finding.otherContour &&
         (*finding.otherContour >= n || *finding.otherContour <= finding.contour))) {
      require("a finding names a contour that does not exist: " + finding.text, "findings");
    }
    if (finding.text.empty()) require("a finding has no text", "findings");
    troubled[finding.contour] = true;
    if (finding.otherContour) troubled[*finding.otherContour] = true;
  }

  const ContourNesting nesting = nestContours(contours);
  if (nesting.depth.size() != n || nesting.holder.size() != n) {
    require("the nesting does not cover every contour", "nesting");
  }
  const std::vector<ContourCut> cuts = cutsFromNesting(contours, nesting, drawing.given);
  if (cuts.size() != n) require("not every contour has a cut", "cuts");
  require(orderFault(contours, nesting, cuts, orderCuts(contours, nesting, cuts)), "order");

  bool pockets = false;
  bool fewRings = true;
  for (std::size_t c = 0; c < n; ++c) {
    if (cuts[c] != ContourCut::Pocket) continue;
    // A tool too small for a pocket's size clears it with too many rings to
    // wait for; the plan clears every pocket of the part at once.
    const double size = partSize(contours[c], drawing.radius);
    pockets = true;
    fewRings = fewRings && size / (2 * drawing.radius * 0.4) <= kMostPocketRings;
  }
  if (pockets && fewRings) {
    const PartPlan plan = planPart(contours, drawing.given, drawing.radius);
    for (std::size_t p = 0; p < plan.contours.size(); ++p) {
      const PlannedContour& planned = plan.contours[p];
      if (!planned.pocket) continue;
      bool sound = !troubled[planned.source];
      for (const PlannedContour& other : plan.contours) {
        if (other.islandOf == p && troubled[other.source]) sound = false;
      }
      require(pocketFault(plan, p, drawing.radius, sound),
              ("pocket " + std::to_string(planned.source + 1)).c_str());
    }
  }

  for (std::size_t c = 0; c < n; ++c) {
    // A pocket's rings are measured above.
    if (cuts[c] == ContourCut::Pocket) continue;
    const ContourCut side = travelSide(cuts[c], signedArea(contours[c]), false);
    if (side == ContourCut::Off) continue;
    const CutSide cutSide = side == ContourCut::Left    ? CutSide::Left
                            : side == ContourCut::Right ? CutSide::Right
                                                        : CutSide::On;
    const ContourOffset offset = offsetContour(contours[c], drawing.radius, cutSide);
    const bool sound = !troubled[c];
    require(
        toolPathFault(contours[c], offset, drawing.radius, sound, sound && cutSide != CutSide::On),
        ("contour " + std::to_string(c + 1)).c_str());
  }
  return 0;
}
