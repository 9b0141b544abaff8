// SPDX-License-Identifier: GPL-3.0-or-later
// Saves onto a disk that is really full: a small tmpfs mounted for the test. The
// writer's own failure seam is tested with the disk file system; here the kernel
// refuses the bytes, the file slots or the room that a replacement needs while
// the old file still stands.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

#include "platform/disk_file_system.h"
#include "support/small_disk.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

const std::string kDiskFull = std::generic_category().message(ENOSPC) + " (the disk is full)";

std::string contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> names(const fs::path& folder) {
  std::set<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder))
    found.insert(entry.path().filename().string());
  return found;
}

// A G-code program of about `bytes` bytes, each line different.
std::string program(std::size_t bytes) {
  std::string text;
  for (int line = 0; text.size() < bytes; ++line) {
    text += "G01 X" + std::to_string(line) + ".0000 Y" + std::to_string(line * 7 % 1000) +
            ".2500 Z-0.2\r\n";
  }
  return text;
}

class FullDiskTest : public ::testing::Test {
 protected:
  // 64 KiB and room for 8 files (the disk's own folder takes one).
  static constexpr std::size_t kDiskBytes = 64 * 1024;
  static constexpr std::size_t kDiskFiles = 8;

  void SetUp() override {
    if (!disk_.mounted()) GTEST_SKIP() << disk_.why();
  }

  testing::SmallDisk disk_{kDiskBytes, kDiskFiles};
  DiskFileSystem files_;
};

TEST_F(FullDiskTest, ASaveLargerThanTheDiskFailsAndLeavesNothingBehind) {
  const std::string file = disk_.path("part.nc");
  Status saved = files_.writeFile(file, program(3 * kDiskBytes));
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "cannot save \"" + file + "\": " + kDiskFull);
  EXPECT_TRUE(names(disk_.folder()).empty());

  // The room the failed save took is free again: a file that fits is saved whole.
  const std::string fits = program(kDiskBytes / 2);
  ASSERT_TRUE(files_.writeFile(file, fits).ok());
  EXPECT_EQ(contents(file), fits);
}

TEST_F(FullDiskTest, AReplacementWithoutRoomBesideTheOldFileKeepsTheOldFile) {
  // The new bytes go to a temporary file while the old file still stands, so both
  // must fit: 28 KiB old and 40 KiB new do not fit on 64 KiB.
  const std::string file = disk_.path("job.scb");
  const std::string old = program(28 * 1024);
  ASSERT_TRUE(files_.writeFile(file, old).ok());

  Status saved = files_.writeFile(file, program(40 * 1024));
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "cannot save \"" + file + "\": " + kDiskFull);
  EXPECT_EQ(contents(file), old);
  EXPECT_EQ(names(disk_.folder()), std::set<std::string>{"job.scb"});
}

TEST_F(FullDiskTest, NoFileSlotLeftRefusesNewFilesAndReplacementsAlike) {
  // Fill every file slot; the last creation that fails shows where the end is.
  int made = 0;
  while (files_.writeFile(disk_.path("f" + std::to_string(made)), "x\r\n").ok()) {
    ++made;
    ASSERT_LT(made, 100) << "the disk takes more files than it was mounted for";
  }
  ASSERT_GT(made, 0);
  const std::set<std::string> before = names(disk_.folder());

  const std::string fresh = disk_.path("new.lnc");
  Status created = files_.writeFile(fresh, "0,24,0,0,0,0,0,0,0\r\n");
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(created.error(), "cannot save \"" + fresh + "\": " + kDiskFull);

  // Replacing needs a temporary file, and so a slot, too.
  const std::string existing = disk_.path("f0");
  Status replaced = files_.writeFile(existing, "replacement\r\n");
  ASSERT_FALSE(replaced.ok());
  EXPECT_EQ(replaced.error(), "cannot save \"" + existing + "\": " + kDiskFull);
  EXPECT_EQ(contents(existing), "x\r\n");
  EXPECT_EQ(names(disk_.folder()), before);
}

}  // namespace
}  // namespace vantrel
