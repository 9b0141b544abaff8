// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/disk_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// Builds the system's own wording for an errno value, so the expected messages below don't
// hard-code text that belongs to the C library.
std::string errnoText(int error) { return std::generic_category().message(error); }

// Each test works in a fresh folder of its own, removed afterwards.
class DiskFileSystemTest : public ::testing::Test {
 protected:
  // mkdtemp overwrites the six X's in place, so the pattern holds the real folder name afterwards.
  // folder_ is set only once that has succeeded, because the assertion returns from SetUp on
  // failure.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantrel-disk-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  // Runs after a failed assertion too. Owner permissions are put back on the folder itself before
  // it is emptied, and the error_code overloads report failures without throwing out of the
  // teardown.
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  // A file that cannot be opened yields an empty string, the same as an empty file, so a test that
  // expects "" needs another check, such as names(), to know that the file exists.
  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The stream is a temporary: it is flushed and closed at the end of the statement, so the bytes
  // are in the file before the caller goes on.
  static void put(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // Lists the top level only: a subfolder counts as one name and its contents don't show. Links
  // are listed under their own names, dangling ones included, and so would be any temporary file
  // left behind.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      found.insert(entry.path().filename().string());
    }
    return found;
  }
  // Follows symbolic links. The mask drops the file type bits and keeps the permission, set-id and
  // sticky bits.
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
  // An error of 0 stands for a write that returns 0 instead of failing. The default chunk of 1 MiB
  // is larger than the data of the failure cases, so there only the limit shortens a write.
  FaultyDisk(std::size_t limit, int error, std::size_t chunk = 1 << 20)
      : limit_(limit), error_(error), chunk_(chunk) {}
  // Counts every call, including the interrupted first one and those that fail at the limit.
  std::size_t calls = 0;

 protected:
  // The interruption comes first, whatever the limit, so each save has to retry before a byte goes
  // in. With a limit of 700 and 5000 bytes to write, call 1 gives EINTR, call 2 writes 700 and
  // call 3 fails with the chosen error.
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
    // The subtraction cannot wrap, because the check above has already returned when written_
    // reaches limit_.
    const std::size_t allowed = std::min({size, chunk_, limit_ - written_});
    const ssize_t count = DiskFileSystem::writeSome(fd, data, allowed);
    // A failed real write returns -1, which would turn into a huge unsigned number if it were
    // added.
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
  // The umask can be read only by setting it, so it is set to 0 and put back at once on the next
  // line.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(modeOf(file), 0644 & ~mask) << "a new file: 0644 less the umask";

  ::chmod(file.c_str(), 0600);
  // The length is given because a plain C string would end at the NUL after 5 characters: 5
  // letters, the NUL and 10 more characters make 16.
  const std::string second("short\0with a NUL", 16);
  Status replaced = disk_.writeFile(file, second);
  ASSERT_TRUE(replaced.ok()) << replaced.error();
  EXPECT_EQ(contents(file), second);
  EXPECT_EQ(modeOf(file), 0600U) << "a replaced file keeps its permissions";

  // Saving no bytes is a success that empties the file, not an error.
  ASSERT_TRUE(disk_.writeFile(file, "").ok());
  EXPECT_EQ(contents(file), "");
  EXPECT_EQ(names(), std::set<std::string>{"job.scb"}) << "no temporary file is left";
}

TEST_F(DiskFileSystemTest, WritesEveryByteThroughShortAndInterruptedWrites) {
  std::string bytes;
  // Since 7 and 256 share no factor, the pattern runs through all 256 byte values before it
  // repeats, with NUL, CR and LF among them.
  for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(i * 7);
  // The limit equals the size, so the last byte still fits, while an attempt to write even one
  // byte more would fail with ENOSPC.
  FaultyDisk slow(bytes.size(), ENOSPC, 3);
  Status saved = slow.writeFile(path("big.nc"), bytes);
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(contents(path("big.nc")), bytes);
  // 10000 bytes at 3 a call take 3334 writes, plus the interrupted one, which is more than 10000 /
  // 3 = 3333. This proves that the short writes really took place.
  EXPECT_GT(slow.calls, bytes.size() / 3);
}

