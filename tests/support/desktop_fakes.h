// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/main_window_logic.h"
#include "job/job_state.h"
#include "support/fake_desktop.h"
#include "support/memory_file_system.h"
#include "support/recording_printer.h"
#include "support/recording_surface.h"

namespace vantrel::testing {

/// The job at its start-up defaults and a recording fake for every desktop
/// service; a test may swap in its own chooser or file system (the real disk).
template <class Chooser = FakeFileChooser, class Files = MemoryFileSystem>
struct DesktopFakes {
  DesktopFakes() { applyStartUpDefaults(job); }

  /// The fakes as the main window's commands take them.
  DesktopServices services() {
    return {chooser, messages, printer, folder, files, recent, machine, importChooser};
  }

  JobState job;
  Chooser chooser;
  RecordingMessageBox messages;
  RecordingPrinter printer;
  FixedProgramFolder folder;
  Files files;
  MemoryRecentFiles recent;
  MemoryMachinePreferences machine;
  RecordingImportChooser importChooser;
};

/// The main window's command logic on the fakes, loaded as the window loads it,
/// drawing the Path view onto a recording surface.
template <class Chooser = FakeFileChooser, class Files = MemoryFileSystem>
struct FakeDesktop : DesktopFakes<Chooser, Files> {
  FakeDesktop() { session.load(); }

  RecordingSurface plot;
  MainWindowLogic window{this->job, this->services(), plot};
  JobSession& session = window.session();  ///< the job session the logic holds
};

}  // namespace vantrel::testing
