// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/main_window_logic.h"

#include "output/cnc_program.h"
#include "output/offset_table.h"

namespace vantrel {
namespace {

// The save dialogs carry a three-letter preset each; they serve as the default
// file suffix of a name typed without one: "scb" for points files and CNC
// programs (the dialog both share), "lnc" for Compact5 files.
constexpr std::string_view kPointsAndProgramSuffix = "scb";
constexpr std::string_view kCompact5Suffix = "lnc";
// The exports carry their formats' usual suffixes.
constexpr std::string_view kDxfSuffix = "dxf";
constexpr std::string_view kSvgSuffix = "svg";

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
    : JobSession(job, services.files, plot), services_(services) {}

void MainWindowLogic::showFailure(const Status& status) {
  if (!status) services_.messages.show(status.error());
}

void MainWindowLogic::showPrintFailure(const Status& status) {
  if (!status.error().empty()) showFailure(status);
}

void MainWindowLogic::openPointsFile() {
  auto path = services_.chooser.chooseOpen(services_.programFolder.path());
  if (!path) return;
  openNamedPointsFile(*path);
}

void MainWindowLogic::openNamedPointsFile(const std::string& path) {
  showFailure(JobSession::openPointsFile(path));
}

void MainWindowLogic::importDxfFile() {
  auto path = services_.chooser.chooseOpen(services_.programFolder.path());
  if (!path) return;
  showFailure(JobSession::importDxfFile(*path));
}

void MainWindowLogic::savePointsFile() {
  recalculate();
  sharedSaveFolder_ = services_.programFolder.path();
  auto path = services_.chooser.chooseSave(sharedSaveFolder_, kPointsAndProgramSuffix);
  if (!path) return;
  showFailure(JobSession::savePointsFile(*path));
}

void MainWindowLogic::saveCncFile() {
  rebuildProgram();
  auto path = services_.chooser.chooseSave(sharedSaveFolder_, kPointsAndProgramSuffix);
  if (!path) return;
  showFailure(JobSession::saveCncFile(*path));
}

void MainWindowLogic::saveCompact5File() {
  recalculate();
  // This dialog's initial folder is never set: the platform chooses.
  auto path = services_.chooser.chooseSave("", kCompact5Suffix);
  if (!path) return;
  showFailure(JobSession::saveCompact5File(*path));
}

void MainWindowLogic::exportDxfFile() {
  recalculate();
  auto path = services_.chooser.chooseSave(services_.programFolder.path(), kDxfSuffix);
  if (!path) return;
  showFailure(JobSession::exportDxfFile(*path));
}

void MainWindowLogic::exportSvgFile() {
  recalculate();
  auto path = services_.chooser.chooseSave(services_.programFolder.path(), kSvgSuffix);
  if (!path) return;
  showFailure(JobSession::exportSvgFile(*path, svgEncoder_));
}

void MainWindowLogic::printPointFile() {
  rebuildTable();
  showPrintFailure(printPointPrintout(job(), tableLines(), services_.printer));
}

void MainWindowLogic::printCncProgram() {
  rebuildProgram();
  showPrintFailure(vantrel::printCncProgram(programText(), services_.printer));
}

}  // namespace vantrel
