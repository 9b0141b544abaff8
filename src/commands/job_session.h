// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/recalculation.h"
#include "input/drawing_import.h"
#include "job/contour.h"
#include "job/controller_profile.h"
#include "job/job_finding.h"
#include "job/job_state.h"
#include "job/result.h"
#include "platform/drawing_surface.h"
#include "platform/file_system.h"
#include "platform/printer.h"
#include "view/view_window.h"

namespace vantrel {

/// The four arrangements of the main window; exactly one is shown at a time.
enum class View { EditPoints, Path, PointFile, CncProgram };

/// Draws a computed job as the bytes of an SVG picture; supplied by the program,
/// which has a picture writer (the core has none).
using SvgEncoder = std::function<Result<std::string>(const JobState& job)>;

/// How often each thing the window shows has changed. A window that remembers
/// the counts it showed last redraws exactly what differs from them.
struct ChangeCounts {
  unsigned entryText = 0;  ///< a command replaced the entry text (a points file opened)
  unsigned table = 0;      ///< the offset table's lines changed
  unsigned program = 0;    ///< the CNC program text was written afresh
  unsigned plot = 0;       ///< the Path view's picture was drawn again
  unsigned status = 0;     ///< the status notice was worked out again
  /// A command set the job's settings from elsewhere than the tool dialog (a
  /// points file opened, a drawing imported, New): a dialog on screen shows them.
  unsigned settings = 0;
  /// The contour list's rows changed (a job of contours opened or dropped, a cut
  /// chosen, a tool or unit that changes what is cut).
  unsigned contourList = 0;
};

/// One row of the contour list: a contour of the job in cutting order, with the
/// texts the list shows for it.
struct ContourRow {
  int number = 0;                    ///< its number in cutting order, from 1, as the check names it
  std::size_t source = 0;            ///< its place in `JobState::contours`
  ContourCut cut = ContourCut::Off;  ///< the operator's cut, else the one from the nesting
  std::string numberText;            ///< "3"
  std::string shapeText;             ///< "closed" or "open"
  std::string segmentsText;          ///< "8"
  std::string lengthText;            ///< the length along it, four decimals: "311.4159 mm"
  /// The cut's word, then in brackets what keeps the tool off it where something
  /// does: "inside", "inside (tool does not fit)", "outside (partly uncut)",
  /// "off", "outside (drawing problem)".
  std::string cutText;

  bool operator==(const ContourRow&) const = default;
};

/// What the status line's notice is made of (see JobSession::notice).
struct NoticeParts {
  std::string_view fitNotice;     ///< what the last Fit could not show
  std::string_view importNotice;  ///< what the last import converted or left out
  std::size_t linesLeftOut = 0;   ///< point lines beyond the 200 a job holds
  /// The notices about the entry text; null for none.
  const std::vector<std::string>* entryNotices = nullptr;
  /// Both checks' findings; null before the first recalculation.
  const std::vector<JobFinding>* findings = nullptr;
};

/// The status line's notice: each part that has something to say, parted by
/// three blanks, in the order of `NoticeParts`: the Fit's and the import's
/// notices as they are, "Only the first 200 points are used: N more point lines
/// were left out.", the entry notices' summary ("N notices about the entry text:
/// " and the first), then the findings' summary ("N problems: " and the first,
/// "No overcut" when there is nothing) once the checks have run.
std::string noticeSummary(const NoticeParts& parts);

/// One job as the main window works on it, without any dialog, message box or
/// printer: the entry text, the view and its zoom state, the table, the program,
/// the zoom caption,
/// the last recalculation and its overcut findings. Every command that shows,
/// saves or draws the job recalculates it from the entry text first.
class JobSession {
 public:
  /// Commands on `job`, reading and writing files through `files` and drawing
  /// the Path view onto `plot`; all three must outlive the session.
  JobSession(JobState& job, FileSystem& files, DrawingSurface& plot);

