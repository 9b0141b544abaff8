// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/dxf_reading.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <sstream>

namespace vantrel::testing {
namespace {

// Gathers what dxflib reports while it parses a drawing held in memory. `readDxfDrawing` hands the
// parser a collector whose callbacks fill the drawing in the order they arrive, each vertex
// joining the polyline announced last. Lines, arcs, circles, points and texts are merely counted,
// so a test can tell that none were drawn. `polylineOn` then searches the filled drawing by layer
// and returns a pointer into it.
class Collector final : public DL_CreationAdapter {
 public:
  explicit Collector(DxfDrawingRead& drawing) : drawing_(drawing) {}

  void addLayer(const DL_LayerData& data) override { drawing_.layers.push_back(data.name); }
  void addPolyline(const DL_PolylineData& data) override {
    drawing_.polylines.push_back(
        {getAttributes().getLayer(), data.flags, static_cast<int>(data.number), {}});
  }
  void addVertex(const DL_VertexData& data) override {
    // A vertex reported before the first polyline has nothing to join and is dropped.
    if (drawing_.polylines.empty()) return;
    drawing_.polylines.back().vertices.push_back({data.x, data.y, data.bulge});
  }
  void setVariableInt(const std::string& key, int value, int) override {
    if (key == "$INSUNITS") drawing_.insunits = value;
  }
  void addLine(const DL_LineData&) override { ++drawing_.otherEntities; }
  void addArc(const DL_ArcData&) override { ++drawing_.otherEntities; }
  void addCircle(const DL_CircleData&) override { ++drawing_.otherEntities; }
  void addPoint(const DL_PointData&) override { ++drawing_.otherEntities; }
  void addText(const DL_TextData&) override { ++drawing_.otherEntities; }
  void addMText(const DL_MTextData&) override { ++drawing_.otherEntities; }

 private:
  DxfDrawingRead& drawing_;
};

}  // namespace

Result<DxfDrawingRead> readDxfDrawing(const std::string& bytes) {
  DxfDrawingRead drawing;
  Collector collector(drawing);
  std::stringstream stream(bytes);
  DL_Dxf dxf;
  if (!dxf.in(stream, &collector)) return Failure{"dxflib cannot read the drawing"};
  return drawing;
}

const DxfPolylineRead* polylineOn(const DxfDrawingRead& drawing, const std::string& layer) {
  const DxfPolylineRead* found = nullptr;
  int count = 0;
  for (const DxfPolylineRead& line : drawing.polylines) {
    if (line.layer != layer) continue;
    found = &line;
    ++count;
  }
  // Two polylines on one layer give null just as none does, so the last of several is not taken
  // for the one expected.
  return count == 1 ? found : nullptr;
}

}  // namespace vantrel::testing
