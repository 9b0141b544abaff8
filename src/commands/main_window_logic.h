// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>

#include "commands/job_session.h"
#include "job/job_state.h"
#include "platform/drawing_surface.h"
#include "platform/file_chooser.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "platform/program_folder.h"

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
};

/// The command logic of the main window, without any widget: the job session's
/// commands, and the file and print commands with their dialogs, whose failures
/// go to the message box. The window copies the entry box's text in before a
/// command when the operator changed it, and shows what `changes` says changed.
class MainWindowLogic : public JobSession {
 public:
  /// Commands on `job`, drawing the Path view onto `plot`; all three must
  /// outlive the logic.
  MainWindowLogic(JobState& job, DesktopServices services, DrawingSurface& plot);

  // The session's file operations on a given path stay callable beside the
  // dialog commands of the same names.
  using JobSession::exportDxfFile;
  using JobSession::exportSvgFile;
  using JobSession::importDxfFile;
  using JobSession::openPointsFile;
  using JobSession::saveCncFile;
  using JobSession::saveCompact5File;
  using JobSession::savePointsFile;

  // File menu.
  void openPointsFile();    ///< Open Points File; ends with the Path view
  void savePointsFile();    ///< Save Points File
  void saveCncFile();       ///< Save CNC File
  void saveCompact5File();  ///< Save Compact5 File
  void printPointFile();    ///< Print Point File
  void printCncProgram();   ///< Print CNC Program
  void importDxfFile();     ///< Import DXF File; ends with the Path view
  void exportDxfFile();     ///< Export DXF File
  void exportSvgFile();     ///< Export SVG File, through the encoder set
  /// The picture writer Export SVG File draws with; the window sets it.
  void setSvgEncoder(SvgEncoder encoder) { svgEncoder_ = std::move(encoder); }
  /// Opens the points file at `path` as Open Points File does after its dialog,
  /// failures in the message box (for a file named on the command line).
  void openNamedPointsFile(const std::string& path);

 private:
  /// Shows a failure's description in the message box.
  void showFailure(const Status& status);
  /// The same for a printout; a printer that has already told the operator
  /// gives an empty description, which shows nothing.
  void showPrintFailure(const Status& status);

  DesktopServices services_;
  /// The folder in which the save dialog shared by points files and CNC programs
  /// starts, kept until a points save sets it again.
  std::string sharedSaveFolder_;
  SvgEncoder svgEncoder_;
};

}  // namespace vantrel
