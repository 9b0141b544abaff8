// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/job_session.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "geometry/job_tool_path.h"
#include "geometry/overcut_check.h"
#include "geometry/segment_geometry.h"
#include "input/entry_notices.h"
#include "input/file_kind.h"
#include "input/points_file.h"
#include "job/message_text.h"
#include "job/number_text.h"
#include "job/unit_switch.h"
#include "output/cnc_program.h"
#include "output/compact5_file.h"
#include "output/dxf_export.h"
#include "output/offset_table.h"
#include "output/program_check.h"

namespace vantrel {
namespace {

/// The name of the file at `path`, without its folder.
std::string fileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// "1 point", "14 lines": a count and its noun.
std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

/// What a points file holds, for the file report: "5 points" of a typed path,
/// "6 contours" of a part.
std::string jobSizeText(const JobState& job) {
  if (job.hasContours()) return counted(job.contours.size(), "contour", "contours");
  return counted(static_cast<std::size_t>(std::max<int>(job.pointCount, 0)), "point", "points");
}

/// The lines of a CR LF text as a text box shows them: an unclosed last line
/// counts, an empty one after the last CR LF does not.
std::size_t lineCount(std::string_view text) {
  std::size_t lines = 0;
  for (std::size_t at = 0; at < text.size(); ++lines) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  if (!text.empty() && text.back() != '\n') ++lines;
  return lines;
}

}  // namespace

JobSession::JobSession(JobState& job, FileSystem& files, DrawingSurface& plot)
    : job_(job), files_(files), plot_(plot), settingsText_(pointsFileSettingsText(job)) {
  viewState_.metric = job.isMetric();
}

void JobSession::setEntryText(std::string text) {
  if (replaceEntryText(text)) markModified();
}

bool JobSession::replaceEntryText(std::string& text) {
  if (text == entryText_) return false;
  // Text of the operator's own is no longer the imported drawing.
  importNotice_.clear();
  entryText_ = std::move(text);
  return true;
}

void JobSession::entryTyped(std::string text) {
  markModified();
  const bool imported = !importNotice_.empty();
  replaceEntryText(text);
  // Read into a job of its own: only what the parse says about the text is kept.
  JobState scratch;
  ParseReport typed = parseEntryText(entryText_, scratch);
  ParseReport& shown = last_.parse;
  const bool changed = typed.notices != shown.notices || typed.linesLeftOut != shown.linesLeftOut ||
                       imported != !importNotice_.empty();
  if (!changed) return;
  shown.notices = std::move(typed.notices);
  shown.linesLeftOut = typed.linesLeftOut;
  ++changes_.status;
}

void JobSession::load() {
  viewState_.zoomFactor = 1;
  setZoomCaption();
  view_ = View::EditPoints;
  settingsText_ = pointsFileSettingsText(job_);
  selectedSource_.reset();
  listContours();
}

void JobSession::startUpJob() {
  job_ = JobState{};
  applyStartUpDefaults(job_);
  viewState_ = ViewState{};
  viewState_.metric = job_.isMetric();
  entryText_.clear();
  ++changes_.entryText;
  tableLines_.clear();
  ++changes_.table;
  programText_ = "Text3";
  ++changes_.program;
  last_ = Recalculation{};
  findings_.clear();
  checked_ = false;
  fileReport_.clear();
  ++changes_.status;
  ++changes_.settings;
  load();
  pointsFilePath_.clear();
  modified_ = false;
}

void JobSession::matchesPointsFile(const std::string& path) {
  pointsFilePath_ = path;
  modified_ = false;
  settingsText_ = pointsFileSettingsText(job_);
}

void JobSession::reportFile(std::string text) {
  fileReport_ = std::move(text);
  reportedNotice_ = notice();
  reportedEdits_ = edits_;
  ++changes_.status;
}

void JobSession::reportPrintout(const Printout& printout) {
  std::string text =
      "Printed " + counted(static_cast<std::size_t>(std::max(printout.pages, 0)), "page", "pages");
  if (!printout.pdfFile.empty()) text += " to PDF file " + fileName(printout.pdfFile);
  reportFile(std::move(text));
}

void JobSession::dropFileReport() {
  if (fileReport_.empty()) return;
  fileReport_.clear();
  ++changes_.status;
}

void JobSession::ageFileReport() {
  if (edits_ != reportedEdits_ || notice() != reportedNotice_) fileReport_.clear();
}

std::string JobSession::documentName() const {
  return pointsFilePath_.empty() ? "Untitled" : fileName(pointsFilePath_);
}

std::string JobSession::windowTitle() const {
  return documentName() + (modified_ ? "*" : "") + " - Vantrel";
}

void JobSession::setZoomCaption() { zoomCaption_ = vantrel::zoomCaption(viewState_); }

void JobSession::recalculate() {
  fitNotice_.clear();
  // A unit switch reaches the job before some recalculation, as a setting does:
  // the Path view starts over at 1X in the new unit system.
  followUnits(viewState_, job_.isMetric());
  last_ = vantrel::recalculate(entryText_, job_);
  // The checks only read the job: every view, file and printout stays as it is.
  findings_ = asJobFindings(checkOvercut(job_, last_.notes));
  // The program as a controller would read it: a line it would refuse is a
  // problem of the job as much as a cut into the path. It is the program the job
  // gives, not the box's text, which the operator may have typed into.
  for (ProgramFinding& line : checkProgram(program())) {
    findings_.push_back(JobFinding{line.kind, std::move(line.text)});
  }
  // Rapid moves just over the work are worth knowing in every profile.
  if (std::optional<ProgramFinding> note = lowClearanceNote(job_)) {
    findings_.push_back(JobFinding{note->kind, std::move(note->text)});
  }
  checked_ = true;
  ++changes_.status;
  // A tool dialog commit, a unit switch or an option click all reach the job
  // before some recalculation: the settings are compared here, whichever it was.
  if (std::string settings = pointsFileSettingsText(job_); settings != settingsText_) {
    settingsText_ = std::move(settings);
    markModified();
  }
  listContours();
  ageFileReport();
}

void JobSession::settingsChanged() {
  switch (view_) {
    case View::Path:
      redraw(vantrel::redrawInPlace);
      setZoomCaption();
      return;
    case View::PointFile:
      rebuildTable();
      return;
    case View::CncProgram: {
      recalculate();
      // The same program keeps the box as it is, scrolled where the operator left it.
      std::string text = program();
      if (text != programText_) {
        programText_ = std::move(text);
        ++changes_.program;
      }
      return;
    }
    case View::EditPoints:
      recalculate();
      return;
  }
}

void JobSession::parseEntry() {
  last_.parse = parseEntryText(entryText_, job_);
  ++changes_.status;
  ageFileReport();
}

void JobSession::rebuildTable() {
  recalculate();
  std::vector<std::string> lines = offsetTableLines(job_);
  // An unchanged table keeps the list's scroll position and selection.
  if (lines == tableLines_) return;
  tableLines_ = std::move(lines);
  ++changes_.table;
}

void JobSession::rebuildProgram() {
  recalculate();
  // Written afresh even when the text is the same: it replaces whatever the
  // operator typed into the program box.
  programText_ = program();
  ++changes_.program;
}

std::string JobSession::program() const { return cncProgram(job_, controller_, documentName()); }

void JobSession::setController(ControllerProfile controller) {
  if (controller == controller_) return;
  controller_ = controller;
  // Before the first recalculation nothing shown was written for a controller.
  if (checked_) settingsChanged();
}

void JobSession::showEditPoints() { showView(View::EditPoints); }

void JobSession::showPath() {
  showView(View::Path);
  zoomReset();
}

void JobSession::showPointFile() {
  rebuildTable();
  showView(View::PointFile);
}

void JobSession::showCncProgram() {
  rebuildProgram();
  showView(View::CncProgram);
}

template <class Draw>
void JobSession::redraw(Draw draw) {
  recalculate();
  draw(job_, viewState_, plot_);
  ++changes_.plot;
}

void JobSession::zoomIn() {
  redraw(vantrel::zoomIn);
  setZoomCaption();
}

void JobSession::zoomOut() {
  redraw(vantrel::zoomOut);
  setZoomCaption();
}

void JobSession::zoomReset() {
  redraw(vantrel::zoomReset);
  setZoomCaption();
}

void JobSession::zoomFit() {
  showView(View::Path);
  bool wholeJob = true;
  redraw([&wholeJob](const JobState& job, ViewState& view, DrawingSurface& plot) {
    wholeJob = vantrel::zoomFit(job, view, plot);
  });
  setZoomCaption();
  if (!wholeJob) {
    fitNotice_ = "The job is larger than the 1X window: only its middle is shown.";
    ++changes_.status;
  }
}

void JobSession::plotMouseDown(PlotButton button, float x, float y) {
  // Any other button changes nothing: no recalculation, no caption.
  if (!zoomsThePlot(button)) return;
  redraw([&](const JobState& job, ViewState& view, DrawingSurface& plot) {
    vantrel::plotMouseDown(job, view, plot, button, x, y);
  });
  setZoomCaption();
}

// The caption stays as it is: after a unit switch it shows the zoom factor of
// the last zoom command until the next one.
void JobSession::plotFocusGained() { redraw(vantrel::plotFocusGained); }

Status JobSession::openPointsFile(const std::string& path) {
  dropFileReport();
  Result<std::string> bytes = files_.readFile(path);
  if (!bytes) return bytes.failure();
  // The whole file is read and checked before the job changes, so a damaged
  // file leaves the operator's job, entry text and view as they were.
  Result<PointsFileContent> content = readPointsFile(bytes.value());
  if (!content) {
    // Points files and CNC programs share a suffix, so a program chosen by
    // mistake is named for what it is rather than for its first bad field.
    if (auto kind = misreadFileKind(bytes.value())) {
      return Failure{cannotOpenText(path, "it is " + std::string(*kind) + ", not a points file")};
    }
    return Failure{cannotOpenText(path, content.error())};
  }
  applyPointsFile(content.value(), job_);
  ++changes_.settings;
  selectedSource_.reset();
  // Lines of the file that were passed over are named as an import's leftovers are.
  importNotice_ = linesNotReadNotice(content.value());
  std::string text = entryTextFor(content.value());
  // The same text leaves the entry box as the operator typed it.
  if (text != entryText_) {
    entryText_ = std::move(text);
    ++changes_.entryText;
  }
  showPath();
  matchesPointsFile(path);
  reportFile("Opened " + fileName(path) + ": " + jobSizeText(job_));
  return Status::success();
}

Status JobSession::savePointsFile(const std::string& path) {
  dropFileReport();
  Status saved = files_.writeFile(path, pointsFileText(job_));
  if (!saved) return saved;
  matchesPointsFile(path);
  reportFile("Saved " + fileName(path) + ": " + jobSizeText(job_));
  return saved;
}

Status JobSession::saveCncFile(const std::string& path) {
  dropFileReport();
  Status saved = files_.writeFile(path, cncFileBytes(programText_));
  if (!saved) return saved;
  reportFile("Saved " + fileName(path) + ": " + counted(lineCount(programText_), "line", "lines"));
  return saved;
}

Status JobSession::saveCompact5File(const std::string& path) {
  dropFileReport();
  Result<std::string> file = compact5File(job_);
  if (!file) return file.failure();
  Status saved = files_.writeFile(path, file.value());
  if (!saved) return saved;
  reportFile("Saved " + fileName(path) + ": " + counted(lineCount(file.value()), "line", "lines"));
  return saved;
}

Status JobSession::importDxfFile(const std::string& path, DrawingImportOptions options) {
  Result<std::string> bytes = files_.readFile(path);
  if (!bytes) return bytes.failure();
  // The whole drawing is read before the job changes.
  options.jobMillimetres = job_.isMetric();
  Result<ImportedDrawing> drawing = importDrawing(bytes.value(), options);
  if (!drawing) return Failure{cannotOpenText(path, drawing.error())};
  // The part's unit is switched to as the tool dialog's unit options switch it.
  switchUnits(job_, drawing.value().millimetres);
  ++changes_.settings;
  job_.contours = std::move(drawing.value().contours);
  job_.contourCuts.clear();
  job_.pointCount = 0;
  if (!entryText_.empty()) {
    entryText_.clear();
    ++changes_.entryText;
  }
  markModified();
  importReport_ = std::move(drawing.value().report);
  importNotice_ = importReport_.lines(0).front();
  importReportNotice_ = importNotice_;
  zoomFit();
  return Status::success();
}

std::vector<std::string> JobSession::importReportLines(std::size_t mostPlaces) const {
  if (importNotice_.empty() || importNotice_ != importReportNotice_) return {};
  return importReport_.lines(mostPlaces);
}

std::vector<std::string> JobSession::importReport() const {
  return importReportLines(std::numeric_limits<std::size_t>::max());
}

Status JobSession::exportDxfFile(const std::string& path) {
  dropFileReport();
  Result<std::string> file = dxfDrawing(job_);
  if (!file) return file.failure();
  Status written = files_.writeFile(path, file.value());
  if (written) reportFile("Exported " + fileName(path));
  return written;
}

Status JobSession::exportSvgFile(const std::string& path, const SvgEncoder& encoder) {
  dropFileReport();
  if (!encoder) return Failure{"This program cannot write SVG pictures."};
  Result<std::string> file = encoder(job_);
  if (!file) return file.failure();
  Status written = files_.writeFile(path, file.value());
  if (written) reportFile("Exported " + fileName(path));
  return written;
}

std::string noticeSummary(const NoticeParts& parts) {
  std::string text{parts.fitNotice};
  auto add = [&text](std::string_view part) {
    if (part.empty()) return;
    if (!text.empty()) text += "   ";
    text += part;
  };
  add(parts.importNotice);
  const std::size_t leftOut = parts.linesLeftOut;
  if (leftOut > 0) {
    add("Only the first 200 points are used: " + std::to_string(leftOut) +
        (leftOut == 1 ? " more point line was" : " more point lines were") + " left out.");
  }
  if (parts.entryNotices != nullptr) add(entryNoticeSummary(*parts.entryNotices));
  if (parts.findings == nullptr) return text;
  const std::string findings = findingsSummary(*parts.findings);
  add(findings.empty() ? "No overcut" : findings);
  return text;
}

std::string JobSession::notice() const {
  return noticeSummary({.fitNotice = fitNotice_,
                        .importNotice = importNotice_,
                        .linesLeftOut = last_.parse.linesLeftOut,
                        .entryNotices = &last_.parse.notices,
                        .findings = checked_ ? &findings_ : nullptr});
}

std::string JobSession::noticeDetails() const {
  std::string details;
  // The import's report but its first line, which the status line shows; a
  // drawing's thousands of gaps are not all listed there.
  constexpr std::size_t kMostPlacesShown = 20;
  const std::vector<std::string> report = importReportLines(kMostPlacesShown);
  for (std::size_t i = 1; i < report.size(); ++i) {
    details += report[i];
    details += '\n';
  }
  for (const std::string& entryNotice : last_.parse.notices) {
    details += entryNotice;
    details += '\n';
  }
  details += findingsList(findings_);
  // No line end after the last line.
  if (!details.empty() && details.back() == '\n') details.pop_back();
  return details;
}

namespace {

/// The list's row for the contour planned `k`-th in cutting order.
ContourRow contourRow(const PlannedContour& planned, std::size_t k, bool millimetres) {
  ContourRow row;
  row.number = static_cast<int>(k + 1);
  row.source = planned.source;
  row.cut = planned.cut;
  row.numberText = generalText(row.number);
  row.shapeText = planned.contour.isClosed() ? "closed" : "open";
  row.segmentsText = std::to_string(planned.contour.segments.size());
  double length = 0;
  for (const SegmentShape& shape : shapesOf(planned.contour)) length += segmentLength(shape);
  // Four decimals, as the check words its lengths and the program its places.
  row.lengthText = generalText(std::round(length * 1e4) / 1e4) + (millimetres ? " mm" : " in");
  row.cutText = std::string(contourCutWord(planned.cut));
  if (planned.hasProblem) {
    row.cutText += " (drawing problem)";
  } else if (planned.islandOf) {
    // An island stands in its pocket, cut round by the pocket's rings.
    row.cutText += " (island in " + generalText(static_cast<int>(*planned.islandOf + 1)) + ")";
  } else if (planned.isOpenPocket()) {
    row.cutText += " (open: not cut)";
  } else if (planned.isRefusedPocket()) {
    // The check says which contour stops the pocket, or where its offsets fail.
    row.cutText +=
        planned.pocketStoppedBy
            ? " (stopped by " + generalText(static_cast<int>(*planned.pocketStoppedBy + 1)) + ")"
            : std::string(" (wall not worked out)");
  } else if (planned.isCut() && planned.toolPaths.empty()) {
    row.cutText += " (tool does not fit)";
  } else if (planned.isCut() && !planned.uncut.empty()) {
    row.cutText += " (partly uncut)";
  }
  return row;
}

}  // namespace

void JobSession::listContours() {
  std::vector<ContourRow> rows;
  if (job_.hasContours()) {
    const JobToolPath path = jobToolPath(job_);
    rows.reserve(path.plan.contours.size());
    for (std::size_t k = 0; k < path.plan.contours.size(); ++k) {
      rows.push_back(contourRow(path.plan.contours[k], k, job_.isMetric()));
    }
  }
  int picked = 0;
  if (selectedSource_) {
    for (const ContourRow& row : rows) {
      if (row.source == *selectedSource_) picked = row.number;
    }
    if (picked == 0) selectedSource_.reset();
  }
  viewState_.highlightedContour = picked;
  // The same rows keep the list as it is, scrolled where the operator left it.
  if (rows == contourRows_) return;
  contourRows_ = std::move(rows);
  ++changes_.contourList;
}

void JobSession::selectContour(int number) {
  if (number >= 1 && static_cast<std::size_t>(number) <= contourRows_.size()) {
    selectedSource_ = contourRows_[static_cast<std::size_t>(number - 1)].source;
    viewState_.highlightedContour = number;
  } else {
    selectedSource_.reset();
    viewState_.highlightedContour = 0;
  }
}

void JobSession::setContourCut(int number, ContourCut cut) {
  if (number < 1 || static_cast<std::size_t>(number) > contourRows_.size()) return;
  const ContourRow& row = contourRows_[static_cast<std::size_t>(number - 1)];
  if (row.cut == cut || row.source >= job_.contours.size()) return;
  if (job_.contourCuts.size() < job_.contours.size()) job_.contourCuts.resize(job_.contours.size());
  job_.contourCuts[row.source] = cut;
  selectedSource_ = row.source;
  markModified();
  // Another cut may change the cutting order, and with it every number the
  // list, the check and the program give the contours.
  settingsChanged();
}

}  // namespace vantrel
