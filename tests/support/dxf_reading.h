// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "job/result.h"

namespace vantrel::testing {

// A DXF drawing as dxflib reads it back, for the tests of the exports: what a
// drawing program would find in the file.

struct DxfVertexRead {
  double x = 0, y = 0, bulge = 0;
};

struct DxfPolylineRead {
  std::string layer;
  int flags = 0;          ///< 1: closed
  int declaredCount = 0;  ///< the vertex count the polyline announced
  std::vector<DxfVertexRead> vertices;

  bool closed() const { return (flags & 1) != 0; }
};

struct DxfDrawingRead {
  std::vector<std::string> layers;  ///< in the order of the layer table
  std::vector<DxfPolylineRead> polylines;
  std::optional<int> insunits;  ///< $INSUNITS, when the header has it
  int otherEntities = 0;        ///< lines, arcs, circles, points, texts
};

/// Reads `bytes` through dxflib; a failure when the library cannot read them.
Result<DxfDrawingRead> readDxfDrawing(const std::string& bytes);

/// The polyline on `layer`; null unless there is exactly one.
const DxfPolylineRead* polylineOn(const DxfDrawingRead& drawing, const std::string& layer);
/// Not on a drawing about to be destroyed: the polyline would go with it.
const DxfPolylineRead* polylineOn(const DxfDrawingRead&& drawing,
                                  const std::string& layer) = delete;

}  // namespace vantrel::testing