  /// The point entry text, the master copy of the path (lines ended by CR LF).
  const std::string& entryText() const { return entryText_; }
  /// Takes the text the operator typed; the window already shows it, so it does
  /// not count as a replaced entry text. A text that differs is an unsaved change.
  void setEntryText(std::string text);
  /// The operator edited the entry box: the job has unsaved changes, even before
  /// the window hands the text over.
  void entryEdited() { markModified(); }
  /// The operator edited the entry box, which now holds `text`: an unsaved
  /// change, and the notices about the entry text (and the points left out
  /// beyond 200) follow the text at once, so the status line never names lines
  /// that are no longer there. The job, the check and the file report wait for
  /// the next command.
  void entryTyped(std::string text);

  /// The window's load step: zoom factor 1, caption 1X, the Edit Points view.
  void load();
  /// New: the job as the program starts it. The start-up defaults, an empty
  /// entry text, table and check, the program box's first text, no points file
  /// and no unsaved change, then the load step.
  void startUpJob();

  /// The recalculation, followed by the overcut check of its tool centres, the
  /// check of the job's program as grbl and LinuxCNC read it, and the note of a
  /// clearance below 1 mm (0.04 in).
  void recalculate();
  /// The tool's settings changed (a unit switch, a side option, a dialog commit):
  /// the recalculation and its check run again, so the status line never shows
  /// findings for settings that no longer hold, and the view shown follows the
  /// job: the Path view is drawn again (see vantrel::redrawInPlace) with its zoom
  /// caption, the Point File view's table and the CNC Program view's program
  /// are written afresh where they changed. A hidden view waits for its command.
  void settingsChanged();
  /// The hidden button's command: parses the entry text and nothing else.
  void parseEntry();
  /// Recalculates and writes the offset table afresh.
  void rebuildTable();
  /// Recalculates and writes the CNC program afresh.
  void rebuildProgram();
  /// The controller the program is written for (classic until set): the
  /// machine's preference, which no points file keeps.
  ControllerProfile controller() const { return controller_; }
  /// Writes the program for `controller` from now on; a change after the first
  /// recalculation refreshes the view shown and the checks as a changed setting
  /// does (`settingsChanged`). It is no unsaved change of the job.
  void setController(ControllerProfile controller);
  /// The program of the job as it stands, for the controller set, its comment
  /// naming the document (`documentName`). Does not recalculate.
  std::string program() const;

  void showEditPoints();  ///< Edit Points view
  void showPath();        ///< Path view at 1X
  void showPointFile();   ///< Point File view
  void showCncProgram();  ///< CNC Program view
  void zoomIn();          ///< zoom in
  void zoomOut();         ///< zoom out
  void zoomReset();       ///< zoom reset to 1X
  /// "Fit": the Path view at the largest zoom factor whose window holds the
  /// whole job, centred on it (see vantrel::zoomFit); the caption follows. A job
  /// too large even for 1X says so in the notice, until the next recalculation.
  void zoomFit();
  /// A mouse button pressed in the plot area at (x, y) in drawing units.
  void plotMouseDown(PlotButton button, float x, float y);
  /// The plot area took the keyboard focus.
  void plotFocusGained();

