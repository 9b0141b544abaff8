#include "platform/disk_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

namespace vantrel {
namespace {

namespace fs = std::filesystem;

std::string errnoText(int error) { return std::generic_category().message(error); }

// Each test works in a fresh folder of its own, removed afterwards.
class DiskFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantrel-disk-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void put(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      found.insert(entry.path().filename().string());
    }
    return found;
  }
  static mode_t modeOf(const std::string& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0);
    return status.st_mode & 07777;
  }

  fs::path folder_;
  DiskFileSystem disk_;
};

// A disk that writes at most `chunk` bytes per call, is interrupted once, and
// fails with `error` once `limit` bytes are in (a full disk, a failing device).
class FaultyDisk : public DiskFileSystem {
 public:
  FaultyDisk(std::size_t limit, int error, std::size_t chunk = 1 << 20)
      : limit_(limit), error_(error), chunk_(chunk) {}
  std::size_t calls = 0;

 protected:
  ssize_t writeSome(int fd, const char* data, std::size_t size) override {
    ++calls;
    if (calls == 1) {
      errno = EINTR;
      return -1;
    }
    if (written_ >= limit_) {
      if (error_ == 0) return 0;
      errno = error_;
      return -1;
    }
    const std::size_t allowed = std::min({size, chunk_, limit_ - written_});
    const ssize_t count = DiskFileSystem::writeSome(fd, data, allowed);
    if (count > 0) written_ += static_cast<std::size_t>(count);
    return count;
  }

 private:
  std::size_t written_ = 0;
  std::size_t limit_;
  int error_;
  std::size_t chunk_;
};

TEST_F(DiskFileSystemTest, WritesANewFileAndReplacesItWhole) {
  const std::string file = path("job.scb");
  const std::string first = " 2 \r\n 0 , 0 \r\nFalse\r\n";
  ASSERT_TRUE(disk_.writeFile(file, first).ok());
  EXPECT_EQ(contents(file), first);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(modeOf(file), 0644 & ~mask) << "a new file: 0644 less the umask";

  ::chmod(file.c_str(), 0600);
  const std::string second("short\0with a NUL", 16);
  Status replaced = disk_.writeFile(file, second);
  ASSERT_TRUE(replaced.ok()) << replaced.error();
  EXPECT_EQ(contents(file), second);
  EXPECT_EQ(modeOf(file), 0600U) << "a replaced file keeps its permissions";

  ASSERT_TRUE(disk_.writeFile(file, "").ok());
  EXPECT_EQ(contents(file), "");
  EXPECT_EQ(names(), std::set<std::string>{"job.scb"}) << "no temporary file is left";
}

TEST_F(DiskFileSystemTest, WritesEveryByteThroughShortAndInterruptedWrites) {
  std::string bytes;
  for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(i * 7);
  FaultyDisk slow(bytes.size(), ENOSPC, 3);
  Status saved = slow.writeFile(path("big.nc"), bytes);
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(contents(path("big.nc")), bytes);
  EXPECT_GT(slow.calls, bytes.size() / 3);
}

TEST_F(DiskFileSystemTest, AFailurePartWayLeavesTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* name;
    std::size_t limit;
    int error;
    std::string cause;
  };
  const Case cases[] = {
      {"disk full before the first byte", 0, ENOSPC, errnoText(ENOSPC) + " (the disk is full)"},
      {"disk full after some bytes", 700, ENOSPC, errnoText(ENOSPC) + " (the disk is full)"},
      {"device error after some bytes", 4095, EIO,
       errnoText(EIO) + " (the disk reported an error)"},
      {"quota used up", 1, EDQUOT, errnoText(EDQUOT) + " (the disk quota is used up)"},
      {"write takes nothing more", 100, 0, errnoText(ENOSPC) + " (the disk is full)"},
  };
  const std::string file = path("part.lnc");
  const std::string old = "the old program\r\n";
  const std::string replacement(5000, 'x');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put(file, old);
    FaultyDisk full(c.limit, c.error);
    Status saved = full.writeFile(file, replacement);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "cannot save \"" + file + "\": " + c.cause);
    EXPECT_EQ(contents(file), old);
    EXPECT_EQ(names(), std::set<std::string>{"part.lnc"});
  }
}

TEST_F(DiskFileSystemTest, RefusesTargetsThatAreNotFilesAndFoldersThatAreMissing) {
  ASSERT_TRUE(fs::create_directory(path("sub")));
  put(path("sub/keep.txt"), "kept");
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string target;
    std::string expected;
  };
  const Case cases[] = {
      {"missing folder", path("missing/y.txt"),
       "cannot save \"" + path("missing/y.txt") + "\": " + errnoText(ENOENT) +
           " (the folder does not exist)"},
      {"a folder", path("sub"),
       "cannot save \"" + path("sub") + "\": " + errnoText(EISDIR) +
           " (it is a folder, not a file)"},
      {"a name ending in a slash", path("new/"),
       "cannot save \"" + path("new/") + "\": " + errnoText(EISDIR) +
           " (it is a folder, not a file)"},
      {"a pipe", path("pipe"),
       "cannot save \"" + path("pipe") + "\": it is not a regular file (a device or a pipe)"},
      {"a device", "/dev/null",
       "cannot save \"/dev/null\": it is not a regular file (a device or a pipe)"},
      {"a file used as a folder", path("sub/keep.txt/x"),
       "cannot save \"" + path("sub/keep.txt/x") + "\": " + errnoText(ENOTDIR) +
           " (a part of the path is not a folder)"},
      {"no name", "", "cannot save \"\": no file name was given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Status saved = disk_.writeFile(c.target, "bytes");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), c.expected);
  }
  EXPECT_EQ(contents(path("sub/keep.txt")), "kept");
  EXPECT_EQ(names(), (std::set<std::string>{"pipe", "sub"}));
}