TEST_F(DiskFileSystemTest, AFailurePartWayLeavesTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* name;
    std::size_t limit;
    int error;
    std::string cause;
  };
  // The limits cover a failure with nothing written, after one byte and well into the data. In the
  // last case the write returns 0 and sets no errno, yet the save must still fail, and it is
  // reported as a full disk.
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
  // Longer than the largest limit, 4095, so each case runs into its failure before the end.
  const std::string replacement(5000, 'x');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every round starts from the old contents again, so one case cannot hide damage done by
    // another.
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
  // This file also serves below as a path component that is not a folder, and must come through
  // that attempt unchanged.
  put(path("sub/keep.txt"), "kept");
  struct Case {
    const char* name;
    std::string target;
    std::string expected;
  };
  // The name ending in a slash doesn't exist at all, and is still refused as a folder rather than
  // created as a file.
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
  EXPECT_EQ(names(), (std::set<std::string>{"sub"}));
}

TEST_F(DiskFileSystemTest, WritesThroughASymbolicLinkAndKeepsTheLink) {
  put(path("real.scb"), "old");
  // Renaming a new file onto the link's own name would put a regular file in place of the link, so
  // the test checks both that the link survives and that its target has the new bytes.
  fs::create_symlink(path("real.scb"), path("link.scb"));
  ASSERT_TRUE(disk_.writeFile(path("link.scb"), "new").ok());
  EXPECT_TRUE(fs::is_symlink(path("link.scb")));
  EXPECT_EQ(contents(path("real.scb")), "new");

  // The target is never created: "nowhere" must be missing from the names listed at the end.
  fs::create_symlink(path("nowhere"), path("dangling.scb"));
  Status saved = disk_.writeFile(path("dangling.scb"), "new");
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "cannot save \"" + path("dangling.scb") +
                               "\": it is a symbolic link to a file that does not exist");
  EXPECT_EQ(names(), (std::set<std::string>{"dangling.scb", "link.scb", "real.scb"}));
}

TEST_F(DiskFileSystemTest, WritesABareNameInTheCurrentFolder) {
  // The current folder belongs to the whole process. It is put back right after the save, before
  // an assertion can return and leave later tests in a folder that is about to be removed.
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
  // Without the write bit the folder can still be listed and entered, but no entry can be created
  // in it, not even a temporary file.
  fs::permissions(path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  Status saved = disk_.writeFile(path("locked/x.scb"), "abc");
  // Restored before the assertions, since an early return would otherwise leave it locked, and
  // TearDown adds permissions to the outer folder only.
  fs::permissions(path("locked"), fs::perms::owner_all);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "cannot save \"" + path("locked/x.scb") + "\": " + errnoText(EACCES) +
                               " (no permission to write in the folder)");
  EXPECT_TRUE(fs::is_empty(path("locked")));
}

TEST_F(DiskFileSystemTest, ReadsAFileWhole) {
  // The explicit length of 7 keeps the NUL and the 0xFF byte that follows it. The long tail makes
  // the file far larger than the header bytes that matter for line ends.
  const std::string bytes = std::string(" 1 \r\n\0\xff", 7) + std::string(100000, 'z');
  put(path("job.scb"), bytes);
  Result<std::string> read = disk_.readFile(path("job.scb"));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), bytes);

  // An empty file is a successful read of no bytes, which must stay distinct from a failure.
  put(path("empty.scb"), "");
  Result<std::string> empty = disk_.readFile(path("empty.scb"));
  ASSERT_TRUE(empty.ok()) << empty.error();
  EXPECT_EQ(empty.value(), "");
}

TEST_F(DiskFileSystemTest, ReadFailuresNameTheFileAndTheCause) {
  ASSERT_TRUE(fs::create_directory(path("sub")));
  // No process ever opens this pipe for writing, so a plain blocking open for reading would hang
  // the test.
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
  // Growing the file by its size avoids writing the data out. One byte over the limit is the
  // smallest size that has to be refused.
  fs::resize_file(path("huge.scb"), DiskFileSystem::kLargestRead + 1);
  Result<std::string> huge = disk_.readFile(path("huge.scb"));
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error(),
            "cannot open \"" + path("huge.scb") + "\": the file is larger than 64 MiB");

  // The skip comes after the size check, so that half of the test runs for the superuser too.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  put(path("secret.scb"), "x");
  ::chmod(path("secret.scb").c_str(), 0);
  Result<std::string> read = disk_.readFile(path("secret.scb"));
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), "cannot open \"" + path("secret.scb") + "\": " + errnoText(EACCES) +
                              " (no permission to read it)");
}

// ---- Targets that are not regular files: pipes, devices, sockets -------------