  /// Opens the points file at `path` into the job and the entry text and shows
  /// the Path view; the lines of it that are no setting and were not read go into
  /// `importNotice`. A file of contours leaves the entry text empty and the job
  /// holding its contours and cuts; a file of corners leaves the job none. A file
  /// that cannot be read or is damaged changes nothing.
  Status openPointsFile(const std::string& path);
  /// Imports the whole part the DXF drawing at `path` holds as the job's contours
  /// (see vantrel::importDrawing; `options` choose the gap, the layers and a unit
  /// asked for, the job's unit is the session's): the job takes the part's unit
  /// as the tool dialog's unit options switch it, holds no corners and no cut
  /// chosen for a contour, the entry text is empty, and the Path view shows the
  /// whole part (Fit). The import's report goes to `importReport`, its first line
  /// (the contours found) to `importNotice`. A file that cannot be read, a
  /// drawing the import refuses or one with nothing to cut changes nothing.
  Status importDxfFile(const std::string& path, DrawingImportOptions options = {});
  /// What the last import converted or left out, or the lines of the last opened
  /// points file that were not read, for the status line; empty when there is
  /// nothing to say or the entry text has changed since.
  const std::string& importNotice() const { return importNotice_; }
  /// The whole report of the last DXF import, one line each, its first the
  /// import notice; empty once the import notice is no longer the drawing's.
  std::vector<std::string> importReport() const;
  /// Writes the job, as last recalculated, to `path` as a points file.
  Status savePointsFile(const std::string& path);
  /// Writes the CNC program text, as last written, to `path`.
  Status saveCncFile(const std::string& path);
  /// Writes the job, as last recalculated, to `path` as a Compact5 file.
  Status saveCompact5File(const std::string& path);
  /// Writes the job, as last recalculated, to `path` as a DXF drawing: the entered
  /// path and the tool-centre path; refused, writing nothing, without a path.
  Status exportDxfFile(const std::string& path);
  /// Writes the job, as last recalculated, to `path` as the SVG picture `encoder`
  /// draws; refused, writing nothing, without an encoder or when it refuses.
  Status exportSvgFile(const std::string& path, const SvgEncoder& encoder);

  /// The view shown.
  View view() const { return view_; }
  /// The offset table: header, then one row per point.
  const std::vector<std::string>& tableLines() const { return tableLines_; }
  /// The CNC program text, lines ended by CR LF.
  const std::string& programText() const { return programText_; }
  /// The zoom indicator: "1X", "2X", "4X" or "8X".
  const std::string& zoomCaption() const { return zoomCaption_; }
  /// The Path view's zoom state.
  const ViewState& viewState() const { return viewState_; }
  /// What the last recalculation's parse found (or the hidden button's parse).
  const ParseReport& lastParse() const { return last_.parse; }
  /// A notice for the status line after the last recalculation: the job too
  /// large for the window a Fit just showed, the points left
  /// out beyond 200, the notices about the entry text ("N notices about the
  /// entry text: " and the first), then the summary of both checks' findings
  /// ("N problems: " and the first, "No overcut" when there is nothing); before
  /// the first recalculation only what a parse found.
  std::string notice() const;
  /// The rest of the report of a DXF import while its first line is the import
  /// notice (at most 20 gaps, open ends and branches each), every notice about
  /// the entry text, then every finding of both checks after the last
  /// recalculation, one a line, for the status line's tooltip; empty when there
  /// is none.
  std::string noticeDetails() const;
  /// What the last recalculation's checks found: the overcut check's findings in
  /// path order, then the program's lines a controller would refuse, as problems.
  const std::vector<JobFinding>& findings() const { return findings_; }
  /// How often each thing the window shows has changed so far.
  const ChangeCounts& changes() const { return changes_; }

  /// Whether the job has changed since it was opened from or saved to a points
  /// file (or since start-up): an edit of the entry text, or a setting that the
  /// points file keeps, changed by whatever means. A CNC or Compact5 save leaves
  /// it as it is.
  bool modified() const { return modified_; }
  /// The points file last opened or saved; empty before any.
  const std::string& pointsFilePath() const { return pointsFilePath_; }
  /// That file's name without its folder, or "Untitled" before any.
  std::string documentName() const;
  /// The main window's title: the document's name, "*" after it with unsaved
  /// changes, then " - Vantrel" ("part.scb* - Vantrel").
  std::string windowTitle() const;
  /// What the last file operation or printout wrote or read, for the status line
  /// ("Saved part.nc: 14 lines", "Opened part.scb: 5 points", "Exported
  /// part.svg", "Printed 2 pages"). It stays until a
  /// recalculation or parse finds the job changed since (an unsaved change) or
  /// the notice changed, and is empty from then on.
  const std::string& fileReport() const { return fileReport_; }

  /// The job the commands work on.
  JobState& job() { return job_; }

