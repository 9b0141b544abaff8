// SPDX-License-Identifier: GPL-3.0-or-later
// Export DXF File and Export SVG File: their dialogs, the files they write
// through the file system, and what a refused or failed export leaves behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "commands/main_window_logic.h"
#include "output/dxf_export.h"
#include "output/export_drawing.h"
#include "platform/disk_file_system.h"
#include "support/desktop_fakes.h"
#include "support/dxf_reading.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

const std::string kRectangle{testing::kRectangleEntry};
constexpr const char* kProgramFolder = "/opt/vantrel/bin";
constexpr const char* kNoPath =
    "There is no path to export: the job needs at least two different corners.";

/// A picture writer that refuses what the real one refuses and otherwise names
/// the job's corner count, so that a test sees which job it was handed.
Result<std::string> countingEncoder(const JobState& job) {
  if (Result<ExportDrawing> drawing = exportDrawing(job); !drawing) return drawing.failure();
  return "<svg corners=\"" + std::to_string(job.pointCount) + "\"/>";
}

class ExportCommandsTest : public ::testing::Test, protected testing::FakeDesktop<> {};

TEST_F(ExportCommandsTest, EachExportAsksForItsFileAndWritesTheJobAsTyped) {
  window.setSvgEncoder(countingEncoder);
  session.setEntryText(kRectangle);  // typed, not yet recalculated
  chooser.answer("/out/rect.dxf");
  window.exportDxfFile();
  chooser.answer("/out/rect.svg");
  window.exportSvgFile();
  ASSERT_EQ(chooser.questions.size(), 2U);
  EXPECT_TRUE(chooser.questions[0].save);
  EXPECT_EQ(chooser.questions[0].initialFolder, kProgramFolder);
  EXPECT_EQ(chooser.questions[0].defaultSuffix, "dxf");
  EXPECT_EQ(chooser.questions[1].initialFolder, kProgramFolder);
  EXPECT_EQ(chooser.questions[1].defaultSuffix, "svg");
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(files.files["/out/rect.dxf"], dxfDrawing(job).value());
  EXPECT_EQ(files.files["/out/rect.svg"], "<svg corners=\"5\"/>");
  const Result<testing::DxfDrawingRead> read =
      testing::readDxfDrawing(files.files["/out/rect.dxf"]);
  ASSERT_TRUE(read.ok());
  const testing::DxfPolylineRead* path = testing::polylineOn(read.value(), "PATH");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->vertices.size(), 4U);
  EXPECT_EQ(session.view(), View::EditPoints);
}

TEST_F(ExportCommandsTest, CancelledExportsWriteNothing) {
  window.setSvgEncoder(countingEncoder);
  session.setEntryText(kRectangle);
  chooser.cancel();
  window.exportDxfFile();
  chooser.cancel();
  window.exportSvgFile();
  EXPECT_EQ(chooser.questions.size(), 2U);
  EXPECT_TRUE(files.writtenPaths.empty());
  EXPECT_TRUE(messages.shown.empty());
}

// A refused export and a failed write each say why in the message box and leave
// the file that was there as it was.
TEST_F(ExportCommandsTest, RefusedAndFailedExportsAreShownAndLeaveTheOldFile) {
  struct Case {
    const char* name;
    std::string entry;
    bool withEncoder;
    bool failWrites;
    std::string message;
  };
  const std::string full = "cannot save \"/out/old\": No space left on device";
  const Case cases[] = {
      {"no path", "", true, false, kNoPath},
      {"one corner", "1,1\r\n", true, false, kNoPath},
      {"a failed write", kRectangle, true, true, full},
      {"no picture writer", kRectangle, false, false, "This program cannot write SVG pictures."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files.files = {{"/out/old", "precious"}};
    messages.shown.clear();
    window.setSvgEncoder(c.withEncoder ? SvgEncoder(countingEncoder) : SvgEncoder());
    session.setEntryText(c.entry);
    if (c.failWrites) files.failWritesWith(full);
    using Command = void (MainWindowLogic::*)();
    for (Command command :
         {Command{&MainWindowLogic::exportDxfFile}, Command{&MainWindowLogic::exportSvgFile}}) {
      chooser.answer("/out/old");
      (window.*command)();
    }
    files.clearFailures();
    // Without a picture writer only the SVG export fails.
    const std::size_t failures = c.withEncoder ? 2U : 1U;
    ASSERT_EQ(messages.shown.size(), failures);
    for (const std::string& shown : messages.shown) EXPECT_EQ(shown, c.message);
    if (c.withEncoder) {
      EXPECT_EQ(files.files["/out/old"], "precious");
    }
  }
}

// On the disk a failed export leaves no file and no scratch file behind.
TEST_F(ExportCommandsTest, AnExportIntoAFolderThatCannotTakeItLeavesNothingOnDisk) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("vantrel-export-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  DiskFileSystem disk;
  JobState diskJob;
  applyStartUpDefaults(diskJob);
  RecordingSurface surface;
  JobSession session(diskJob, disk, surface);
  session.setEntryText(kRectangle);
  session.recalculate();
  const std::string missing = (dir / "no-such-folder" / "part.dxf").string();
  const Status written = session.exportDxfFile(missing);
  EXPECT_FALSE(written.ok());
  EXPECT_NE(written.error().find("part.dxf"), std::string::npos) << written.error();
  const Status pictured =
      session.exportSvgFile((dir / "no-such-folder" / "part.svg").string(), countingEncoder);
  EXPECT_FALSE(pictured.ok());
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  ASSERT_TRUE(session.exportDxfFile((dir / "part.dxf").string()).ok());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vantrel
