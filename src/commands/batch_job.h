// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/job_session.h"
#include "job/contour.h"
#include "job/controller_profile.h"
#include "job/machining_settings.h"
#include "job/result.h"
#include "platform/file_system.h"

namespace vantrel {

class RasterSurface;

/// The outputs a batch run can write; each goes to a file or to standard output.
enum class BatchOutput { Gcode, Compact5, Table, Printout, SavePoints, Json, Plot, Dxf, Svg };

/// The operator's cut of one contour of a part, as `--cut N=outside` gives it.
struct ContourCutChoice {
  /// The contour's number as the check lists them: cutting order, from 1.
  int contour = 0;
  ContourCut cut = ContourCut::Outside;
};

/// Reads a choice of cut, "N=WORD": a contour number from 1 (digits only), then
/// one of outside, inside, on, left, right, pocket and off. A refusal quotes the text
/// and says what it must be.
Result<ContourCutChoice> parseContourCutChoice(std::string_view text);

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
  /// The controller the program and the JSON are written for; classic unless
  /// given, whatever the desktop keeps as the machine's.
  ControllerProfile controller = ControllerProfile::Classic;
  /// The machining settings given, each replacing what the input set: which
  /// ones in `machiningGiven`, their values in `machining`.
  MachiningSettings machining;
  std::vector<MachiningSetting> machiningGiven;
  /// The cuts chosen for contours of a part, in the order given; all are read
  /// against the contours' numbers of the job as it was opened, then kept in
  /// the job (`JobState::contourCuts`). A later choice for the same contour wins.
  std::vector<ContourCutChoice> contourCuts;
  struct Output {
    BatchOutput kind;
    std::string path;  ///< "-" for standard output
  };
  std::vector<Output> outputs;
  /// Print the lines of the points file that were not read or the report of the
  /// drawing's import, the notices about the entry text, for a part of contours
  /// a line for each contour (its number, closed or open, cut, segments and
  /// length, in cutting order), then the problems and notes of the overcut check
  /// and of the program check, one a line, after the outputs.
  bool check = false;
};

/// The exit status of a batch run whose settings cannot make a program, or whose
/// choice of a contour's cut names no contour of the job, as for any other usage
/// error of the command line.
inline constexpr int kBatchSettingsRefused = 2;
/// The exit status of a batch run whose check found a problem.
inline constexpr int kBatchProblemFound = 3;

/// Encodes the Path view's picture as the bytes of a PNG file; supplied by the
/// program, which has an image writer.
using PlotEncoder = std::function<Result<std::string>(const RasterSurface& picture)>;

/// Runs one batch job: input, then the contours' cuts chosen, then settings in
/// the order units, diameter, feed, speed, side, the machining settings given,
/// then every output in the order asked, then the check. Files are written through `files`,
/// except "-", which goes to `out`. Returns 0 on success, 1 when an input or
/// output failed (after one line on `err` that says what failed),
/// `kBatchSettingsRefused` when the machining settings cannot make a program (after one
/// line on `err` that names their options, before any output is written), and `kBatchProblemFound`
/// when the check found the tool cutting into the path or a contour, a part of a contour it cannot
/// cut, or a program line a controller would refuse. A cut chosen for a job of typed corners, or
/// for a contour number the job does not have, is refused with `kBatchSettingsRefused` (after one
/// line on `err`) before any output is written.
/// The SVG picture is drawn by `svgEncoder`, which the program supplies as it supplies the plot's
/// encoder.
int runBatch(const BatchOptions& options, std::istream& in, std::ostream& out, std::ostream& err,
             FileSystem& files, const PlotEncoder& plotEncoder = {},
             const SvgEncoder& svgEncoder = {});

/// Runs a batch job as `runBatch` does, but on `job` in place of the input the
/// options name (which are not read): for a job built by its caller, such as a
/// part of contours.
int runBatchOnJob(const BatchOptions& options, const JobState& job, std::istream& in,
                  std::ostream& out, std::ostream& err, FileSystem& files,
                  const PlotEncoder& plotEncoder = {}, const SvgEncoder& svgEncoder = {});

}  // namespace vantrel
