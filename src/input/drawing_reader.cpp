// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/drawing_reader.h"

#include <dl_creationadapter.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <variant>

#include "input/coordinate_range.h"
#include "input/counted_kinds.h"
#include "input/dxf_guard.h"

namespace vantrel {

PlanePoint DrawnEllipse::pointAt(double t) const {
  const double c = std::cos(t), s = std::sin(t);
  return {centre.x + c * majorAxis.x + s * minorAxis.x,
          centre.y + c * majorAxis.y + s * minorAxis.y};
}

namespace {

constexpr std::array<KindWords, kUncutKindCount> kUncutWords{{
    {"ellipse", "ellipses"},
    {"spline", "splines"},
    {"paper-space entity", "paper-space entities"},
    {"entity out of the drawing's plane", "entities out of the drawing's plane"},
    {"3D polyline", "3D polylines"},
    {"polyline without segments", "polylines without segments"},
    {"arc or circle without a radius", "arcs or circles without a radius"},
    {"point", "points"},
    {"text", "texts"},
    {"dimension", "dimensions"},
    {"leader", "leaders"},
    {"hatch", "hatches"},
    {"solid", "solids"},
    {"3D face", "3D faces"},
    {"image", "images"},
    {"construction line", "construction lines"},
    {"block reference to a block the drawing lacks",
     "block references to blocks the drawing lacks"},
    {"block reference inside its own block", "block references inside their own blocks"},
    {"block reference nested too deep", "block references nested too deep"},
    {"block reference scaled to nothing", "block references scaled to nothing"},
}};

constexpr double kPi = std::numbers::pi;

// ---------------------------------------------------------------------------
// Geometry of the entities, in the coordinates of the block that holds them.

/// A direction given in degrees, exact at the multiples of a quarter turn that
/// drawings use most (the cosine of 90 degrees in radians is 6e-17, not 0).
PlanePoint directionOfDegrees(double degrees) {
  double turned = std::fmod(degrees, 360.0);
  if (turned < 0) turned += 360.0;
  if (turned == 0) return {1, 0};
  if (turned == 90) return {0, 1};
  if (turned == 180) return {-1, 0};
  if (turned == 270) return {0, -1};
  const double radians = turned * kPi / 180.0;
  return {std::cos(radians), std::sin(radians)};
}

/// The point at `radius` from `centre` in `direction`.
PlanePoint onCircle(PlanePoint centre, double radius, PlanePoint direction) {
  return {centre.x + radius * direction.x, centre.y + radius * direction.y};
}

DrawnSegment lineOf(PlanePoint from, PlanePoint to) {
  return {from, Segment{SegmentKind::Line, to, {}, false}};
}

/// An arc from `from` to `to` about `centre`. Ends that round to the same point
/// make a line of no length: an arc ending where it starts would be a whole
/// turn, which no single arc of a drawing is here (circles come as two halves).
DrawnSegment arcOf(PlanePoint from, PlanePoint to, PlanePoint centre, bool clockwise) {
  if (from == to) return lineOf(from, to);
  return {from, Segment{SegmentKind::Arc, to, centre, clockwise}};
}

/// The segment from `from` to `to` with `bulge` (the tangent of a quarter of its
/// signed sweep, positive counter-clockwise; 0 is a line).
DrawnSegment bulgeSegment(PlanePoint from, PlanePoint to, double bulge) {
  if (bulge == 0 || from == to || !std::isfinite(bulge)) return lineOf(from, to);
  // The centre lies on the chord's perpendicular bisector, at cot(sweep / 2)
  // half chords to its left; cot(sweep / 2) = (1 - b^2) / (2 b) for b =
  // tan(sweep / 4), which keeps a half circle's centre exactly on the chord.
  const double k = (1 - bulge * bulge) / (4 * bulge);
  const double dx = to.x - from.x, dy = to.y - from.y;
  const PlanePoint centre{(from.x + to.x) / 2 - k * dy, (from.y + to.y) / 2 + k * dx};
  // So flat an arc that its centre lies beyond what a job holds is its chord.
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || isBeyondLargestCoordinate(centre.x) ||
      isBeyondLargestCoordinate(centre.y)) {
    return lineOf(from, to);
  }
  return arcOf(from, to, centre, bulge < 0);
}

/// A sweep in radians brought into (0, a whole turn]; 0 and whole turns are a
/// whole turn.
double forwardSweep(double sweep) {
  if (!std::isfinite(sweep)) return sweep;
  constexpr double kTurn = 2 * kPi;
  if (sweep > 0 && sweep <= kTurn) return sweep;
  sweep = std::fmod(sweep, kTurn);
  if (sweep <= 0) sweep += kTurn;
  return sweep == 0 ? kTurn : sweep;
}

/// The segment mirrored across the Y axis: what an entity drawn from below
/// (extrusion 0,0,-1) gives in its own coordinates, seen from above.
DrawnSegment mirroredAcrossY(DrawnSegment drawn) {
  drawn.start.x = -drawn.start.x;
  drawn.segment.to.x = -drawn.segment.to.x;
  drawn.segment.centre.x = -drawn.segment.centre.x;
  drawn.segment.clockwise = drawn.segment.kind == SegmentKind::Arc && !drawn.segment.clockwise;
  return drawn;
}

/// How an entity's own coordinates lie in the drawing's plane, from its
/// extrusion direction.
enum class Facing { Up, Down, Tilted };

Facing facingOf(const double* direction) {
  // Writers round the unit normal to about 15 digits; a normal this close to
  // the Z axis is along it.
  constexpr double kAlongZ = 1e-12;
  const double x = direction[0], y = direction[1], z = direction[2];
  if (!(std::abs(x) <= kAlongZ * std::abs(z) && std::abs(y) <= kAlongZ * std::abs(z))) {
    return Facing::Tilted;
  }
  return z > 0 ? Facing::Up : Facing::Down;
}

// ---------------------------------------------------------------------------
// Blocks and their placement.

/// An affine map of a block's coordinates into the drawing:
/// x' = xx x + xy y + dx, y' = yx x + yy y + dy.
struct Placement {
  double xx = 1, xy = 0, yx = 0, yy = 1;
  double dx = 0, dy = 0;
  /// Whether it keeps shapes (no unequal scales): arcs stay arcs.
  bool keepsShapes = true;

