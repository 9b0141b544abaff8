#include "commands/main_window_logic.h"

#include "geometry/cutter_offset.h"
#include "input/points_file.h"
#include "output/cnc_program.h"
#include "output/compact5_file.h"
#include "output/offset_table.h"
#include "view/view_window.h"

namespace vantrel {
namespace {

// The save dialogs carry a three-letter preset each; they serve as the default
// file suffix of a name typed without one: "scb" for points files and CNC
// programs (the dialog both share), "lnc" for Compact5 files.
constexpr std::string_view kPointsAndProgramSuffix = "scb";
constexpr std::string_view kCompact5Suffix = "lnc";

}  // namespace

ViewLayout viewLayout(View view) {
  switch (view) {
    case View::EditPoints:
      return {true, false, false, false, false, 0x808080};
    case View::Path:
      return {false, true, false, false, true, 0x008000};
    case View::PointFile:
      return {false, false, true, false, false, 0x004080};
    case View::CncProgram:
      return {false, false, false, true, false, 0x814080};
  }
  return {true, false, false, false, false, 0x808080};
}

MainWindowLogic::MainWindowLogic(JobState& job, DesktopServices services, DrawingSurface& plot)
    : job_(job), services_(services), plot_(plot) {}

void MainWindowLogic::load() {
  job_.zoomFactor = 1;
  setZoomCaption();
  view_ = View::EditPoints;
}

void MainWindowLogic::setZoomCaption() { zoomCaption_ = vantrel::zoomCaption(job_); }

void MainWindowLogic::recalculated(const ParseReport& report) {
  lastParse_ = report;
  // The check only reads the job: every view, file and printout stays as it is.
  findings_ = checkOvercut(job_, notes_);
}

void MainWindowLogic::recalculate() { recalculated(vantrel::recalculate(entryText_, job_, &notes_)); }

void MainWindowLogic::parseEntry() { lastParse_ = fetchum(entryText_, job_); }

void MainWindowLogic::showView(View view) { view_ = view; }

void MainWindowLogic::showEditPoints() { showView(View::EditPoints); }

void MainWindowLogic::showPath() {
  showView(View::Path);
  zoomReset();
}

void MainWindowLogic::showPointFile() {
  recalculate();
  showView(View::PointFile);
  tableLines_ = offsetTableLines(job_);
}

void MainWindowLogic::showCncProgram() {
  recalculate();
  showView(View::CncProgram);
  programText_ = cncProgram(job_);
}

void MainWindowLogic::zoomIn() {
  recalculated(vantrel::zoomIn(job_, entryText_, plot_, &notes_));
  setZoomCaption();
}

void MainWindowLogic::zoomOut() {
  recalculated(vantrel::zoomOut(job_, entryText_, plot_, &notes_));
  setZoomCaption();
}

void MainWindowLogic::zoomReset() {
  recalculated(vantrel::zoomReset(job_, entryText_, plot_, &notes_));
  setZoomCaption();
}

void MainWindowLogic::plotMouseDown(PlotButton button, float x, float y) {
  // Only the left and right buttons run a zoom command, and with it the caption.
  if (auto report =
          vantrel::plotMouseDown(job_, entryText_, plot_, button, x, y, &notes_)) {
    recalculated(*report);
    setZoomCaption();
  }
}

void MainWindowLogic::plotFocusGained() {
  recalculated(vantrel::plotFocusGained(job_, entryText_, plot_, &notes_));
}

void MainWindowLogic::savePointsFile() {
  recalculate();
  sharedSaveFolder_ = services_.programFolder.path();
  auto path = services_.chooser.chooseSave(sharedSaveFolder_, kPointsAndProgramSuffix);
  if (!path) return;
  Status saved = services_.files.writeFile(*path, pointsFileText(job_));
  if (!saved) services_.messages.show(saved.error());
}

void MainWindowLogic::openPointsFile() {
  auto path = services_.chooser.chooseOpen(services_.programFolder.path());
  if (!path) return;
  openPointsFile(*path);
}

void MainWindowLogic::openPointsFile(const std::string& path) {
  Result<std::string> bytes = services_.files.readFile(path);
  if (!bytes) {
    services_.messages.show(bytes.error());
    return;
  }
  // The whole file is read and checked before the job changes, so a damaged
  // file leaves the operator's job, entry text and view as they were.
  Result<PointsFileContent> content = readPointsFile(bytes.value());
  if (!content) {
    services_.messages.show("cannot open \"" + path + "\": " + content.error());
    return;
  }
  applyPointsFile(content.value(), job_);
  entryText_ = entryTextFor(content.value());
  showPath();
}

void MainWindowLogic::saveCncFile() {
  recalculate();
  programText_ = cncProgram(job_);
  auto path = services_.chooser.chooseSave(sharedSaveFolder_, kPointsAndProgramSuffix);
  if (!path) return;
  Status saved = services_.files.writeFile(*path, cncFileBytes(programText_));
  if (!saved) services_.messages.show(saved.error());
}

void MainWindowLogic::saveCompact5File() {
  recalculate();
  // This dialog's initial folder is never set: the platform chooses.
  auto path = services_.chooser.chooseSave("", kCompact5Suffix);
  if (!path) return;
  Status saved = services_.files.writeFile(*path, compact5File(job_));
  if (!saved) services_.messages.show(saved.error());
}

void MainWindowLogic::printPointFile() {
  recalculate();
  tableLines_ = offsetTableLines(job_);
  Status printed = printPointPrintout(job_, tableLines_, services_.printer);
  if (!printed && !printed.error().empty()) services_.messages.show(printed.error());
}

void MainWindowLogic::printCncProgram() {
  recalculate();
  programText_ = cncProgram(job_);
  Status printed = vantrel::printCncProgram(programText_, services_.printer);
  if (!printed && !printed.error().empty()) services_.messages.show(printed.error());
}

std::string MainWindowLogic::notice() const {
  std::string text;
  if (lastParse_.linesLeftOut > 0) {
    text = "Only the first 200 points are used: " + std::to_string(lastParse_.linesLeftOut) +
           (lastParse_.linesLeftOut == 1 ? " more point line was" : " more point lines were") +
           " left out.";
  }
  if (std::string overcut = overcutSummary(findings_); !overcut.empty()) {
    if (!text.empty()) text += "   ";
    text += overcut;
  }
  return text;
}

}  // namespace vantrel
