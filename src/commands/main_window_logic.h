// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/job_session.h"
#include "job/job_state.h"
#include "platform/drawing_surface.h"
#include "platform/file_chooser.h"
#include "platform/file_system.h"
#include "platform/import_chooser.h"
#include "platform/machine_preferences.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "platform/program_folder.h"
#include "platform/recent_files.h"

namespace vantrel {

/// What a view shows: which of the four work areas is visible, whether the zoom
/// commands are on the menu bar, and the window's background colour.
struct ViewLayout {
  bool entryVisible;         ///< the point entry box
  bool plotVisible;          ///< the plot area
  bool tableVisible;         ///< the offset table
  bool programVisible;       ///< the CNC program text
  bool zoomCommandsVisible;  ///< "Zooomm in" and "Zooomm out"
  Colour background;         ///< 0x00BBGGRR
};

/// The layout of `view`: grey Edit Points, green Path, brown Point File, purple
/// CNC Program.
ViewLayout viewLayout(View view);

/// The desktop services the main window's commands use. A test passes fakes.
struct DesktopServices {
  FileChooser& chooser;
  MessageBox& messages;
  Printer& printer;
  ProgramFolder& programFolder;
  FileSystem& files;
  RecentFiles& recentFiles;
  MachinePreferences& machine;
  ImportChooser& importChooser;
};

/// The gap typed into the import's box, read as the command line's --gap reads
/// it: a number of the strict decimal form, blanks around it allowed, zero or
/// more. A failure says what is wrong, to follow the box's name ("is empty",
/// "\"abc\" is not a number", "-0.5 is negative").
Result<double> importGapFromText(std::string_view text);

/// How many points files the recent list keeps.
inline constexpr std::size_t kRecentFilesKept = 5;

/// The command logic of the main window, without any widget: the file and print
/// commands with their dialogs, whose failures go to the message box, on the job
/// session it holds, which has every other command. The window copies the entry
/// box's text into the session before a command when the operator changed it,
/// and shows what the session's `changes` say changed.
class MainWindowLogic {
 public:
  /// Commands on `job`, drawing the Path view onto `plot`; all three must
  /// outlive the logic.
  MainWindowLogic(JobState& job, DesktopServices services, DrawingSurface& plot);

  /// The job session the commands work on: the entry text, the views, the
  /// notices and the file operations on a given path.
  JobSession& session() { return session_; }
  const JobSession& session() const { return session_; }

  // File menu.
  void openPointsFile();    ///< Open Points File; ends with the Path view
  void savePointsFile();    ///< Save Points File
  void saveCncFile();       ///< Save CNC File
  void saveCompact5File();  ///< Save Compact5 File
  void printPointFile();    ///< Print Point File
  void printCncProgram();   ///< Print CNC Program
  /// Import DXF File: asks about unsaved changes, then for the drawing, then
  /// which of its layers to read (when more than one holds something to cut)
  /// and the gap within which ends meet; ends with the Path view.
  void importDxfFile();
  void exportDxfFile();  ///< Export DXF File
  void exportSvgFile();  ///< Export SVG File, through the encoder set
  /// The picture writer Export SVG File draws with; the window sets it.
  void setSvgEncoder(SvgEncoder encoder) { svgEncoder_ = std::move(encoder); }
  /// Opens the points file at `path` as Open Points File does after its dialog,
  /// failures in the message box (for a file named on the command line).
  void openNamedPointsFile(const std::string& path);
  /// Recent Files: asks about unsaved changes, then opens `path` as Open Points
  /// File does; a file that fails to open is reported and leaves the list.
  void openRecentFile(const std::string& path);
  /// New: asks about unsaved changes, then starts the start-up job.
  void newJob();
  /// The controller the program is written for: the machine's, kept between
  /// runs. Choosing one (the tool dialog's "Controller") keeps it for the next
  /// run and writes the program for it at once; the job is not changed by it.
  ControllerProfile controller() const { return session_.controller(); }
  void chooseController(ControllerProfile controller);
  /// Whether the job may be dropped (by a close, an open or New): without unsaved
  /// changes at once, else as the operator answers "Save changes to part.scb?":
  /// Discard drops it, Save runs Save Points File and drops it once the file is
  /// saved, Cancel (or a save cancelled or failed) keeps it.
  bool mayDropJob();
  /// The points files last opened or saved, most recent first, at most
  /// kRecentFilesKept; kept between runs.
  const std::vector<std::string>& recentFiles() const { return recent_; }

 private:
  /// Shows a failure's description in the message box.
  void showFailure(const Status& status);
  /// A printout's end: where it went on the status line, or its failure as
  /// showFailure shows it; a printer that has already told the operator gives an
  /// empty description, which shows nothing.
  void showPrintout(const Status& status);
  /// Save Points File; whether the file was saved.
  bool savePoints();
  /// Opens `path` with failures in the message box; whether it opened.
  bool openPoints(const std::string& path);
  /// Whether a CNC or Compact5 save goes ahead: at once when the check found
  /// no problem, else as the operator answers "... Save anyway?".
  bool mayWriteProgram();
  /// The folder a dialog starts in where it would start in the program's own:
  /// the documents folder instead when the program's folder takes no files.
  std::string startFolder() const;
  /// Asks the operator how to read the drawing `bytes`: the layers, when more
  /// than one holds something to cut, and the gap, in the unit the part will be
  /// read in. Nothing when the operator cancelled; the options as they stand
  /// when the drawing cannot be imported at all (the import then says why).
  std::optional<DrawingImportOptions> askHowToImport(std::string_view bytes);
  /// Puts `path` first in the recent list, and stores the list.
  void rememberRecent(const std::string& path);
  void forgetRecent(const std::string& path);

  JobSession session_;
  DesktopServices services_;
  /// The folder in which the save dialog shared by points files and CNC programs
  /// starts, kept until a points save sets it again.
  std::string sharedSaveFolder_;
  std::vector<std::string> recent_;
  SvgEncoder svgEncoder_;
};

}  // namespace vantrel