  /// Drops the file report as a printout starts, as a file operation does.
  void printoutStarts() { dropFileReport(); }
  /// Reports a printout that ended well: "Printed 2 pages", or "Printed 1 page
  /// to PDF file out.pdf" when a PDF file took it in the printer's place.
  void reportPrintout(const Printout& printout);

 private:
  void showView(View view) { view_ = view; }
  /// Takes `text` as the entry text when it differs from it (which drops the
  /// import notice: the text is no longer the drawing); whether it did.
  bool replaceEntryText(std::string& text);
  void setZoomCaption();
  /// Recalculates, then runs `draw` on the job, the zoom state and the plot area.
  template <class Draw>
  void redraw(Draw draw);

  JobState& job_;
  ControllerProfile controller_ = ControllerProfile::Classic;
  ViewState viewState_;
  FileSystem& files_;
  DrawingSurface& plot_;
  std::string entryText_;
  View view_ = View::EditPoints;
  std::vector<std::string> tableLines_;
  /// Until the first program is written the box shows its design-time text.
  std::string programText_ = "Text3";
  std::string zoomCaption_ = "1x";
  Recalculation last_;
  std::vector<JobFinding> findings_;
  bool checked_ = false;  ///< the overcut check has run on some recalculation
  ChangeCounts changes_;

  // The points file, the unsaved changes and the file report.
  /// The job is now the points file at `path`: no unsaved change from here on.
  void matchesPointsFile(const std::string& path);
  /// Sets the file report and has the status line shown again.
  void reportFile(std::string text);
  /// Drops the file report once the job or the notice changed since it.
  void ageFileReport();
  /// Drops the file report as a file operation starts: a failure must not
  /// stand beside the report of an earlier success.
  void dropFileReport();
  void markModified() {
    modified_ = true;
    ++edits_;
  }
  std::string pointsFilePath_;
  bool modified_ = false;
  /// The settings part of the points file as last opened, saved or seen, to
  /// tell a changed setting.
  std::string settingsText_;
  std::string fileReport_;
  unsigned edits_ = 0;  ///< how often the job was marked as changed
  /// The notice and the edit count when the file report was made.
  std::string reportedNotice_;
  unsigned reportedEdits_ = 0;
  std::string importNotice_;
  /// The report of the last DXF import, and the import notice it made.
  DrawingImportReport importReport_;
  std::string importReportNotice_;
  /// The lines of that report while its notice is the import notice, at most
  /// `mostPlaces` gaps, open ends and branches each; none after.
  std::vector<std::string> importReportLines(std::size_t mostPlaces) const;
  std::string fitNotice_;  ///< what the last Fit could not show, until a recalculation

 public:
  // The contour list of a job of contours, in the Edit Points view's place of
  // the entry box.

  /// Whether the Edit Points view shows the contour list in place of the entry
  /// box: for a job of contours.
  bool listsContours() const { return job_.hasContours(); }
  /// The contour list's rows as of the last recalculation (or load step), in
  /// cutting order; none for a typed job.
  const std::vector<ContourRow>& contourRows() const { return contourRows_; }
  /// The contour picked in the list, by its number in cutting order; 0 for none.
  /// The Path view draws it highlighted.
  int selectedContour() const { return viewState_.highlightedContour; }
  /// Picks contour `number` of the list (0, or a number not in it, picks none).
  /// The pick stays on the same contour when a changed cut renumbers the list.
  void selectContour(int number);
  /// The operator chose `cut` for contour `number` of the list: it is kept as
  /// the operator's cut of that contour, an unsaved change, and the job is
  /// recalculated and its shown view refreshed as for a changed setting. The
  /// contour is picked, under whatever number the new cutting order gives it. A
  /// number not in the list, or the cut the contour already has, changes nothing.
  void setContourCut(int number, ContourCut cut);

 private:
  /// Works the contour list's rows out afresh from the job's plan, counting a
  /// change, and follows the pick to its contour's number.
  void listContours();
  std::vector<ContourRow> contourRows_;
  /// The picked contour's place in `JobState::contours`, while one is picked.
  std::optional<std::size_t> selectedSource_;
};

}  // namespace vantrel
