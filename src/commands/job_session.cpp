// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/job_session.h"

#include "input/entry_notices.h"
#include "input/file_kind.h"
#include "input/points_file.h"
#include "output/cnc_program.h"
#include "output/compact5_file.h"
#include "output/offset_table.h"
#include "output/program_check.h"

namespace vantrel {
JobSession::JobSession(JobState& job, FileSystem& files, DrawingSurface& plot)
    : job_(job), files_(files), plot_(plot) {}

void JobSession::load() {
  job_.zoomFactor = 1;
  setZoomCaption();
  view_ = View::EditPoints;
}

void JobSession::setZoomCaption() { zoomCaption_ = vantrel::zoomCaption(job_); }

void JobSession::recalculate() {
  last_ = vantrel::recalculate(entryText_, job_);
  // The checks only read the job: every view, file and printout stays as it is.
  findings_ = checkOvercut(job_, last_.notes);
  // The program as a controller would read it: a line it would refuse is a
  // problem of the job as much as a cut into the path. It is the program the job
  // gives, not the box's text, which the operator may have typed into.
  for (ProgramFinding& line : checkProgram(cncProgram(job_))) {
    findings_.push_back(OvercutFinding{line.kind, 0, 0, 0, std::move(line.text)});
  }
  checked_ = true;
  ++changes_.status;
}

void JobSession::parseEntry() {
  last_.parse = parseEntryText(entryText_, job_);
  ++changes_.status;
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
  programText_ = cncProgram(job_);
  ++changes_.program;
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
  draw(job_, plot_);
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

void JobSession::plotMouseDown(PlotButton button, float x, float y) {
  // Any other button changes nothing: no recalculation, no caption.
  if (!zoomsThePlot(button)) return;
  redraw([&](JobState& job, DrawingSurface& plot) {
    vantrel::plotMouseDown(job, plot, button, x, y);
  });
  setZoomCaption();
}

// The caption stays as it is: after a unit switch it shows the zoom factor of
// the last zoom command until the next one.
void JobSession::plotFocusGained() { redraw(vantrel::plotFocusGained); }

Status JobSession::openPointsFile(const std::string& path) {
  Result<std::string> bytes = files_.readFile(path);
  if (!bytes) return bytes.failure();
  // The whole file is read and checked before the job changes, so a damaged
  // file leaves the operator's job, entry text and view as they were.
  Result<PointsFileContent> content = readPointsFile(bytes.value());
  if (!content) {
    // Points files and CNC programs share a suffix, so a program chosen by
    // mistake is named for what it is rather than for its first bad field.
    if (auto kind = misreadFileKind(bytes.value())) {
      return Failure{path + " is " + std::string(*kind) + ", not a points file"};
    }
    return Failure{"cannot open \"" + path + "\": " + content.error()};
  }
  applyPointsFile(content.value(), job_);
  std::string text = entryTextFor(content.value());
  // The same text leaves the entry box as the operator typed it.
  if (text != entryText_) {
    entryText_ = std::move(text);
    ++changes_.entryText;
  }
  showPath();
  return Status::success();
}

Status JobSession::savePointsFile(const std::string& path) {
  return files_.writeFile(path, pointsFileText(job_));
}

Status JobSession::saveCncFile(const std::string& path) {
  return files_.writeFile(path, cncFileBytes(programText_));
}

Status JobSession::saveCompact5File(const std::string& path) {
  Result<std::string> file = compact5File(job_);
  if (!file) return file.failure();
  return files_.writeFile(path, file.value());
}

std::string JobSession::notice() const {
  std::string text;
  const std::size_t leftOut = last_.parse.linesLeftOut;
  if (leftOut > 0) {
    text = "Only the first 200 points are used: " + std::to_string(leftOut) +
           (leftOut == 1 ? " more point line was" : " more point lines were") + " left out.";
  }
  if (const std::string entry = entryNoticeSummary(last_.parse.notices); !entry.empty()) {
    if (!text.empty()) text += "   ";
    text += entry;
  }
  if (!checked_) return text;
  std::string overcut = overcutSummary(findings_);
  if (overcut.empty()) overcut = "No overcut";
  if (!text.empty()) text += "   ";
  text += overcut;
  return text;
}

std::string JobSession::noticeDetails() const {
  std::string details;
  for (const std::string& entryNotice : last_.parse.notices) {
    details += entryNotice;
    details += '\n';
  }
  details += overcutList(findings_);
  // No line end after the last line.
  if (!details.empty() && details.back() == '\n') details.pop_back();
  return details;
}

}  // namespace vantrel