  PlanePoint point(PlanePoint p) const {
    return {xx * p.x + xy * p.y + dx, yx * p.x + yy * p.y + dy};
  }
  PlanePoint vector(PlanePoint v) const { return {xx * v.x + xy * v.y, yx * v.x + yy * v.y}; }
  bool mirrors() const { return xx * yy - xy * yx < 0; }
};

/// `outer` after `inner`.
Placement composed(const Placement& outer, const Placement& inner) {
  Placement p;
  p.xx = outer.xx * inner.xx + outer.xy * inner.yx;
  p.xy = outer.xx * inner.xy + outer.xy * inner.yy;
  p.yx = outer.yx * inner.xx + outer.yy * inner.yx;
  p.yy = outer.yx * inner.xy + outer.yy * inner.yy;
  const PlanePoint moved = outer.point({inner.dx, inner.dy});
  p.dx = moved.x;
  p.dy = moved.y;
  p.keepsShapes = outer.keepsShapes && inner.keepsShapes;
  return p;
}

/// A block reference as its block's holder draws it.
struct BlockReference {
  std::string block;  ///< the block's name in capitals (DXF names ignore case)
  /// The first copy's placement, before the block's base point is taken off.
  Placement placement;
  bool scaledToNothing = false;
  int columns = 1, rows = 1;
  /// From one copy to the next along a row and along a column, in the drawing.
  PlanePoint columnStep, rowStep;
};

using BlockEntity =
    std::variant<DrawnSegment, DrawnEllipse, DrawnSpline, BlockReference, UncutKind>;

/// The number of a layer among the drawing's layer names.
using LayerId = std::uint32_t;
/// Layer 0, the layer whose entities in a block take the reference's layer.
constexpr LayerId kLayerZero = 0;
/// No reference places the entity: it is in the model space itself.
constexpr LayerId kNoLayer = std::numeric_limits<LayerId>::max();

struct BlockItem {
  BlockEntity entity;
  LayerId layer = kLayerZero;
};

struct Block {
  PlanePoint base;
  std::vector<BlockItem> items;
};

std::string capitals(std::string_view name) {
  std::string text(name);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

/// A layer's name and state, from the layer table or from an entity on it.
struct LayerName {
  std::string name;
  bool frozen = false;
  bool off = false;
};

// ---------------------------------------------------------------------------
// What the library reports, gathered into the model space and the blocks.

class EntityCollector : public DL_CreationAdapter {
 public:
  Block modelSpace;
  /// The blocks, at addresses that stay put while more are read.
  std::deque<Block> blocks;
  std::unordered_map<std::string, std::size_t> blockIndex;
  std::optional<int> insunits;
  std::size_t paperSpaceBlockEntities = 0;
  /// Every layer the layer table or an entity names, layer 0 first.
  std::vector<LayerName> layers{LayerName{"0"}};

  void finish() { finishOpenEntity(); }

  void addLayer(const DL_LayerData& d) override {
    // Flag 1 freezes the layer; a layer that is off has a negative colour, which
    // the library hands over among the attributes of the layer's record.
    LayerName& layer = layers[layerId(d.name)];
    layer.frozen = (d.flags & 1) != 0;
    layer.off = d.off || attributes.getColor() < 0;
  }

  void setVariableInt(const std::string& key, int value, int /*code*/) override {
    if (key == "$INSUNITS") insunits = value;
  }

  void addBlock(const DL_BlockData& d) override {
    finishOpenEntity();
    const std::string name = capitals(d.name);
    inPaperSpaceBlock_ = name.starts_with("*PAPER_SPACE");
    if (inPaperSpaceBlock_) {
      current_ = nullptr;
      return;
    }
    // A second block of the same name is never the one placed: the first is.
    if (!blockIndex.try_emplace(name, blocks.size()).second) {
      discarded_ = Block{};
      current_ = &discarded_;
      return;
    }
    blocks.push_back(Block{{d.bpx, d.bpy}, {}});
    current_ = &blocks.back();
  }
  void endBlock() override {
    finishOpenEntity();
    inPaperSpaceBlock_ = false;
    current_ = &modelSpace;
  }
  void endEntity() override { finishOpenEntity(); }
  void endSequence() override { finishOpenEntity(); }

  void addLine(const DL_LineData& d) override {
    if (Block* block = entity()) put(*block, lineOf({d.x1, d.y1}, {d.x2, d.y2}));
  }

  void addArc(const DL_ArcData& d) override {
    Block* block = entity();
    if (block == nullptr) return;
    const std::optional<Facing> facing = flatFacing(*block);
    if (!facing) return;
    if (!(d.radius > 0)) {
      put(*block, UncutKind::ArcWithoutRadius);
      return;
    }
    const PlanePoint centre{d.cx, d.cy};
    double start = std::fmod(d.angle1, 360.0), end = std::fmod(d.angle2, 360.0);
    if (start < 0) start += 360.0;
    if (end < 0) end += 360.0;
    if (start == end) {
      addCircleHalves(*block, centre, d.radius, d.angle1, *facing);
      return;
    }
    add(*block,
        arcOf(onCircle(centre, d.radius, directionOfDegrees(d.angle1)),
              onCircle(centre, d.radius, directionOfDegrees(d.angle2)), centre, false),
        *facing, layer_);
  }

  void addCircle(const DL_CircleData& d) override {
    Block* block = entity();
    if (block == nullptr) return;
    const std::optional<Facing> facing = flatFacing(*block);
    if (!facing) return;
    if (!(d.radius > 0)) {
      put(*block, UncutKind::ArcWithoutRadius);
      return;
    }
    addCircleHalves(*block, {d.cx, d.cy}, d.radius, 0, *facing);
  }

  void addPolyline(const DL_PolylineData& d) override {
    Block* block = entity();
    if (block == nullptr) return;
    const std::optional<Facing> facing = flatFacing(*block);
    if (!facing) return;
    // POLYLINE flags of 3D polylines, polygon meshes and polyface meshes.
    constexpr int kNotFlatPolyline = 8 | 16 | 64;
    if ((d.flags & kNotFlatPolyline) != 0) {
      put(*block, UncutKind::Polyline3D);
      return;
    }
    // Its vertices come next; they are made into segments when it ends.
    openPolyline_.emplace(
        OpenPolyline{block, {}, (d.flags & 1) != 0, *facing == Facing::Down, layer_});
  }
  void addVertex(const DL_VertexData& d) override {
    if (openPolyline_) openPolyline_->vertices.push_back({d.x, d.y, d.bulge});
  }

  void addEllipse(const DL_EllipseData& d) override {
    Block* block = entity();
    if (block == nullptr) return;
    const std::optional<Facing> facing = flatFacing(*block);
    if (!facing) return;
    // The centre and major axis lie in the drawing's coordinates; the minor axis
    // is the major one turned a quarter about the extrusion, which turns it the
    // other way for an ellipse drawn from below.
    DrawnEllipse ellipse;
    ellipse.centre = {d.cx, d.cy};
    ellipse.majorAxis = {d.mx, d.my};
    const double sign = *facing == Facing::Down ? -1.0 : 1.0;
    ellipse.minorAxis = {-sign * d.ratio * d.my, sign * d.ratio * d.mx};
    // The start is taken within one turn: the same place, and a start of
    // millions of turns would swallow the sweep added to it.
    const double start = std::remainder(d.angle1, 2 * kPi);
    ellipse.startParameter = start;
    ellipse.endParameter = start + forwardSweep(d.angle2 - d.angle1);
    put(*block, ellipse);
  }

  void addSpline(const DL_SplineData& d) override {
    Block* block = entity();
    if (block == nullptr) return;
    // Its points and knots come next; it is complete when it ends.
    openSpline_.emplace(OpenSpline{block, {}, layer_});
    DrawnSpline& spline = openSpline_->spline;
    spline.degree = static_cast<int>(d.degree);
    spline.flags = d.flags;
    spline.startTangent = {d.tangentStartX, d.tangentStartY};
    spline.endTangent = {d.tangentEndX, d.tangentEndY};
  }
  void addControlPoint(const DL_ControlPointData& d) override {
    if (!openSpline_) return;
    openSpline_->spline.controlPoints.push_back({d.x, d.y});
    openSpline_->spline.weights.push_back(d.w);
  }
  void addFitPoint(const DL_FitPointData& d) override {
    if (openSpline_) openSpline_->spline.fitPoints.push_back({d.x, d.y});
  }
  void addKnot(const DL_KnotData& d) override {
    if (openSpline_) openSpline_->spline.knots.push_back(d.k);
  }

  void addInsert(const DL_InsertData& d) override {
    Block* block = entity();
    if (block == nullptr) return;
    const std::optional<Facing> facing = flatFacing(*block);
    if (!facing) return;
    BlockReference reference;
    reference.block = capitals(d.name);
    reference.scaledToNothing = d.sx == 0 || d.sy == 0;
    // Scaled, then turned, then moved to the insertion point; all in the
    // reference's own coordinates, which an extrusion of 0,0,-1 mirrors.
    const PlanePoint turn = directionOfDegrees(d.angle);
    const double mirror = *facing == Facing::Down ? -1.0 : 1.0;
    Placement& p = reference.placement;
    p.xx = mirror * turn.x * d.sx;
    p.xy = mirror * -turn.y * d.sy;
    p.yx = turn.y * d.sx;
    p.yy = turn.x * d.sy;
    p.dx = mirror * d.ipx;
    p.dy = d.ipy;
    p.keepsShapes = std::abs(d.sx) == std::abs(d.sy);
    reference.columns = std::max(d.cols, 1);
    reference.rows = std::max(d.rows, 1);
    // The array's spacing is turned with the reference but not scaled.
    reference.columnStep = {mirror * turn.x * d.colSp, turn.y * d.colSp};
    reference.rowStep = {mirror * -turn.y * d.rowSp, turn.x * d.rowSp};
    put(*block, std::move(reference));
  }

  void addPoint(const DL_PointData&) override { uncut(UncutKind::Point); }
  void addXLine(const DL_XLineData&) override { uncut(UncutKind::ConstructionLine); }
  void addRay(const DL_RayData&) override { uncut(UncutKind::ConstructionLine); }
  void addTrace(const DL_TraceData&) override { uncut(UncutKind::Solid); }
  void addSolid(const DL_SolidData&) override { uncut(UncutKind::Solid); }
  void add3dFace(const DL_3dFaceData&) override { uncut(UncutKind::Face3D); }
  void addMText(const DL_MTextData&) override { uncut(UncutKind::Text); }
  void addText(const DL_TextData&) override { uncut(UncutKind::Text); }
  void addArcAlignedText(const DL_ArcAlignedTextData&) override { uncut(UncutKind::Text); }
  void addAttribute(const DL_AttributeData&) override { uncut(UncutKind::Text); }
  void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override {
    uncut(UncutKind::Dimension);
  }
  void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override {
    uncut(UncutKind::Dimension);
  }
  void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override {
    uncut(UncutKind::Dimension);
  }
  void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override {
    uncut(UncutKind::Dimension);
  }
  void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override {
    uncut(UncutKind::Dimension);
  }
  void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override {
    uncut(UncutKind::Dimension);
  }
  void addDimOrdinate(const DL_DimensionData&, const DL_DimOrdinateData&) override {
    uncut(UncutKind::Dimension);
  }
  void addLeader(const DL_LeaderData&) override { uncut(UncutKind::Leader); }
  void addHatch(const DL_HatchData&) override { uncut(UncutKind::Hatch); }
  void addImage(const DL_ImageData&) override { uncut(UncutKind::Image); }

 private:
  struct OpenVertex {
    double x, y, bulge;
  };
  struct OpenPolyline {
    Block* block;
    std::vector<OpenVertex> vertices;
    bool closed;
    bool mirrored;
    LayerId layer;
  };
  struct OpenSpline {
    Block* block;
    DrawnSpline spline;
    LayerId layer;
  };

  /// A new entity begins: the open one is complete. The block it belongs to;
  /// nothing for an entity of the paper space, which is counted instead.
  Block* entity() {
    finishOpenEntity();
    // An entity that names no layer lies on layer 0.
    const std::string& layer = attributes.getLayer();
    layer_ = layer.empty() ? kLayerZero : layerId(layer);
    if (current_ == nullptr) {
      if (inPaperSpaceBlock_) ++paperSpaceBlockEntities;
      return nullptr;
    }
    if (current_ == &modelSpace && attributes.isInPaperSpace()) {
      modelSpace.items.push_back({UncutKind::PaperSpace, layer_});
      return nullptr;
    }
    return current_;
  }

  void uncut(UncutKind kind) {
    if (Block* block = entity()) put(*block, kind);
  }

  /// Puts an entity of the one being read into `block`, on its layer.
  void put(Block& block, BlockEntity entity) const {
    block.items.push_back({std::move(entity), layer_});
  }

  /// The number of the layer named `name`, a new one for a name not met before.
  LayerId layerId(const std::string& name) {
    const auto [found, made] =
        layerIndex_.try_emplace(capitals(name), static_cast<LayerId>(layers.size()));
    if (made) layers.push_back(LayerName{name});
    return found->second;
  }

  /// How the entity being read faces; nothing, with the entity counted, when it
  /// does not lie in the drawing's plane.
  std::optional<Facing> flatFacing(Block& block) {
    const Facing facing = facingOf(getExtrusion()->getDirection());
    if (facing != Facing::Tilted) return facing;
    put(block, UncutKind::OutOfPlane);
    return std::nullopt;
  }

  static void add(Block& block, const DrawnSegment& segment, Facing facing, LayerId layer) {
    block.items.push_back({facing == Facing::Down ? mirroredAcrossY(segment) : segment, layer});
  }

  void addCircleHalves(Block& block, PlanePoint centre, double radius, double degrees,
                       Facing facing) const {
    const PlanePoint first = onCircle(centre, radius, directionOfDegrees(degrees));
    const PlanePoint second = onCircle(centre, radius, directionOfDegrees(degrees + 180));
    add(block, arcOf(first, second, centre, false), facing, layer_);
    add(block, arcOf(second, first, centre, false), facing, layer_);
  }

  void finishOpenEntity() {
    if (openPolyline_) {
      OpenPolyline polyline = std::move(*openPolyline_);
      openPolyline_.reset();
      finishPolyline(polyline);
    }
    if (openSpline_) {
      OpenSpline spline = std::move(*openSpline_);
      openSpline_.reset();
      spline.block->items.push_back({std::move(spline.spline), spline.layer});
    }
  }

  static void finishPolyline(const OpenPolyline& polyline) {
    const std::vector<OpenVertex>& v = polyline.vertices;
    Block& block = *polyline.block;
    if (v.size() < 2) {
      block.items.push_back({UncutKind::EmptyPolyline, polyline.layer});
      return;
    }
    const Facing facing = polyline.mirrored ? Facing::Down : Facing::Up;
    // The bulge on a vertex is the arc that leaves it; a closed polyline's last
    // vertex carries the closing segment's, two vertices included (a circle or a
    // slot drawn as a polyline).
    const std::size_t segments = polyline.closed ? v.size() : v.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
      const OpenVertex& from = v[i];
      const OpenVertex& to = v[(i + 1) % v.size()];
      add(block, bulgeSegment({from.x, from.y}, {to.x, to.y}, from.bulge), facing, polyline.layer);
    }
  }

  Block* current_ = &modelSpace;
  Block discarded_;
  /// The layer of the entity being read.
  LayerId layer_ = kLayerZero;
  std::unordered_map<std::string, LayerId> layerIndex_{{"0", kLayerZero}};
  bool inPaperSpaceBlock_ = false;
  std::optional<OpenPolyline> openPolyline_;
  std::optional<OpenSpline> openSpline_;
};

// ---------------------------------------------------------------------------
// The model space with its block references placed.

class BlockPlacer {
 public:
  BlockPlacer(const EntityCollector& collected, const LayerChoice& choice, DrawingSegments& drawing)
      : collected_(collected),
        drawing_(drawing),
        placing_(collected.blocks.size(), false),
        contentOf_(collected.layers.size(), kNoContent),
        read_(collected.layers.size(), false) {
    std::vector<std::string> named;
    for (const std::string& name : choice.named) named.push_back(capitals(name));
    for (std::size_t id = 0; id < collected.layers.size(); ++id) {
      const LayerName& layer = collected.layers[id];
      if (!named.empty()) {
        read_[id] = std::find(named.begin(), named.end(), capitals(layer.name)) != named.end();
      } else {
        read_[id] = choice.everyLayer || (!layer.frozen && !layer.off);
      }
    }
  }

