// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/main_window_logic.h"

#include <algorithm>

#include "input/contour_chaining.h"
#include "input/drawing_import.h"
#include "input/strict_number.h"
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
// These lists read kAllFiles during static initialisation, which runs in order of definition
// within a file, so kAllFiles must stay above them.
const FileFilters kPointsFilters{{"Points files", {"*.scb"}}, kAllFiles};
const FileFilters kProgramFilters{{"CNC programs", {"*.nc", "*.ngc", "*.tap", "*.scb"}}, kAllFiles};
const FileFilters kCompact5Filters{{"Compact5 files", {"*.lnc"}}, kAllFiles};
const FileFilters kDxfFilters{{"DXF drawings", {"*.dxf"}}, kAllFiles};
const FileFilters kSvgFilters{{"SVG pictures", {"*.svg"}}, kAllFiles};

}  // namespace

Result<double> importGapFromText(std::string_view text) {
  // Checked as the command line checks --gap, then taken as the double its
  // digits give: a gap of 0.01 is 0.01, not the float nearest it.
  const Result<float> checked = strictNumber(text);
  if (!checked) return checked.failure();
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  const std::string_view digits = text.substr(first, last - first + 1);
  if (checked.value() < 0) return Failure{std::string(digits) + " is negative"};
  double gap = 0;
  readDecimal(digits, gap);
  return gap;
}

ViewLayout viewLayout(View view) {
  switch (view) {
    case View::EditPoints:
      return {true, false, false, false, false, 0x808080};
    case View::Path:
      return {false, true, false, false, true, 0x008000};
    case View::PointFile:
      // With the byte order 0x00BBGGRR, 0x004080 means blue 0x00, green 0x40 and red 0x80, hence
      // brown.
      return {false, false, true, false, false, 0x004080};
    case View::CncProgram:
      return {false, false, false, true, false, 0x814080};
  }
  // Reached only by a value outside the four enumerators, which gets the Edit Points layout.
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

// The documents folder stands in when the program folder cannot be written. If that path is empty
// too, the program folder is returned after all, so a dialog may start where saving fails.
std::string MainWindowLogic::startFolder() const {
  const ProgramFolder& folder = services_.programFolder;
  if (folder.writable()) return folder.path();
  std::string documents = folder.documentsPath();
  return documents.empty() ? folder.path() : documents;
}

// Erasing first moves a known path to the front instead of listing it twice: with A, B, C stored,
// remembering C gives C, A, B. The trim then drops the oldest entry. Paths match only as identical
// strings.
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
  // Any failed open removes the entry, whatever the reason; declining the question above leaves
  // the list alone.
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
  // A drawing that cannot be read is refused by the import itself, with its
  // reason, as without the question.
  DrawingImportOptions options;
  if (Result<std::string> bytes = services_.files.readFile(*path)) {
    std::optional<DrawingImportOptions> chosen = askHowToImport(bytes.value());
    if (!chosen) return;
    options = std::move(*chosen);
  }
  showFailure(session_.importDxfFile(*path, options));
}

std::optional<DrawingImportOptions> MainWindowLogic::askHowToImport(std::string_view bytes) {
  Result<std::vector<LayerContent>> found = layersWithGeometry(bytes);
  if (!found) return DrawingImportOptions{};
  const std::vector<LayerContent>& layers = found.value();
  // The gap is read in the unit the part is read in: the drawing's when it names
  // one, else the job's. That unit is learnt by reading the part from every
  // layer offered.
  DrawingImportOptions everyLayer;
  everyLayer.jobMillimetres = session_.job().isMetric();
  for (const LayerContent& layer : layers) everyLayer.layers.push_back(layer.name);
  Result<ImportedDrawing> whole = importDrawing(bytes, everyLayer);
  if (!whole) return DrawingImportOptions{};
  const bool millimetres = whole.value().millimetres;

  // A drawing with one layer to cut offers the gap alone.
  std::vector<ImportLayer> offered;
  std::vector<std::string> readAnyway;
  if (layers.size() > 1) {
    for (const LayerContent& layer : layers) {
      offered.push_back({layer.name, layer.frozen || layer.off});
      if (!offered.back().hidden) readAnyway.push_back(layer.name);
    }
  }
  const std::optional<ImportChoice> choice = services_.importChooser.chooseImport(
      offered, millimetres ? kMillimetreGapTolerance : kInchGapTolerance, millimetres);
  // No layer ticked would name none, which reads every visible layer: it is
  // taken as no import.
  if (!choice || (!offered.empty() && choice->layers.empty())) return std::nullopt;
  DrawingImportOptions options;
  options.gap = choice->gap;
  // The layers read without naming any are left unnamed, so that the report
  // tells of the others as it does in an import without the question.
  if (choice->layers != readAnyway) options.layers = choice->layers;
  return options;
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