/// Closes a descriptor when it goes out of scope.
class Fd {
 public:
  // A negative descriptor means that nothing is held, so a failed open can be passed in directly
  // and tested through get().
  explicit Fd(int fd = -1) : fd_(fd) {}
  // A copy would close the same number twice, and by the second time that number may belong to
  // another open file.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  // Can be called repeatedly: the -1 stored here keeps the destructor from closing the descriptor
  // again.
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

/// Collects on a thread of its own what arrives at the reading end `fd`, until
/// every writing end is closed, `expected` bytes are in or ten seconds have passed.
class Drain {
 public:
  explicit Drain(int fd, std::size_t expected = std::numeric_limits<std::size_t>::max())
      : thread_([this, fd, expected] { run(fd, expected); }) {}
  Drain(const Drain&) = delete;
  Drain& operator=(const Drain&) = delete;
  // Covers a test that returns before finish(): destroying a thread that is still joinable would
  // end the program.
  ~Drain() {
    if (thread_.joinable()) thread_.join();
  }
  // Call this once, as a second join would throw. The join also makes it possible to read the
  // string without a lock, because the thread has stopped writing to it.
  std::string finish() {
    thread_.join();
    return received_;
  }

 private:
  void run(int fd, std::size_t expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    char buffer[65536];
    while (received_.size() < expected && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{fd, POLLIN, 0};
      // The wait is cut into slices of 100 ms so that the deadline is looked at even when nothing
      // arrives.
      if (::poll(&ready, 1, 100) <= 0) continue;
      // Reading is capped at what is still expected. The loop condition keeps that difference
      // above zero.
      const ssize_t count =
          ::read(fd, buffer, std::min(sizeof buffer, expected - received_.size()));
      if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // Zero means that all writing ends are closed. Any other error ends the collection as well,
      // and the test then sees the missing bytes.
      if (count <= 0) break;
      received_.append(buffer, static_cast<std::size_t>(count));
    }
  }

  std::string received_;
  std::thread thread_;  // last: it starts once the string exists
};

/// Every byte value, many times over: more than a pipe holds at once.
std::string largeProgram() {
  std::string bytes;
  // This gives 1048589 bytes, against the 64 KiB that a Linux pipe holds by default, so a save can
  // finish only while something reads. The odd 13 leaves a last piece that fills no round block
  // size. The product stays near 137 million, within an int.
  for (int i = 0; i < (1 << 20) + 13; ++i) bytes += static_cast<char>((i * 131) >> 3);
  return bytes;
}

/// A disk that writes 1000 bytes at a time and closes the reading end of the pipe
/// after the first 1000, as when the program reading the pipe stops part-way.
class ReaderLeaves : public DiskFileSystem {
 public:
  // Keeps a reference to the test's own descriptor, which therefore has to outlive this disk.
  explicit ReaderLeaves(Fd& reader) : reader_(reader) {}

 protected:
  ssize_t writeSome(int fd, const char* data, std::size_t size) override {
    // True on the second call only. The first 1000 bytes are already in the pipe by then, and the
    // second write meets a pipe without a reader.
    if (calls_++ == 1) reader_.reset();
    return DiskFileSystem::writeSome(fd, data, std::min<std::size_t>(size, 1000));
  }

