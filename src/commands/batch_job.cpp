// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/batch_job.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "commands/job_session.h"
#include "geometry/job_tool_path.h"
#include "geometry/segment_geometry.h"
#include "job/ascii_digit.h"
#include "job/job_finding.h"
#include "job/job_state.h"
#include "job/machining_settings.h"
#include "job/message_text.h"
#include "job/number_text.h"
#include "job/plain_text.h"
#include "job/settings_table.h"
#include "job/unit_switch.h"
#include "output/job_json.h"
#include "output/offset_table.h"
#include "view/raster_surface.h"

namespace vantrel {
namespace {

// "-" stands for standard output (for writing) and standard input (for reading).
class StandardStreamFiles : public FileSystem {
 public:
  StandardStreamFiles(FileSystem& files, std::istream& in, std::ostream& out)
      : files_(files), in_(in), out_(out) {}
  Result<std::string> readFile(const std::string& path) override {
    if (path != "-") return files_.readFile(path);
    std::string text((std::istreambuf_iterator<char>(in_)), std::istreambuf_iterator<char>());
    if (in_.bad()) return Failure{"cannot read standard input"};
    return text;
  }
  Status writeFile(const std::string& path, std::string_view bytes) override {
    if (path != "-") return files_.writeFile(path, bytes);
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out_.flush();
    if (!out_) return Failure{"cannot write to standard output"};
    return {};
  }

 private:
  FileSystem& files_;
  std::istream& in_;
  std::ostream& out_;
};

/// The options that set the settings a refusal names: "--pass-depth" or
/// "--clearance, --depth".
std::string machiningOptionsOf(const MachiningFault& fault) {
  std::string text(settingRow(fault.setting).option);
  if (fault.against != fault.setting) text += ", " + std::string(settingRow(fault.against).option);
  return text;
}

/// The text of an entry file with each line feed that no carriage return comes
/// before made CR LF. Files written on other systems end their lines with a line
/// feed alone, and the entry text's rules would take the last character of each
/// such line for its carriage return and drop it.
std::string withCrLfLineEnds(std::string_view text) {
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) lines += '\r';
    lines += text[i];
  }
  return lines;
}

std::string crlfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) appendCrLfLine(text, line);
  return text;
}

/// A length as the contour list gives it: four decimals, trailing zeros
/// dropped, and the unit.
std::string listedLength(double length, bool millimetres) {
  return generalText(std::round(length * 1e4) / 1e4 + 0.0) + (millimetres ? " mm" : " in");
}

/// The check's list of a part's contours, one line each in cutting order:
/// "Contour 2: closed, inside, 2 segments, 25.1327 mm". A contour the drawing
/// check found a problem with, an open one chosen as a pocket, or a pocket a
/// contour inside it stops, keeps its cut word, marked "(not cut)"; an island
/// of a pocket is marked "(island in contour 2)".
std::vector<std::string> contourListLines(const JobState& job) {
  const JobToolPath path = jobToolPath(job);
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < path.plan.contours.size(); ++k) {
    const PlannedContour& planned = path.plan.contours[k];
    double length = 0;
    for (const SegmentShape& shape : shapesOf(planned.contour)) length += segmentLength(shape);
    const std::size_t segments = planned.contour.segments.size();
    lines.push_back(
        "Contour " + std::to_string(k + 1) + ": " +
        (planned.contour.isClosed() ? "closed, " : "open, ") +
        std::string(contourCutWord(planned.cut)) +
        (planned.hasProblem || planned.isOpenPocket() || planned.isRefusedPocket() ? " (not cut)"
                                                                                   : "") +
        (planned.islandOf ? " (island in contour " + std::to_string(*planned.islandOf + 1) + ")"
                          : "") +
        ", " + std::to_string(segments) + (segments == 1 ? " segment, " : " segments, ") +
        listedLength(length, job.isMetric()));
  }
  return lines;
}