TEST_F(DiskFileSystemTest, WritesThroughASymbolicLinkAndKeepsTheLink) {
  put(path("real.scb"), "old");
  fs::create_symlink(path("real.scb"), path("link.scb"));
  ASSERT_TRUE(disk_.writeFile(path("link.scb"), "new").ok());
  EXPECT_TRUE(fs::is_symlink(path("link.scb")));
  EXPECT_EQ(contents(path("real.scb")), "new");

  fs::create_symlink(path("nowhere"), path("dangling.scb"));
  Status saved = disk_.writeFile(path("dangling.scb"), "new");
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "cannot save \"" + path("dangling.scb") +
                               "\": it is a symbolic link to a file that does not exist");
  EXPECT_EQ(names(), (std::set<std::string>{"dangling.scb", "link.scb", "real.scb"}));
}

TEST_F(DiskFileSystemTest, WritesABareNameInTheCurrentFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(folder_);
  Status saved = disk_.writeFile("plain.txt", "abc");
  fs::current_path(before);
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(contents(path("plain.txt")), "abc");
  EXPECT_EQ(names(), std::set<std::string>{"plain.txt"});
}

TEST_F(DiskFileSystemTest, RefusesAFolderWithoutWritePermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  ASSERT_TRUE(fs::create_directory(path("locked")));
  fs::permissions(path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  Status saved = disk_.writeFile(path("locked/x.scb"), "abc");
  fs::permissions(path("locked"), fs::perms::owner_all);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "cannot save \"" + path("locked/x.scb") + "\": " + errnoText(EACCES) +
                               " (no permission to write in the folder)");
  EXPECT_TRUE(fs::is_empty(path("locked")));
}

TEST_F(DiskFileSystemTest, ReadsAFileWhole) {
  const std::string bytes = std::string(" 1 \r\n\0\xff", 7) + std::string(100000, 'z');
  put(path("job.scb"), bytes);
  Result<std::string> read = disk_.readFile(path("job.scb"));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), bytes);

  put(path("empty.scb"), "");
  Result<std::string> empty = disk_.readFile(path("empty.scb"));
  ASSERT_TRUE(empty.ok()) << empty.error();
  EXPECT_EQ(empty.value(), "");
}

TEST_F(DiskFileSystemTest, ReadFailuresNameTheFileAndTheCause) {
  ASSERT_TRUE(fs::create_directory(path("sub")));
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  put(path("file"), "x");
  struct Case {
    const char* name;
    std::string target;
    std::string expected;
  };
  const Case cases[] = {
      {"missing file", path("missing.scb"),
       "cannot open \"" + path("missing.scb") + "\": " + errnoText(ENOENT) +
           " (the file does not exist)"},
      {"a folder", path("sub"),
       "cannot open \"" + path("sub") + "\": " + errnoText(EISDIR) +
           " (it is a folder, not a file)"},
      {"a pipe, which must not wait for a writer", path("pipe"),
       "cannot open \"" + path("pipe") + "\": it is not a regular file (a device or a pipe)"},
      {"a device", "/dev/zero",
       "cannot open \"/dev/zero\": it is not a regular file (a device or a pipe)"},
      {"a file used as a folder", path("file/x"),
       "cannot open \"" + path("file/x") + "\": " + errnoText(ENOTDIR) +
           " (a part of the path is not a folder)"},
      {"no name", "", "cannot open \"\": no file name was given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<std::string> read = disk_.readFile(c.target);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), c.expected);
  }
}

TEST_F(DiskFileSystemTest, RefusesToReadWithoutPermissionOrAHugeFile) {
  put(path("huge.scb"), "");
  fs::resize_file(path("huge.scb"), DiskFileSystem::kLargestRead + 1);
  Result<std::string> huge = disk_.readFile(path("huge.scb"));
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error(),
            "cannot open \"" + path("huge.scb") + "\": the file is larger than 64 MiB");

  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  put(path("secret.scb"), "x");
  ::chmod(path("secret.scb").c_str(), 0);
  Result<std::string> read = disk_.readFile(path("secret.scb"));
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), "cannot open \"" + path("secret.scb") + "\": " + errnoText(EACCES) +
                              " (no permission to read it)");
}

}  // namespace
}  // namespace vantrel
