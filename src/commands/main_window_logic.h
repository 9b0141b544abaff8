#pragma once

#include <string>
#include <vector>

#include "geometry/cutter_offset.h"
#include "geometry/overcut_check.h"
#include "input/point_parser.h"
#include "job/job_state.h"
#include "platform/drawing_surface.h"
#include "platform/file_chooser.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "platform/program_folder.h"
#include "view/view_window.h"

namespace vantrel {

/// The four arrangements of the main window; exactly one is shown at a time.
enum class View { EditPoints, Path, PointFile, CncProgram };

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
};

/// The command logic of the main window, without any widget: each menu
/// command, the plot area's events and what the window shows afterwards. The
/// window copies the entry box's text in before each command (lines ended by
/// CR LF) and shows the results after it.
class MainWindowLogic {
 public:
  /// Commands on `job`, drawing the Path view onto `plot`; all three must
  /// outlive the logic.
  MainWindowLogic(JobState& job, DesktopServices services, DrawingSurface& plot);

  /// The point entry text, the master copy of the path.
  const std::string& entryText() const { return entryText_; }
  void setEntryText(std::string text) { entryText_ = std::move(text); }

  /// The window's load step: zoom factor 1, caption 1X, the Edit Points view.
  void load();

  // File menu.
  void openPointsFile();   ///< Open Points File; ends with the Path view
  /// Opens the points file at `path` as Open Points File does after its dialog
  /// (used for a file named on the command line).
  void openPointsFile(const std::string& path);
  void savePointsFile();   ///< Save Points File
  void saveCncFile();  ///< Save CNC File
  void saveCompact5File();   ///< Save Compact5 File
  void printPointFile();   ///< Print Point File
  void printCncProgram();  ///< Print CNC Program
  // Menu bar commands.
  void showEditPoints();    ///< Edit Points view
  void recalculate();    ///< recalculation
  void showPath();   ///< Path view at 1X
  void showPointFile();    ///< Point File view
  void showCncProgram();    ///< CNC Program view
  void zoomIn();    ///< zoom in
  void zoomOut();    ///< zoom out
  void zoomReset();    ///< zoom reset to 1X
  /// The hidden button's command: parses the entry text and nothing else.
  void parseEntry();

  /// A mouse button pressed in the plot area at (x, y) in drawing units.
  void plotMouseDown(PlotButton button, float x, float y);
  /// The plot area took the keyboard focus.
  void plotFocusGained();

  View view() const { return view_; }
  /// The offset table: header, then one row per point.
  const std::vector<std::string>& tableLines() const { return tableLines_; }
  /// The CNC program text, lines ended by CR LF.
  const std::string& programText() const { return programText_; }
  /// The zoom indicator: "1X", "2X", "4X" or "8X".
  const std::string& zoomCaption() const { return zoomCaption_; }
  /// What the last recalculation's parse found.
  const ParseReport& lastParse() const { return lastParse_; }
  /// A notice for the status line after the last recalculation, or empty: the
  /// points left out beyond 200, then the overcut check's summary.
  std::string notice() const;
  /// Every finding of the overcut check after the last recalculation, one a
  /// line, for the status line's tooltip; empty when there is none.
  std::string noticeDetails() const { return overcutList(findings_); }
  /// What the overcut check found after the last recalculation.
  const std::vector<OvercutFinding>& findings() const { return findings_; }

  JobState& job() { return job_; }

 private:
  void showView(View view);
  void setZoomCaption();
  /// Keeps what a recalculation found and checks its tool centres for overcuts.
  void recalculated(const ParseReport& report);

  JobState& job_;
  DesktopServices services_;
  DrawingSurface& plot_;
  std::string entryText_;
  View view_ = View::EditPoints;
  std::vector<std::string> tableLines_;
  /// Until the first program is written the box shows its design-time text.
  std::string programText_ = "Text3";
  std::string zoomCaption_ = "1x";
  ParseReport lastParse_;
  OffsetNotes notes_;
  std::vector<OvercutFinding> findings_;
  /// The folder in which the save dialog shared by points files and CNC programs
  /// starts, kept until a points save sets it again.
  std::string sharedSaveFolder_;
};

}  // namespace vantrel