 private:
  Fd& reader_;
  int calls_ = 0;
};

TEST_F(DiskFileSystemTest, WritesIntoAPipeThroughItsDescriptorLinkByteForByte) {
  // "--gcode >(gzip > prog.gz)": the program is handed /dev/fd/63, a link to the
  // writing end of a pipe; the bytes go into the pipe, short writes and an
  // interruption included.
  const std::string bytes = largeProgram();
  for (const char* folder : {"/proc/self/fd/", "/dev/fd/"}) {
    for (bool slow : {false, true}) {
      SCOPED_TRACE(std::string(folder) + (slow ? ", a few bytes per write" : ""));
      int ends[2];
      ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
      Fd reader(ends[0]);
      Fd writer(ends[1]);
      // Reading has to start before the save, which would otherwise block once the pipe is full.
      // Declared after both descriptors, it is destroyed first, so its thread has ended before
      // they are closed.
      Drain drain(reader.get());
      // Made anew in each round because it counts the bytes written so far against its limit.
      FaultyDisk faulty(bytes.size(), ENOSPC, 4093);
      DiskFileSystem& disk = slow ? faulty : disk_;
      Status saved = disk.writeFile(folder + std::to_string(writer.get()), bytes);
      writer.reset();  // the last writing end: the reader sees the end of the bytes
      EXPECT_TRUE(saved.ok()) << saved.error();
      const std::string received = drain.finish();
      EXPECT_EQ(received.size(), bytes.size());
      // Compared as a truth value so that a failure doesn't print a megabyte of bytes.
      EXPECT_TRUE(received == bytes) << "the bytes that arrived differ from those sent";
    }
  }
}

TEST_F(DiskFileSystemTest, WritesIntoANamedPipeDirectlyAndThroughALink) {
  const std::string fifo = path("to-controller");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(fifo, path("link.nc"));
  const std::string bytes = largeProgram();
  for (const std::string& target : {fifo, path("link.nc")}) {
    SCOPED_TRACE(target);
    // With O_NONBLOCK the reading end opens at once although there is no writer yet. It has to
    // come first, because the blocking open for writing below waits for a reader.
    Fd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_GE(reader.get(), 0);
    // A writing end of the test's own keeps the reader from seeing an end before
    // the save has even opened the pipe.
    Fd keep(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_GE(keep.get(), 0);
    Drain drain(reader.get());
    Status saved = disk_.writeFile(target, bytes);
    // Until this end is closed too, the reader never sees the end of the bytes and would wait out
    // its ten seconds.
    keep.reset();
    EXPECT_TRUE(saved.ok()) << saved.error();
    EXPECT_TRUE(drain.finish() == bytes) << "the bytes that arrived differ from those sent";
  }
  struct stat status {};
  // lstat looks at the name itself, so a regular file put in the pipe's place would show up here.
  ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the named pipe is still a named pipe";
  EXPECT_TRUE(fs::is_symlink(path("link.nc")));
  EXPECT_EQ(names(), (std::set<std::string>{"link.nc", "to-controller"})) << "no temporary file";
}

TEST_F(DiskFileSystemTest, AReaderThatOpensTheNamedPipeJustAfterTheSaveBeganGetsEveryByte) {
  // "cat pipe > copy.nc & vantrel-cli --gcode pipe": the reader may come second.
  const std::string fifo = path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string bytes = largeProgram();
  std::string received;
  std::thread reader([&] {
    // Gives the save time to find the pipe without a reader, so it has to keep trying for a while
    // rather than fail at its first attempt.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Fd end(::open(fifo.c_str(), O_RDONLY | O_CLOEXEC));  // waits for the save to open it
    if (end.get() < 0) return;
    char buffer[65536];
    for (ssize_t count; (count = ::read(end.get(), buffer, sizeof buffer)) != 0;) {
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) break;
      received.append(buffer, static_cast<std::size_t>(count));
    }
  });
  Status saved = disk_.writeFile(fifo, bytes);
  // A failed save never opened the pipe: a writer of the test's own lets the
  // reader's open return so that the test ends.
  if (!saved.ok()) Fd release(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  // Must come before the checks: the thread writes to received until it ends.
  reader.join();
  EXPECT_TRUE(saved.ok()) << saved.error();
  EXPECT_TRUE(received == bytes) << received.size() << " of " << bytes.size() << " bytes arrived";
}

TEST_F(DiskFileSystemTest, APipeThatNothingReadsFailsInsteadOfWaitingForAReader) {
  const std::string fifo = path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(fifo, path("link.nc"));
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  Fd writer(ends[1]);
  ::close(ends[0]);  // the reading program has already ended
  // The writing end stays open in this test, so the number in the path keeps naming the pipe in
  // all the cases.
  const std::string unnamed = "/proc/self/fd/" + std::to_string(writer.get());
  const std::string waiting =
      "nothing is reading from the pipe (start the program that reads it first)";
  const std::string ended = "nothing is reading from the pipe (the program that read it has ended)";
  struct Case {
    std::string target;
    std::string cause;
  };
  // An unnamed pipe, unlike a named one, opens without a reader; the first write
  // then finds that the reader has gone.
  const Case cases[] = {{fifo, waiting}, {path("link.nc"), waiting}, {unnamed, ended}};
  for (const Case& each : cases) {
    const std::string& target = each.target;
    const std::string& cause = each.cause;
    SCOPED_TRACE(target);
    // The save runs on its own thread so that a hang becomes a test failure after ten seconds
    // instead of stopping the whole run.
    auto save = std::async(std::launch::async, [&] { return disk_.writeFile(target, "G20\r\n"); });
    if (save.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
      // Let the stuck save go on so that the test can end.
      Fd release(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
      // The future of std::async waits in its destructor anyway, so the stuck save must have been
      // released before the test can return.
      save.wait();
      FAIL() << "the save waited for a reader";
    }
    Status saved = save.get();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "cannot save \"" + target + "\": " + cause);
  }
  EXPECT_EQ(names(), (std::set<std::string>{"link.nc", "pipe"}));
}

TEST_F(DiskFileSystemTest, AReaderThatStopsPartWayFailsTheSaveAndTheProgramGoesOn) {
  // SIGPIPE's default action would end the whole program here.
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  Fd reader(ends[0]);
  Fd writer(ends[1]);
  ReaderLeaves disk(reader);
  const std::string target = "/proc/self/fd/" + std::to_string(writer.get());
  // The disk takes 1000 bytes and then loses its reader, which gives the "1000 of 5000" in the
  // expected message.
  const std::string bytes(5000, 'G');
  Status saved = disk.writeFile(target, bytes);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "cannot save \"" + target + "\": " + errnoText(EPIPE) +
                               " (the program reading from the pipe stopped after 1000 of 5000 "
                               "bytes)");

  // If the save blocks SIGPIPE while it writes, the signal raised by the broken pipe stays pending
  // and would strike as soon as it is unblocked. Hence both the pending set and the mask are
  // checked.
  sigset_t pending;
  ASSERT_EQ(::sigpending(&pending), 0);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "the save left a SIGPIPE pending";
  sigset_t mask;
  // With a null new set the call only reads the current mask, and the first argument has no
  // effect.
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, nullptr, &mask), 0);
  EXPECT_EQ(sigismember(&mask, SIGPIPE), 0) << "the save left SIGPIPE blocked";
}