/// Keeps the chosen cuts in the job, every number read against the contours as
/// the job holds them before any choice is kept; a refusal says which choice
/// and why.
Status chooseContourCuts(const std::vector<ContourCutChoice>& choices, JobState& job) {
  if (choices.empty()) return {};
  if (!job.hasContours()) {
    return Failure{"--cut: the job is a path of typed corners, which has no contours to cut"};
  }
  const PartPlan plan = jobToolPath(job).plan;
  const std::size_t count = plan.contours.size();
  std::vector<std::pair<std::size_t, ContourCut>> kept;
  for (const ContourCutChoice& choice : choices) {
    if (choice.contour < 1 || static_cast<std::size_t>(choice.contour) > count) {
      return Failure{"--cut " + std::to_string(choice.contour) + "=" +
                     std::string(contourCutWord(choice.cut)) + ": the job has " +
                     std::to_string(count) + (count == 1 ? " contour" : " contours") +
                     ", numbered from 1 as --check lists them"};
    }
    const PlannedContour& chosen = plan.contours[static_cast<std::size_t>(choice.contour - 1)];
    if (choice.cut == ContourCut::Pocket && !chosen.contour.isClosed()) {
      return Failure{"--cut " + std::to_string(choice.contour) + "=pocket: contour " +
                     std::to_string(choice.contour) +
                     " is open, and only a closed contour holds a pocket"};
    }
    kept.emplace_back(chosen.source, choice.cut);
  }
  if (job.contourCuts.size() < job.contours.size()) job.contourCuts.resize(job.contours.size());
  for (const auto& [source, cut] : kept) job.contourCuts[source] = cut;
  return {};
}

/// Everything a batch run does after its input is read into the session's job.
int runOnSession(const BatchOptions& options, JobState& job, JobSession& session, FileSystem& files,
                 RasterSurface& plot, const std::string& openNotice,
                 const std::vector<std::string>& openReport, std::ostream& out, std::ostream& err,
                 const PlotEncoder& plotEncoder, const SvgEncoder& svgEncoder);

}  // namespace

Result<ContourCutChoice> parseContourCutChoice(std::string_view text) {
  const std::string form =
      " must be a contour number, \"=\" and one of outside, inside, on, "
      "left, right, pocket and off, e.g. 2=inside";
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return Failure{quotedText(text) + form};
  const std::string_view number = text.substr(0, equals);
  const std::string_view word = text.substr(equals + 1);
  ContourCutChoice choice;
  const bool digits = !number.empty() && std::all_of(number.begin(), number.end(), isAsciiDigit);
  const auto [end, fault] =
      std::from_chars(number.data(), number.data() + number.size(), choice.contour);
  if (!digits || fault != std::errc{} || end != number.data() + number.size() ||
      choice.contour < 1) {
    return Failure{quotedText(text) + ": the contour number must be a whole number from 1"};
  }
  if (const std::optional<ContourCut> cut = contourCutNamed(word)) {
    choice.cut = *cut;
    return choice;
  }
  return Failure{quotedText(text) +
                 ": the cut must be one of outside, inside, on, left, right, pocket and off"};
}

int runBatch(const BatchOptions& options, std::istream& in, std::ostream& out, std::ostream& err,
             FileSystem& diskFiles, const PlotEncoder& plotEncoder, const SvgEncoder& svgEncoder) {
  StandardStreamFiles files(diskFiles, in, out);
  RasterSurface plot;
  JobState job;
  applyStartUpDefaults(job);
  // The window's commands without its dialogs: each output names its own path.
  JobSession session(job, files, plot);
  session.load();
  session.setController(options.controller);

  // What the opened points file held that was not read, for the check.
  std::string openNotice;
  /// The report of the drawing's import, for the check.
  std::vector<std::string> openReport;
  if (options.pointsFile) {
    if (Status opened = session.openPointsFile(*options.pointsFile); !opened) {
      err << opened.error() << '\n';
      return 1;
    }
    openNotice = session.importNotice();
  } else if (options.entryFile) {
    Result<std::string> text = files.readFile(*options.entryFile);
    if (!text) {
      err << text.error() << '\n';
      return 1;
    }
    session.setEntryText(withCrLfLineEnds(text.value()));
  } else if (options.dxfFile) {
    DrawingImportOptions reading;
    reading.gap = options.gap;
    reading.layers = options.layers;
    reading.askedMillimetres = options.millimetres;
    if (Status imported = session.importDxfFile(*options.dxfFile, reading); !imported) {
      err << imported.error() << '\n';
      return 1;
    }
    // The report is the check's first word; without the check it goes where
    // notices go.
    std::vector<std::string> report = session.importReport();
    if (options.check) {
      openReport = std::move(report);
    } else {
      for (const std::string& line : report) err << line << '\n';
    }
  }
  return runOnSession(options, job, session, files, plot, openNotice, openReport, out, err,
                      plotEncoder, svgEncoder);
}

