// SPDX-License-Identifier: GPL-3.0-or-later
// The file commands of the main window on the real disk when the file cannot be
// written or read: a folder that does not exist, a name that is a folder, no
// name at all, a full disk, and a points file that is gone by the time it is
// read. Each shows one message that names the file and the cause, leaves every
// existing file as it was and no temporary file behind, and leaves the job, the
// entry text and the view as they were.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <system_error>

#include "commands/main_window_logic.h"
#include "input/points_file.h"
#include "platform/disk_file_system.h"
#include "support/desktop_fakes.h"
#include "support/sample_jobs.h"
#include "support/small_disk.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using testing::FakeFileChooser;

const std::string kRectangle{testing::kRectangleEntry};

std::string errnoText(int error) { return std::generic_category().message(error); }

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

/// Every file under `folder` with its bytes, folders included by name.
std::map<std::string, std::string> tree(const fs::path& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    found[name] = entry.is_regular_file() ? contents(entry.path()) : "<folder>";
  }
  return found;
}

/// A chooser whose open dialog, when told to, returns a file that is then
/// removed before the command reads it, as when another program deletes it
/// meanwhile.
class VanishingChooser : public FakeFileChooser {
 public:
  bool vanish = false;
  std::optional<std::string> chooseOpen(std::string_view initialFolder,
                                        const FileFilters& filters) override {
    std::optional<std::string> chosen = FakeFileChooser::chooseOpen(initialFolder, filters);
    if (chosen && vanish) fs::remove(*chosen);
    return chosen;
  }
};

// The main window's commands with the real disk and the other services faked.
class FailedFilesTest : public ::testing::Test,
                        protected testing::FakeDesktop<VanishingChooser, DiskFileSystem> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantrel-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    session.setEntryText(kRectangle);
    session.showPointFile();
    savedJob_ = pointsFileText(job);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  /// The job, the entry text and the view must be as SetUp left them.
  void expectNothingChanged() {
    EXPECT_EQ(session.entryText(), kRectangle);
    EXPECT_EQ(session.view(), View::PointFile);
    EXPECT_EQ(job.pointCount, 5);
    EXPECT_EQ(pointsFileText(job), savedJob_);
  }

  /// The three save commands.
  struct SaveCommand {
    const char* name;
    std::function<void(MainWindowLogic&)> run;
  };
  static std::vector<SaveCommand> saveCommands() {
    return {{"Save Points File", [](MainWindowLogic& w) { w.savePointsFile(); }},
            {"Save CNC File", [](MainWindowLogic& w) { w.saveCncFile(); }},
            {"Save Compact5 File", [](MainWindowLogic& w) { w.saveCompact5File(); }}};
  }

  fs::path folder_;
  std::string savedJob_;  ///< the job as SetUp computed it, in points file form
};

TEST_F(FailedFilesTest, SavesThatCannotBeMadeNameTheFileAndTheCauseAndTouchNothing) {
  fs::create_directory(folder_ / "jobs");
  put(folder_ / "jobs" / "keep.scb", "precious\r\n");
  struct Case {
    const char* name;
    std::string target;
    std::string cause;
  };
  const Case cases[] = {
      {"a folder that does not exist", path("missing/part.nc"),
       errnoText(ENOENT) + " (the folder does not exist)"},
      {"a name that is a folder", path("jobs"),
       errnoText(EISDIR) + " (it is a folder, not a file)"},
      {"a path through a file", path("jobs/keep.scb/part.nc"),
       errnoText(ENOTDIR) + " (a part of the path is not a folder)"},
      {"no name at all", "", "no file name was given"},
  };
  const auto before = tree(folder_);
  for (const SaveCommand& command : saveCommands()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(command.name) + ", " + c.name);
      messages.shown.clear();
      chooser.answer(c.target);
      command.run(window);
      ASSERT_EQ(messages.shown.size(), 1U);
      EXPECT_EQ(messages.shown[0], "cannot save \"" + c.target + "\": " + c.cause);
      EXPECT_EQ(tree(folder_), before);
      expectNothingChanged();
    }
  }
}

TEST_F(FailedFilesTest, SavesOntoAFullDiskKeepTheOldFileAndLeaveNoTemporaryFile) {
  testing::SmallDisk disk(64 * 1024, 16);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const std::string target = disk.path("job.out");
  // Fill the disk so that the old file stands and no room is left beside it.
  put(target, "the old file\r\n");
  {
    std::ofstream filler(disk.path("filler"), std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) filler.flush();
  }
  const auto before = tree(disk.folder());
  for (const SaveCommand& command : saveCommands()) {
    SCOPED_TRACE(command.name);
    messages.shown.clear();
    chooser.answer(target);
    command.run(window);
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_EQ(messages.shown[0],
              "cannot save \"" + target + "\": " + errnoText(ENOSPC) + " (the disk is full)");
    EXPECT_EQ(tree(disk.folder()), before);
    expectNothingChanged();
  }
}

TEST_F(FailedFilesTest, OpensThatCannotReadKeepTheJobTextAndView) {
  fs::create_directory(folder_ / "jobs");
  const std::string vanishing = path("jobs/gone.scb");
  put(vanishing, savedJob_);
  struct Case {
    const char* name;
    std::string chosen;
    bool vanishes;
    std::string cause;
  };
  const Case cases[] = {
      {"a points file removed between the dialog and the read", vanishing, true,
       errnoText(ENOENT) + " (the file does not exist)"},
      {"a folder", path("jobs"), false, errnoText(EISDIR) + " (it is a folder, not a file)"},
      {"no name at all", "", false, "no file name was given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.shown.clear();
    chooser.vanish = c.vanishes;
    chooser.answer(c.chosen);
    window.openPointsFile();
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_EQ(messages.shown[0], "cannot open \"" + c.chosen + "\": " + c.cause);
    expectNothingChanged();
  }
}

}  // namespace
}  // namespace vantrel