TEST_F(DiskFileSystemTest, WritesIntoACharacterDeviceThroughALinkWithoutReplacingIt) {
  // A pseudo-terminal stands in for a serial port: the test holds its other side.
  Fd terminal(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (terminal.get() < 0) GTEST_SKIP() << "no pseudo-terminals here: " << errnoText(errno);
  // Access has to be granted and the terminal unlocked before its other side can be opened by name
  // below.
  ASSERT_EQ(::grantpt(terminal.get()), 0);
  ASSERT_EQ(::unlockpt(terminal.get()), 0);
  char device[128];
  ASSERT_EQ(::ptsname_r(terminal.get(), device, sizeof device), 0);
  // Held open during the whole test: on Linux, reading the controlling side fails once the last
  // descriptor of this side is closed, and bytes could be lost to the drain.
  Fd port(::open(device, O_RDWR | O_NOCTTY | O_CLOEXEC));
  ASSERT_GE(port.get(), 0) << errnoText(errno);
  termios raw{};
  ASSERT_EQ(::tcgetattr(port.get(), &raw), 0);
  ::cfmakeraw(&raw);  // the bytes pass unchanged: no LF to CR LF on the way
  ASSERT_EQ(::tcsetattr(port.get(), TCSANOW, &raw), 0);
  fs::create_symlink(device, path("controller"));

  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += "G01 X" + std::to_string(i) + ".2500 Y0.7500 Z-0.2\r\n";
  // No end of the bytes arrives here, because port stays open, so the drain stops at the expected
  // count instead.
  Drain drain(terminal.get(), bytes.size());
  Status saved = disk_.writeFile(path("controller"), bytes);
  EXPECT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(drain.finish(), bytes);
  EXPECT_TRUE(fs::is_symlink(path("controller")));
  EXPECT_EQ(fs::read_symlink(path("controller")), fs::path(device));
  EXPECT_EQ(names(), std::set<std::string>{"controller"}) << "no temporary file";
}

TEST_F(DiskFileSystemTest, RefusesASocketAndADiskDeviceAndLeavesThem) {
  Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ASSERT_GE(listener.get(), 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = path("socket");
  // The address holds the path in a small fixed array. Strictly less leaves room for the
  // terminating NUL that the copy below includes.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  // Binding alone creates the socket's name in the folder. Nothing needs to listen, since the save
  // is refused.
  ASSERT_EQ(::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  struct Case {
    std::string target;
    std::string cause;
  };
  std::vector<Case> cases = {{socketPath, "it is a socket, which cannot be opened as a file"}};
  // A disk device node of no disk (device 0, 0), made only where the machine allows.
  if (::mknod(path("disk").c_str(), S_IFBLK | 0600, makedev(0, 0)) == 0) {
    cases.push_back({path("disk"), "it is a disk device, not a file"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Status saved = disk_.writeFile(c.target, "G20\r\n");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "cannot save \"" + c.target + "\": " + c.cause);
    struct stat status {};
    // Checks the name after each refusal, since a save that swapped in a new file would leave a
    // regular file here.
    ASSERT_EQ(::lstat(c.target.c_str(), &status), 0);
    EXPECT_FALSE(S_ISREG(status.st_mode)) << "it was replaced by a file";
  }
  // One entry means that only the socket was tried. Skipping at the end still reports a failure of
  // the socket case, while showing that the disk device went untested.
  if (cases.size() == 1) GTEST_SKIP() << "no device node could be made here for the disk case";
}

}  // namespace
}  // namespace vantrel
