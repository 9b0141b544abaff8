// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/contour_chaining.h"
#include "input/drawing_reader.h"
#include "job/contour.h"
#include "job/result.h"

namespace vantrel {

// A DXF drawing read into the contours of a whole part: every entity of the
// model space on the layers read, ellipses and splines fitted with arcs and
// lines, the coordinates in the unit the part is cut in, and the loose segments
// chained into contours. What was changed, converted or left out on the way is
// reported, so that nothing of the drawing vanishes without a word.

/// How far the arcs and lines that stand for an ellipse or a spline may stray
/// from it, in a part in millimetres: a thousandth of a millimetre, well below
/// what a cutter holds.
inline constexpr double kMillimetreFitTolerance = 0.001;
/// The same in a part in inches (0.001 mm is 0.000039 in).
inline constexpr double kInchFitTolerance = 0.00004;

/// What the import reads and how.
struct DrawingImportOptions {
  /// Ends of segments this close meet (in the unit the part is read in); none:
  /// `kMillimetreGapTolerance` or `kInchGapTolerance`.
  std::optional<double> gap;
  /// The layers to read, by name; none: every layer that is neither frozen nor off.
  std::vector<std::string> layers;
  /// The job's unit, which a drawing that names no unit is read in.
  bool jobMillimetres = false;
  /// A unit asked for (the command line's --units): the drawing's coordinates
  /// are converted into it from the unit the drawing names.
  std::optional<bool> askedMillimetres;
};

/// Everything the import changed, converted or left out.
struct DrawingImportReport {
  /// What became of the unit ("The drawing names no unit: read as millimetres.",
  /// "The drawing is in inches: its coordinates were converted to millimetres.");
  /// empty when the drawing's unit was taken as it is.
  std::string unit;
  double gap = 0;           ///< the gap the ends were joined within
  double fitTolerance = 0;  ///< the tolerance ellipses and splines were fitted within
  ChainingReport chaining;
  std::size_t fittedEllipses = 0;
  std::size_t fittedSplines = 0;
  std::size_t fittedSegments = 0;  ///< the arcs and lines that stand for them
  /// Why each ellipse or spline that could not be fitted was left out.
  std::vector<std::string> curvesNotRead;
  /// Every layer an entity lies on, read or not, with what it holds.
  std::vector<LayerContent> layers;
  /// Entities of the paper space, never read.
  std::size_t paperSpace = 0;
  /// Layers asked for that hold nothing, as asked.
  std::vector<std::string> missingLayers;
  bool millimetres = false;  ///< the unit the part is read in

  /// The report one line each: first the contours found (the chaining's
  /// summary), then the unit, each gap closed with its place and width, each
  /// open end and branch with its place, the curves fitted and those left out,
  /// what each layer read holds that is not cut, the paper space, the layers not
  /// read with what they hold, and the layers asked for that hold nothing. At
  /// most `mostPlaces` gaps, open ends and branches each are listed, then a line
  /// counting the rest.
  std::vector<std::string> lines(
      std::size_t mostPlaces = std::numeric_limits<std::size_t>::max()) const;
};

/// A drawing imported as a part.
struct ImportedDrawing {
  std::vector<Contour> contours;  ///< in the order of their first segment in the drawing
  bool millimetres = false;       ///< the unit of the contours, for the job
  DrawingImportReport report;
};

/// Reads the text DXF drawing `bytes` into contours (see `readDrawingSegments`
/// for the entities read and `chainSegments` for the chaining). The drawing's
/// $INSUNITS gives the unit: inches and feet give a part in inches, millimetres,
/// centimetres and metres one in millimetres, converted; a drawing that names
/// no unit, or one of none of these, is read in the job's unit. A unit asked for
/// takes the place of the part's unit, and a drawing in a known unit is
/// converted into it. Ellipses and splines become arcs and lines within
/// `kMillimetreFitTolerance` or `kInchFitTolerance`. Refuses, with the reason,
/// what the reader refuses, a drawing that lies beyond the largest coordinate
/// once converted, one of more than `kMostDrawingSegments` segments with its
/// curves fitted, and one with nothing to cut on the layers read.
Result<ImportedDrawing> importDrawing(std::string_view bytes, const DrawingImportOptions& options);

/// The layers of the drawing `bytes` that hold lines, arcs, ellipses or
/// splines, frozen and off ones too, in the order the drawing first places an
/// entity on them: the layers the operator may choose from.
Result<std::vector<LayerContent>> layersWithGeometry(std::string_view bytes);

}  // namespace vantrel