int runBatchOnJob(const BatchOptions& options, const JobState& given, std::istream& in,
                  std::ostream& out, std::ostream& err, FileSystem& diskFiles,
                  const PlotEncoder& plotEncoder, const SvgEncoder& svgEncoder) {
  StandardStreamFiles files(diskFiles, in, out);
  RasterSurface plot;
  JobState job = given;
  JobSession session(job, files, plot);
  session.load();
  session.setController(options.controller);
  return runOnSession(options, job, session, files, plot, "", {}, out, err, plotEncoder,
                      svgEncoder);
}

namespace {

int runOnSession(const BatchOptions& options, JobState& job, JobSession& session, FileSystem& files,
                 RasterSurface& plot, const std::string& openNotice,
                 const std::vector<std::string>& openReport, std::ostream& out, std::ostream& err,
                 const PlotEncoder& plotEncoder, const SvgEncoder& svgEncoder) {
  // The cuts are chosen by the contours' numbers as the job was opened, before
  // a setting can change anything.
  if (Status chosen = chooseContourCuts(options.contourCuts, job); !chosen) {
    err << chosen.error() << '\n';
    return kBatchSettingsRefused;
  }

  // The settings go in as the tool dialog takes them: the unit switch first, then
  // the boxes, with the radius as half the diameter.
  if (options.millimetres) switchUnits(job, *options.millimetres);
  if (options.diameter) setToolDiameter(job, *options.diameter);
  if (options.feed) job.feedRate = *options.feed;
  if (options.speed) job.spindleSpeed = *options.speed;
  if (options.offsetLeft) job.offsetSide = *options.offsetLeft ? kOffsetLeft : kOffsetRight;
  MachiningSettings machining = job.machining;
  for (const MachiningSetting setting : options.machiningGiven) {
    copySetting(settingRow(setting), options.machining, machining);
  }
  // The machining settings, whether from the points file or the options, are
  // checked as a set before anything is written, so a refused set leaves no
  // output behind.
  if (const std::optional<MachiningFault> fault = checkMachiningSettings(machining)) {
    err << fault->text << " (" << machiningOptionsOf(*fault) << ")\n";
    return kBatchSettingsRefused;
  }
  job.machining = machining;

  // Each output is made as the window's command for it makes it.
  for (const BatchOptions::Output& output : options.outputs) {
    Status written;
    switch (output.kind) {
      case BatchOutput::Gcode:
        session.rebuildProgram();
        written = session.saveCncFile(output.path);
        break;
      case BatchOutput::Compact5:
        session.recalculate();
        written = session.saveCompact5File(output.path);
        break;
      case BatchOutput::SavePoints:
        session.recalculate();
        written = session.savePointsFile(output.path);
        break;
      case BatchOutput::Table:
        session.rebuildTable();
        written = files.writeFile(output.path, crlfLines(session.tableLines()));
        break;
      case BatchOutput::Printout:
        session.rebuildTable();
        written =
            files.writeFile(output.path, crlfLines(pointPrintoutLines(job, session.tableLines())));
        break;
      case BatchOutput::Json:
        session.recalculate();
        // A part imported from a drawing carries the import's report.
        written = files.writeFile(output.path,
                                  jobJson(job, session.controller(), session.importReport()));
        break;
      case BatchOutput::Plot:
        session.zoomReset();
        if (!plotEncoder) {
          written = Failure{"this program cannot write pictures"};
        } else if (Result<std::string> png = plotEncoder(plot)) {
          written = files.writeFile(output.path, png.value());
        } else {
          written = png.failure();
        }
        break;
      case BatchOutput::Dxf:
        session.recalculate();
        written = session.exportDxfFile(output.path);
        break;
      case BatchOutput::Svg:
        session.recalculate();
        written = session.exportSvgFile(output.path, svgEncoder);
        break;
    }
    if (!written) {
      err << written.error() << '\n';
      return 1;
    }
  }

  if (options.check) {
    session.recalculate();
    bool problem = false;
    // What the input was read as comes first: the lines of the points file not
    // read, then the notices about the entry text. They leave the exit status
    // alone, since the job is read exactly as the window reads it.
    if (!openNotice.empty()) out << openNotice << '\n';
    for (const std::string& line : openReport) out << line << '\n';
    for (const std::string& notice : session.lastParse().notices) out << notice << '\n';
    // A part of contours is listed as the check numbers them, before what the
    // check found in it.
    if (job.hasContours()) {
      for (const std::string& line : contourListLines(job)) out << line << '\n';
    }
    for (const JobFinding& finding : session.findings()) {
      out << finding.text << '\n';
      problem = problem || finding.kind == FindingKind::Problem;
    }
    out.flush();
    if (problem) return kBatchProblemFound;
  }
  return 0;
}

}  // namespace

}  // namespace vantrel