  /// Places the entities of `block`; those on layer 0 lie on `inherited`, the
  /// layer of the reference placing the block (kNoLayer in the model space).
  Status place(const Block& block, const Placement& placement, std::size_t depth,
               LayerId inherited) {
    for (const BlockItem& item : block.items) {
      if (Status counted = countEntity(); !counted) return counted;
      const LayerId layer =
          item.layer == kLayerZero && inherited != kNoLayer ? inherited : item.layer;
      Status placed = std::visit(
          [&](const auto& entity) { return put(entity, placement, depth, layer); }, item.entity);
      if (!placed) return placed;
    }
    return Status::success();
  }

 private:
  static constexpr std::size_t kNoContent = std::numeric_limits<std::size_t>::max();

  /// What the drawing holds on `layer`, listed as it is first met.
  LayerContent& content(LayerId layer) {
    std::size_t& index = contentOf_[layer];
    if (index == kNoContent) {
      index = drawing_.layers.size();
      const LayerName& name = collected_.layers[layer];
      drawing_.layers.push_back(
          LayerContent{name.name, name.frozen, name.off, read_[layer], 0, 0, 0, 0, {}});
    }
    return drawing_.layers[index];
  }

  Status put(const DrawnSegment& drawn, const Placement& p, std::size_t /*depth*/, LayerId layer) {
    if (drawn.segment.kind == SegmentKind::Arc && !p.keepsShapes) {
      return put(stretchedArc(drawn), p, 0, layer);
    }
    ++(drawn.segment.kind == SegmentKind::Arc ? content(layer).arcs : content(layer).lines);
    if (!read_[layer]) return Status::success();
    DrawnSegment placed = drawn;
    placed.start = p.point(drawn.start);
    placed.segment.to = p.point(drawn.segment.to);
    const bool arc = drawn.segment.kind == SegmentKind::Arc;
    if (arc) {
      placed.segment.centre = p.point(drawn.segment.centre);
      placed.segment.clockwise = drawn.segment.clockwise != p.mirrors();
    }
    if (beyondRange(placed.start) || beyondRange(placed.segment.to) ||
        (arc && beyondRange(placed.segment.centre))) {
      return beyondRangeFailure(arc ? "an arc" : "a line");
    }
    drawing_.segments.push_back(placed);
    return Status::success();
  }

