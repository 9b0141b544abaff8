// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/contour_chaining.h"
#include "input/counted_kinds.h"
#include "job/contour.h"
#include "job/result.h"

namespace vantrel {

// The whole model space of a DXF drawing as loose segments, ready to be chained
// into contours: lines, arcs, circles and polylines with their arcs, block
// references placed where the drawing puts them, in drawing units. Ellipses and
// splines are kept as their defining data, to be approximated by lines and arcs;
// everything else is counted by kind, so that nothing vanishes without a word.

/// The most segments and other entities (ellipses, splines, texts, block
/// references...) a drawing may hold with its block references placed, and the
/// most placements of blocks it may make: a drawing
/// beyond this is refused rather than read for minutes (a few nested arrays of
/// blocks reach billions).
inline constexpr std::size_t kMostDrawingSegments = 1'000'000;
/// Blocks nested deeper than this are not placed: CAD programs nest a few levels,
/// and the bound keeps the placing of a hostile file within the stack.
inline constexpr std::size_t kDeepestBlockNesting = 64;

/// An ellipse or elliptical arc where the drawing places it: the points
/// `centre + cos(t) majorAxis + sin(t) minorAxis` for t from `startParameter` up
/// to `endParameter` (which lies above it by at most a whole turn). The axes are
/// the half diameters at t = 0 and at a quarter turn: perpendicular as drawn,
/// and conjugate rather than perpendicular once a block reference stretches them
/// by unequal scales. The ellipse runs counter-clockwise when `minorAxis` lies a
/// quarter turn counter-clockwise of `majorAxis`, else clockwise (mirrored).
struct DrawnEllipse {
  PlanePoint centre;
  PlanePoint majorAxis;  ///< from the centre to the point at t = 0
  PlanePoint minorAxis;  ///< from the centre to the point at t = a quarter turn
  double startParameter = 0;
  double endParameter = 2 * std::numbers::pi;

  /// The point at parameter `t`.
  PlanePoint pointAt(double t) const;
  bool operator==(const DrawnEllipse&) const = default;
};

/// A SPLINE where the drawing places it: its control points, fit points and end
/// tangents mapped as a block reference maps them (a spline is carried exactly
/// by its control points), the rest as drawn.
struct DrawnSpline {
  int degree = 3;
  /// The DXF flags: 1 closed, 2 periodic, 4 rational, 8 planar.
  int flags = 0;
  std::vector<double> knots;
  std::vector<PlanePoint> controlPoints;
  std::vector<double> weights;  ///< one per control point, 1 where the drawing gives none
  std::vector<PlanePoint> fitPoints;
  PlanePoint startTangent;  ///< (0, 0) where the drawing gives none
  PlanePoint endTangent;

  bool operator==(const DrawnSpline&) const = default;
};

/// The kinds of entity that are not cut, in the order the report names them.
enum class UncutKind {
  Ellipse,
  Spline,
  PaperSpace,
  OutOfPlane,
  Polyline3D,
  EmptyPolyline,
  ArcWithoutRadius,
  Point,
  Text,
  Dimension,
  Leader,
  Hatch,
  Solid,
  Face3D,
  Image,
  ConstructionLine,
  MissingBlock,
  BlockHoldingItself,
  BlockNestedTooDeep,
  BlockScaledToNothing,
};
inline constexpr std::size_t kUncutKindCount =
    static_cast<std::size_t>(UncutKind::BlockScaledToNothing) + 1;

/// How many entities of each kind were not cut, block references placed (a text
/// in a block placed six times counts six times).
struct UncutEntities {
  std::array<std::size_t, kUncutKindCount> counts{};

  std::size_t& operator[](UncutKind kind) { return counts[static_cast<std::size_t>(kind)]; }
  std::size_t operator[](UncutKind kind) const { return counts[static_cast<std::size_t>(kind)]; }
  /// "3 texts, 1 dimension and 2 paper-space entities were not read."; empty when
  /// nothing was left out.
  std::string notice() const;
};

/// The words for one entity of each kind not cut and for many, in the kinds' order.
std::span<const KindWords> uncutKindWords();

/// Which layers of a drawing are read.
struct LayerChoice {
  /// The layers to read, by name (DXF names ignore case). None named: every
  /// layer that is neither frozen nor off.
  std::vector<std::string> named;
  /// Every layer is read, frozen and off ones too (to list what a drawing holds).
  bool everyLayer = false;
};

/// What one layer holds with the block references placed. An entity of a block
/// on layer 0 lies on the layer of the reference that places it, as CAD programs
/// draw it; every other entity on its own layer.
struct LayerContent {
  std::string name;  ///< as the drawing first spells it
  bool frozen = false;
  bool off = false;
  /// Whether its entities were read; false when the layer is frozen or off and
  /// was not named, or other layers were named.
  bool read = true;
  std::size_t lines = 0;     ///< line segments, a polyline's among them
  std::size_t arcs = 0;      ///< arcs, a circle as its two halves
  std::size_t ellipses = 0;  ///< ellipses and arcs stretched into them
  std::size_t splines = 0;
  /// The entities on it that are not cut (paper space aside), ellipses and
  /// splines not among them.
  UncutEntities notCut;

  std::size_t geometry() const { return lines + arcs + ellipses + splines; }
};

/// What a drawing's model space holds, in the drawing's order and unit.
struct DrawingSegments {
  /// Every line and arc, with block references placed: a circle as two half arcs,
  /// an arc counter-clockwise unless a mirror turned it, a closed polyline with its
  /// closing segment. Ends lie within `kLargestCoordinate`.
  std::vector<DrawnSegment> segments;
  /// Ellipses, and the arcs a block reference stretches by unequal scales into
  /// elliptical arcs; counted in `notCut` as ellipses until approximated.
  std::vector<DrawnEllipse> ellipses;
  /// Splines; counted in `notCut` until approximated.
  std::vector<DrawnSpline> splines;
  /// The drawing's $INSUNITS, as the header gives it.
  std::optional<int> insunits;
  /// What was not cut on the layers read, and the paper space.
  UncutEntities notCut;
  /// Every layer an entity of the model space lies on, read or not, in the order
  /// the drawing first places an entity on it.
  std::vector<LayerContent> layers;
};

/// Reads every entity of the model space of the text DXF drawing `bytes` through
/// dxflib, behind the guard of `readGuardedDxf`: LINE, ARC, CIRCLE, LWPOLYLINE and
/// 2D POLYLINE (the bulge on a vertex is the arc from it to the next vertex; a
/// closed polyline's last vertex carries the closing segment's) as segments,
/// ELLIPSE and SPLINE as their data, INSERT as the block's entities placed at its
/// insertion point, scales (a negative one mirrors), rotation and array of rows
/// and columns, nested blocks included. Entities drawn from below (extrusion
/// 0,0,-1) are mirrored into the drawing's plane. Everything else, and whatever
/// lies in paper space, is counted in `notCut`. Only the layers `layers` chooses
/// are read; what lies on the others is counted in their `LayerContent`.
/// Refuses, with the reason, what the guard refuses, an entity beyond
/// `kLargestCoordinate` or not finite, and a drawing of more than
/// `kMostDrawingSegments` segments or block placements.
Result<DrawingSegments> readDrawingSegments(std::string_view bytes, const LayerChoice& layers = {});

}  // namespace vantrel
