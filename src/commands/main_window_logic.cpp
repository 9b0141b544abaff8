// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/main_window_logic.h"

#include <algorithm>

#include "output/cnc_program.h"
#include "output/offset_table.h"

namespace vantrel {
namespace {

// The default file suffix of a name typed without one: "scb" for points files,
// "nc" for CNC programs (a suffix of their own, so that a points save does not
// replace a program, nor a program fail to open as a points file), "lnc" for
// Compact5 files.
constexpr std::string_view kPointsSuffix = "scb";
constexpr std::string_view kProgramSuffix = "nc";
constexpr std::string_view kCompact5Suffix = "lnc";
// The exports carry their formats' usual suffixes.
constexpr std::string_view kDxfSuffix = "dxf";
constexpr std::string_view kSvgSuffix = "svg";

// The file types each dialog offers, then every file. CNC programs saved before
// they had a suffix of their own end in ".scb".
const FileFilter kAllFiles{"All files", {"*"}};
const FileFilters kPointsFilters{{"Points files", {"*.scb"}}, kAllFiles};
const FileFilters kProgramFilters{{"CNC programs", {"*.nc", "*.ngc", "*.tap", "*.scb"}}, kAllFiles};
const FileFilters kCompact5Filters{{"Compact5 files", {"*.lnc"}}, kAllFiles};
const FileFilters kDxfFilters{{"DXF drawings", {"*.dxf"}}, kAllFiles};
const FileFilters kSvgFilters{{"SVG pictures", {"*.svg"}}, kAllFiles};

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
    : session_(job, services.files, plot),
      services_(services),
      recent_(services.recentFiles.load()) {
  if (recent_.size() > kRecentFilesKept) recent_.resize(kRecentFilesKept);
  session_.setController(services.machine.controller());
}

void MainWindowLogic::chooseController(ControllerProfile controller) {
  if (controller == session_.controller()) return;
  services_.machine.storeController(controller);
  session_.setController(controller);
}

void MainWindowLogic::showFailure(const Status& status) {
  if (!status) services_.messages.show(status.error());
}

void MainWindowLogic::showPrintout(const Status& status) {
  if (status) {
    session_.reportPrintout(services_.printer.lastPrintout());
  } else if (!status.error().empty()) {
    showFailure(status);
  }
}

std::string MainWindowLogic::startFolder() const {
  const ProgramFolder& folder = services_.programFolder;
  if (folder.writable()) return folder.path();
  std::string documents = folder.documentsPath();
  return documents.empty() ? folder.path() : documents;
}

void MainWindowLogic::rememberRecent(const std::string& path) {
  std::erase(recent_, path);
  recent_.insert(recent_.begin(), path);
  if (recent_.size() > kRecentFilesKept) recent_.resize(kRecentFilesKept);
  services_.recentFiles.store(recent_);
}

void MainWindowLogic::forgetRecent(const std::string& path) {
  if (std::erase(recent_, path) > 0) services_.recentFiles.store(recent_);
}

bool MainWindowLogic::mayDropJob() {
  if (!session_.modified()) return true;
  switch (services_.messages.ask("Save changes to " + session_.documentName() + "?",
                                 Buttons::SaveDiscardCancel)) {
    case Choice::Discard:
      return true;
    case Choice::Save:
      return savePoints();
    default:
      return false;
  }
}

bool MainWindowLogic::openPoints(const std::string& path) {
  const Status opened = session_.openPointsFile(path);
  showFailure(opened);
  if (opened) rememberRecent(path);
  return opened.ok();
}

void MainWindowLogic::openPointsFile() {
  if (!mayDropJob()) return;
  auto path = services_.chooser.chooseOpen(startFolder(), kPointsFilters);
  if (!path) return;
  openPoints(*path);
}

void MainWindowLogic::openNamedPointsFile(const std::string& path) { openPoints(path); }

void MainWindowLogic::openRecentFile(const std::string& path) {
  if (!mayDropJob()) return;
  if (!openPoints(path)) forgetRecent(path);
}

void MainWindowLogic::newJob() {
  if (!mayDropJob()) return;
  session_.startUpJob();
}

void MainWindowLogic::importDxfFile() {
  // The drawing's path replaces the entry text: unsaved work is asked about first.
  if (!mayDropJob()) return;
  auto path = services_.chooser.chooseOpen(startFolder(), kDxfFilters);
  if (!path) return;
  showFailure(session_.importDxfFile(*path));
}

bool MainWindowLogic::savePoints() {
  session_.recalculate();
  sharedSaveFolder_ = startFolder();
  auto path = services_.chooser.chooseSave(sharedSaveFolder_, kPointsSuffix, kPointsFilters);
  if (!path) return false;
  const Status saved = session_.savePointsFile(*path);
  showFailure(saved);
  if (saved) rememberRecent(*path);
  return saved.ok();
}

void MainWindowLogic::savePointsFile() { savePoints(); }

bool MainWindowLogic::mayWriteProgram() {
  const std::vector<JobFinding>& found = session_.findings();
  const bool problem = std::any_of(found.begin(), found.end(), [](const JobFinding& f) {
    return f.kind == FindingKind::Problem;
  });
  if (!problem) return true;
  return services_.messages.ask(findingsSummary(found) + ". Save anyway?", Buttons::YesNo) ==
         Choice::Yes;
}

void MainWindowLogic::saveCncFile() {
  session_.rebuildProgram();
  if (!mayWriteProgram()) return;
  auto path = services_.chooser.chooseSave(sharedSaveFolder_, kProgramSuffix, kProgramFilters);
  if (!path) return;
  showFailure(session_.saveCncFile(*path));
}

void MainWindowLogic::saveCompact5File() {
  session_.recalculate();
  if (!mayWriteProgram()) return;
  // This dialog's initial folder is never set: the platform chooses.
  auto path = services_.chooser.chooseSave("", kCompact5Suffix, kCompact5Filters);
  if (!path) return;
  showFailure(session_.saveCompact5File(*path));
}

void MainWindowLogic::exportDxfFile() {
  session_.recalculate();
  auto path = services_.chooser.chooseSave(startFolder(), kDxfSuffix, kDxfFilters);
  if (!path) return;
  showFailure(session_.exportDxfFile(*path));
}

void MainWindowLogic::exportSvgFile() {
  session_.recalculate();
  auto path = services_.chooser.chooseSave(startFolder(), kSvgSuffix, kSvgFilters);
  if (!path) return;
  showFailure(session_.exportSvgFile(*path, svgEncoder_));
}

void MainWindowLogic::printPointFile() {
  session_.rebuildTable();
  session_.printoutStarts();
  showPrintout(printPointPrintout(session_.job(), session_.tableLines(), services_.printer));
}

void MainWindowLogic::printCncProgram() {
  session_.rebuildProgram();
  session_.printoutStarts();
  showPrintout(vantrel::printCncProgram(session_.programText(), services_.printer));
}

}  // namespace vantrel