  Status put(const DrawnEllipse& drawn, const Placement& p, std::size_t /*depth*/, LayerId layer) {
    ++content(layer).ellipses;
    if (!read_[layer]) return Status::success();
    DrawnEllipse placed = drawn;
    placed.centre = p.point(drawn.centre);
    placed.majorAxis = p.vector(drawn.majorAxis);
    placed.minorAxis = p.vector(drawn.minorAxis);
    if (beyondRange(placed.centre) || beyondRange(placed.majorAxis) ||
        beyondRange(placed.minorAxis) || !std::isfinite(placed.startParameter) ||
        !std::isfinite(placed.endParameter)) {
      return beyondRangeFailure("an ellipse");
    }
    drawing_.ellipses.push_back(placed);
    ++drawing_.notCut[UncutKind::Ellipse];
    return Status::success();
  }

  Status put(const DrawnSpline& drawn, const Placement& p, std::size_t /*depth*/, LayerId layer) {
    ++content(layer).splines;
    if (!read_[layer]) return Status::success();
    DrawnSpline placed = drawn;
    for (PlanePoint& point : placed.controlPoints) point = p.point(point);
    for (PlanePoint& point : placed.fitPoints) point = p.point(point);
    placed.startTangent = p.vector(drawn.startTangent);
    placed.endTangent = p.vector(drawn.endTangent);
    const auto beyond = [](const std::vector<PlanePoint>& points) {
      return std::any_of(points.begin(), points.end(), beyondRange);
    };
    if (beyond(placed.controlPoints) || beyond(placed.fitPoints) ||
        beyondRange(placed.startTangent) || beyondRange(placed.endTangent)) {
      return beyondRangeFailure("a spline");
    }
    drawing_.splines.push_back(std::move(placed));
    ++drawing_.notCut[UncutKind::Spline];
    return Status::success();
  }

