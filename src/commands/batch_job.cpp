#include "commands/batch_job.h"

#include <iostream>
#include <iterator>
#include <sstream>

#include "output/job_json.h"
#include "commands/main_window_logic.h"
#include "commands/tool_dialog_logic.h"
#include "geometry/cutter_offset.h"
#include "geometry/overcut_check.h"
#include "job/job_state.h"
#include "output/offset_table.h"
#include "view/raster_surface.h"

namespace vantrel {
namespace {

// The batch run answers the window's file dialogs itself: each command is given
// the path of the output it writes.
class PresetChooser : public FileChooser {
 public:
  void preset(std::string path) { path_ = std::move(path); }
  std::optional<std::string> chooseOpen(std::string_view) override { return take(); }
  std::optional<std::string> chooseSave(std::string_view, std::string_view) override {
    return take();
  }

 private:
  std::optional<std::string> take() {
    auto path = std::move(path_);
    path_.reset();
    return path;
  }
  std::optional<std::string> path_;
};

class CollectingMessageBox : public MessageBox {
 public:
  void show(std::string_view text) override {
    if (first.empty()) first = text;
  }
  std::string first;
};

// No command of a batch run prints.
class NoPrinter : public Printer {
 public:
  void setFontSize(float) override {}
  void setFontName(std::string_view) override {}
  void printLine(std::string_view) override {}
  Status endDocument() override { return Failure{"a batch run does not print"}; }
};

class NoProgramFolder : public ProgramFolder {
 public:
  std::string path() const override { return {}; }
};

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

std::string crlfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace

int runBatch(const BatchOptions& options, std::istream& in, std::ostream& out, std::ostream& err,
             FileSystem& diskFiles, const PlotEncoder& plotEncoder) {
  PresetChooser chooser;
  CollectingMessageBox messages;
  NoPrinter printer;
  NoProgramFolder folder;
  StandardStreamFiles files(diskFiles, in, out);
  RasterSurface plot;
  JobState job;
  applyStartUpDefaults(job);
  MainWindowLogic window(job, {chooser, messages, printer, folder, files}, plot);
  window.load();

  auto failed = [&]() {
    if (messages.first.empty()) return false;
    err << messages.first << '\n';
    return true;
  };

  if (options.pointsFile) {
    chooser.preset(*options.pointsFile);
    window.openPointsFile();
    if (failed()) return 1;
  } else if (options.entryFile) {
    Result<std::string> text = files.readFile(*options.entryFile);
    if (!text) {
      err << text.error() << '\n';
      return 1;
    }
    window.setEntryText(std::move(text).value());
  }

  // The settings go in as the tool dialog takes them: the unit switch first, then
  // the boxes, with the radius as half the diameter.
  ToolDialogLogic tool(job);
  if (options.millimetres) tool.unitClicked(*options.millimetres);
  if (options.diameter) {
    job.toolDiameter = *options.diameter;
    job.toolRadius = job.toolDiameter / 2.0F;
  }
  if (options.feed) job.feedRate = *options.feed;
  if (options.speed) job.spindleSpeed = *options.speed;
  if (options.offsetLeft) job.offsetSide = *options.offsetLeft ? kOffsetLeft : kOffsetRight;

  for (const BatchOptions::Output& output : options.outputs) {
    Status written;
    switch (output.kind) {
      case BatchOutput::Gcode:
        chooser.preset(output.path);
        window.saveCncFile();
        break;
      case BatchOutput::Compact5:
        chooser.preset(output.path);
        window.saveCompact5File();
        break;
      case BatchOutput::SavePoints:
        chooser.preset(output.path);
        window.savePointsFile();
        break;
      case BatchOutput::Table:
        window.recalculate();
        written = files.writeFile(output.path, crlfLines(offsetTableLines(job)));
        break;
      case BatchOutput::Printout:
        window.recalculate();
        written = files.writeFile(output.path, crlfLines(pointPrintoutLines(job, offsetTableLines(job))));
        break;
      case BatchOutput::Json:
        window.recalculate();
        written = files.writeFile(output.path, jobJson(job));
        break;
      case BatchOutput::Plot:
        window.zoomReset();
        if (!plotEncoder) {
          written = Failure{"this program cannot write pictures"};
        } else if (Result<std::string> png = plotEncoder(plot)) {
          written = files.writeFile(output.path, png.value());
        } else {
          written = png.failure();
        }
        break;
    }
    if (!written) {
      err << written.error() << '\n';
      return 1;
    }
    if (failed()) return 1;
  }

  if (options.check) {
    OffsetNotes notes;
    recalculate(window.entryText(), job, &notes);
    bool problem = false;
    for (const OvercutFinding& finding : checkOvercut(job, notes)) {
      out << finding.text << '\n';
      problem = problem || finding.kind == FindingKind::Problem;
    }
    out.flush();
    if (problem) return kBatchProblemFound;
  }
  return 0;
}

}  // namespace vantrel
