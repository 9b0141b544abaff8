// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "commands/job_session.h"
#include "job/machining_settings.h"
#include "job/result.h"
#include "platform/file_system.h"

namespace vantrel {

class RasterSurface;

/// The outputs a batch run can write; each goes to a file or to standard output.
enum class BatchOutput { Gcode, Compact5, Table, Printout, SavePoints, Json, Plot, Dxf, Svg };

/// A batch run as the command line describes it.
struct BatchOptions {
  std::optional<std::string> pointsFile;  ///< opened as Open Points File does
  /// The entry text, "-" for standard input; a line feed alone ends a line there
  /// as CR LF does.
  std::optional<std::string> entryFile;
  std::optional<std::string> dxfFile;  ///< imported as Import DXF File does
  /// How the drawing is read: ends this close meet (in the part's unit; nothing
  /// for the default), and the layers read (none named: every layer neither frozen
  /// nor off). A unit switch asked for converts the drawing into that unit.
  std::optional<double> gap;
  std::vector<std::string> layers;
  std::optional<bool> millimetres;  ///< the tool dialog's unit switch
  std::optional<float> diameter, feed, speed;
  std::optional<bool> offsetLeft;
  /// The machining settings given, each replacing what the input set: which
  /// ones in `machiningGiven`, their values in `machining`.
  MachiningSettings machining;
  std::vector<MachiningSetting> machiningGiven;
  struct Output {
    BatchOutput kind;
    std::string path;  ///< "-" for standard output
  };
  std::vector<Output> outputs;
  /// Print the lines of the points file that were not read or the report of the
  /// drawing's import, the notices about the entry text, then the problems and
  /// notes of the overcut check and of the program check, one a line, after the
  /// outputs.
  bool check = false;
};

/// The exit status of a batch run whose settings cannot make a program, as for
/// any other usage error of the command line.
inline constexpr int kBatchSettingsRefused = 2;
/// The exit status of a batch run whose check found a problem.
inline constexpr int kBatchProblemFound = 3;

/// Encodes the Path view's picture as the bytes of a PNG file; supplied by the
/// program, which has an image writer.
using PlotEncoder = std::function<Result<std::string>(const RasterSurface& picture)>;

/// Runs one batch job: input, then settings in the order units, diameter, feed,
/// speed, side, the machining settings given, then every output in the order
/// asked, then the check. Files are written through `files`,
/// except "-", which goes to `out`. Returns 0 on success, 1 when an input or
/// output failed (after one line on `err` that says what failed),
/// `kBatchSettingsRefused` when the machining settings cannot make a program (after one
/// line on `err` that names their options, before any output is written), and `kBatchProblemFound`
/// when the check found the tool cutting into the path or a program line a controller would refuse.
/// The SVG picture is drawn by `svgEncoder`, which the program supplies as it supplies the plot's
/// encoder.
int runBatch(const BatchOptions& options, std::istream& in, std::ostream& out, std::ostream& err,
             FileSystem& files, const PlotEncoder& plotEncoder = {},
             const SvgEncoder& svgEncoder = {});

}  // namespace vantrel