  Status put(UncutKind kind, const Placement& /*p*/, std::size_t /*depth*/, LayerId layer) {
    // The paper space is no layer's drawing: it is counted whatever is read.
    if (kind == UncutKind::PaperSpace) {
      ++drawing_.notCut[kind];
      return Status::success();
    }
    ++content(layer).notCut[kind];
    if (read_[layer]) ++drawing_.notCut[kind];
    return Status::success();
  }

  /// The block's entities are placed whatever layer the reference lies on: those
  /// on layer 0 take the reference's layer, the others keep their own.
  Status put(const BlockReference& reference, const Placement& p, std::size_t depth,
             LayerId layer) {
    const auto found = collected_.blockIndex.find(reference.block);
    if (found == collected_.blockIndex.end()) return put(UncutKind::MissingBlock, p, depth, layer);
    if (placing_[found->second]) return put(UncutKind::BlockHoldingItself, p, depth, layer);
    if (depth >= kDeepestBlockNesting) return put(UncutKind::BlockNestedTooDeep, p, depth, layer);
    if (reference.scaledToNothing) return put(UncutKind::BlockScaledToNothing, p, depth, layer);
    const double copies = static_cast<double>(reference.columns) * reference.rows;
    if (copies > static_cast<double>(kMostDrawingSegments - placements_)) {
      return tooManyPlacements();
    }
    const Block& block = collected_.blocks[found->second];
    Placement offBase;
    offBase.dx = -block.base.x;
    offBase.dy = -block.base.y;
    const Placement first = composed(reference.placement, offBase);
    placing_[found->second] = true;
    for (int row = 0; row < reference.rows; ++row) {
      for (int column = 0; column < reference.columns; ++column) {
        ++placements_;
        Placement copy = first;
        copy.dx += column * reference.columnStep.x + row * reference.rowStep.x;
        copy.dy += column * reference.columnStep.y + row * reference.rowStep.y;
        Status placed = place(block, composed(p, copy), depth + 1, layer);
        if (!placed) return placed;
      }
    }
    placing_[found->second] = false;
    return Status::success();
  }

