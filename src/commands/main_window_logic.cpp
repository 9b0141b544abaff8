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
constexpr std::string_view kSaveDialog2Suffix = "scb";
constexpr std::string_view kSaveDialog1Suffix = "lnc";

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

MainWindowLogic::MainWindowLogic(JobState& job, Platform platform)
    : job_(job), platform_(platform) {}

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

void MainWindowLogic::ca() { recalculated(recalculate(entryText_, job_, &notes_)); }

void MainWindowLogic::command1() { lastParse_ = parseEntryText(entryText_, job_); }

void MainWindowLogic::showView(View view) { view_ = view; }

void MainWindowLogic::ep() { showView(View::EditPoints); }

void MainWindowLogic::pth() {
  showView(View::Path);
  ix();
}

void MainWindowLogic::pf() {
  ca();
  showView(View::PointFile);
  tableLines_ = makelist(job_);
}

void MainWindowLogic::cn() {
  ca();
  showView(View::CncProgram);
  programText_ = cnc(job_);
}

void MainWindowLogic::zn() {
  recalculated(zoomIn(job_, entryText_, platform_.plot, &notes_));
  setZoomCaption();
}

void MainWindowLogic::zo() {
  recalculated(zoomOut(job_, entryText_, platform_.plot, &notes_));
  setZoomCaption();
}

void MainWindowLogic::ix() {
  recalculated(zoomReset(job_, entryText_, platform_.plot, &notes_));
  setZoomCaption();
}

void MainWindowLogic::plotMouseDown(MouseButton button, float x, float y) {
  // Only the left and right buttons run a zoom command, and with it the caption.
  if (auto report =
          vantrel::plotMouseDown(job_, entryText_, platform_.plot, button, x, y, &notes_)) {
    recalculated(*report);
    setZoomCaption();
  }
}

void MainWindowLogic::plotFocusGained() {
  recalculated(vantrel::plotFocusGained(job_, entryText_, platform_.plot, &notes_));
}

void MainWindowLogic::spf() {
  ca();
  saveDialog2Folder_ = platform_.programFolder.path();
  auto path = platform_.chooser.chooseSave(saveDialog2Folder_, kSaveDialog2Suffix);
  if (!path) return;
  Status saved = platform_.files.writeFile(*path, pointsFileText(job_));
  if (!saved) platform_.messages.show(saved.error());
}

void MainWindowLogic::opf() {
  auto path = platform_.chooser.chooseOpen(platform_.programFolder.path());
  if (!path) return;
  openPointsFile(*path);
}

void MainWindowLogic::openPointsFile(const std::string& path) {
  Result<std::string> bytes = platform_.files.readFile(path);
  if (!bytes) {
    platform_.messages.show(bytes.error());
    return;
  }
  // The whole file is read and checked before the job changes, so a damaged
  // file leaves the operator's job, entry text and view as they were.
  Result<PointsFileContent> content = readPointsFile(bytes.value());
  if (!content) {
    platform_.messages.show("cannot open \"" + path + "\": " + content.error());
    return;
  }
  applyPointsFile(content.value(), job_);
  entryText_ = entryTextFor(content.value());
  pth();
}

void MainWindowLogic::scnc() {
  ca();
  programText_ = cnc(job_);
  auto path = platform_.chooser.chooseSave(saveDialog2Folder_, kSaveDialog2Suffix);
  if (!path) return;
  Status saved = platform_.files.writeFile(*path, cncFileBytes(programText_));
  if (!saved) platform_.messages.show(saved.error());
}

void MainWindowLogic::sc5() {
  ca();
  // This dialog's initial folder is never set: the platform chooses.
  auto path = platform_.chooser.chooseSave("", kSaveDialog1Suffix);
  if (!path) return;
  Status saved = platform_.files.writeFile(*path, compact5File(job_));
  if (!saved) platform_.messages.show(saved.error());
}

void MainWindowLogic::ppf() {
  ca();
  tableLines_ = makelist(job_);
  Status printed = printPointPrintout(job_, tableLines_, platform_.printer);
  if (!printed && !printed.error().empty()) platform_.messages.show(printed.error());
}

void MainWindowLogic::pcnc() {
  ca();
  programText_ = cnc(job_);
  Status printed = printCncProgram(programText_, platform_.printer);
  if (!printed && !printed.error().empty()) platform_.messages.show(printed.error());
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