  /// An arc as the elliptical arc of radius-long axes that unequal scales then
  /// stretch, in the arc's own coordinates. A clockwise arc runs its parameter
  /// the other way round, with the minor axis turned over.
  static DrawnEllipse stretchedArc(const DrawnSegment& drawn) {
    const PlanePoint c = drawn.segment.centre;
    const double ux = drawn.start.x - c.x, uy = drawn.start.y - c.y;
    const double vx = drawn.segment.to.x - c.x, vy = drawn.segment.to.y - c.y;
    const double radius = std::hypot(ux, uy);
    const double from = std::atan2(uy, ux), to = std::atan2(vy, vx);
    const double turn = drawn.segment.clockwise ? -1.0 : 1.0;
    DrawnEllipse ellipse;
    ellipse.centre = c;
    ellipse.majorAxis = {radius, 0};
    ellipse.minorAxis = {0, turn * radius};
    ellipse.startParameter = turn * from;
    ellipse.endParameter = turn * from + forwardSweep(turn * (to - from));
    return ellipse;
  }

  Status countEntity() {
    if (++entities_ > kMostDrawingSegments) {
      return Failure{"the drawing holds more than " + std::to_string(kMostDrawingSegments) +
                     " segments and other entities with its blocks placed"};
    }
    return Status::success();
  }

  static Failure tooManyPlacements() {
    return Failure{"the drawing places its blocks more than " +
                   std::to_string(kMostDrawingSegments) + " times"};
  }

  static bool beyondRange(PlanePoint p) {
    return !std::isfinite(p.x) || !std::isfinite(p.y) || isBeyondLargestCoordinate(p.x) ||
           isBeyondLargestCoordinate(p.y);
  }

  static Failure beyondRangeFailure(const char* entity) {
    return Failure{std::string(entity) +
                   " of the drawing lies beyond the largest coordinate a job takes"};
  }

  const EntityCollector& collected_;
  DrawingSegments& drawing_;
  std::vector<bool> placing_;
  /// Each layer's place in `drawing_.layers`, once an entity lies on it.
  std::vector<std::size_t> contentOf_;
  std::vector<bool> read_;  ///< whether each layer is read
  std::size_t entities_ = 0;
  std::size_t placements_ = 0;
};

}  // namespace

std::string UncutEntities::notice() const { return notReadNotice(counts, kUncutWords); }

std::span<const KindWords> uncutKindWords() { return kUncutWords; }

Result<DrawingSegments> readDrawingSegments(std::string_view bytes, const LayerChoice& layers) {
  auto collected = std::make_unique<EntityCollector>();
  if (Status read = readGuardedDxf(bytes, *collected); !read) return read.failure();
  collected->finish();
  DrawingSegments drawing;
  drawing.insunits = collected->insunits;
  drawing.notCut[UncutKind::PaperSpace] += collected->paperSpaceBlockEntities;
  if (Status placed = BlockPlacer(*collected, layers, drawing)
                          .place(collected->modelSpace, Placement{}, 0, kNoLayer);
      !placed) {
    return placed.failure();
  }
  return drawing;
}

}  // namespace vantrel
