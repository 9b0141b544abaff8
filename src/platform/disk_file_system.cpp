// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/disk_file_system.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <random>
#include <system_error>
#include <thread>

#include "job/message_text.h"

namespace vantrel {
namespace {

// Temporary names are tried until one is free; a clash with our own random part
// is already unlikely, a hundred in a row means something else is wrong.
constexpr int kTemporaryNameTries = 100;
constexpr std::size_t kRandomPartLength = 6;
// A new file's permission bits before the umask: the owner writes, all read.
constexpr mode_t kNewFileMode = 0644;
// How long a save into a named pipe waits for a reader to open it, and how often
// it looks: long enough for a reading program started together with the save.
constexpr std::chrono::milliseconds kReaderWait{2000};
constexpr std::chrono::milliseconds kReaderPoll{20};

// Open and Save are reads and replacements of regular files; Send is a save
// written straight into a pipe, a device or a socket.
enum class Action { Open, Save, Send };

// What an errno means for the operator, by what was being done.
const char* plainCause(Action action, int error) {
  if (action == Action::Send) {
    switch (error) {
      case EACCES:
      case EPERM:
        return "no permission to write to it";
      case ENXIO:
      case ENODEV:
        return "the device is not connected";
      case ENOSPC:
        return "the device takes no more bytes";
      case EIO:
        return "the device reported an error";
      default:
        break;
    }
  }
  switch (error) {
    case ENOENT:
      return action == Action::Open ? "the file does not exist" : "the folder does not exist";
    case EACCES:
    case EPERM:
      return action == Action::Open ? "no permission to read it"
                                    : "no permission to write in the folder";
    case EISDIR:
      return "it is a folder, not a file";
    case ENOTDIR:
      return "a part of the path is not a folder";
    case ENAMETOOLONG:
      return "the name is too long";
    case ELOOP:
      return "too many symbolic links";
    case ENOSPC:
      return "the disk is full";
    case EDQUOT:
      return "the disk quota is used up";
    case EROFS:
      return "the disk is read-only";
    case EFBIG:
      return "the file is too large for the disk";
    case EIO:
      return "the disk reported an error";
    default:
      return nullptr;
  }
}

Failure failed(Action action, const std::string& path, const std::string& why) {
  return Failure{action == Action::Open ? cannotOpenText(path, why) : cannotSaveText(path, why)};
}

Failure failedWithErrno(Action action, const std::string& path, int error) {
  std::string why = std::generic_category().message(error);
  if (const char* cause = plainCause(action, error)) {
    why += " (";
    why += cause;
    why += ")";
  }
  return failed(action, path, why);
}

/// Closes a descriptor when it goes out of scope, unless released first.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  /// Closes now and reports the result of close(2).
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

std::string randomPart() {
  static constexpr char kAlphabet[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(
      std::random_device{}() ^ static_cast<unsigned>(::getpid()) ^
      static_cast<unsigned>(std::time(nullptr))));
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string part;
  for (std::size_t i = 0; i < kRandomPartLength; ++i) part += kAlphabet[pick(generator)];
  return part;
}

/// The real file a path names: itself, or the end of its symbolic links.
/// Nothing when the path is a link that leads nowhere.
std::optional<std::string> resolvedTarget(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

/// Keeps SIGPIPE from ending the program while this thread writes to a pipe or a
/// socket: the signal is blocked for the thread, so a reader that went away shows
/// as the write failing with EPIPE, and a SIGPIPE that the write raised is taken
/// off the pending signals before the old mask comes back. A SIGPIPE already
/// pending when the guard began is not ours and is left pending.
class BrokenPipeGuard {
 public:
  BrokenPipeGuard() {
    sigemptyset(&pipeSignal_);
    sigaddset(&pipeSignal_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    alreadyPending_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    blocked_ = ::pthread_sigmask(SIG_BLOCK, &pipeSignal_, &oldMask_) == 0;
  }
  BrokenPipeGuard(const BrokenPipeGuard&) = delete;
  BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;
  ~BrokenPipeGuard() {
    if (!blocked_) return;
    if (!alreadyPending_) {
      const timespec noWait{};
      while (::sigtimedwait(&pipeSignal_, nullptr, &noWait) < 0 && errno == EINTR) {
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
  }

 private:
  sigset_t pipeSignal_{};
  sigset_t oldMask_{};
  bool alreadyPending_ = false;
  bool blocked_ = false;
};

}  // namespace

Result<std::string> DiskFileSystem::readFile(const std::string& path) {
  if (path.empty()) return failed(Action::Open, path, "no file name was given");
  // O_NONBLOCK: opening a pipe must not wait for a writer; a pipe is refused below.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return failedWithErrno(Action::Open, path, errno);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return failedWithErrno(Action::Open, path, errno);
  if (S_ISDIR(status.st_mode)) return failedWithErrno(Action::Open, path, EISDIR);
  if (!S_ISREG(status.st_mode)) {
    return failed(Action::Open, path, "it is not a regular file (a device or a pipe)");
  }
  const std::string tooLarge =
      "the file is larger than " + std::to_string(kLargestRead >> 20) + " MiB";
  if (static_cast<std::size_t>(status.st_size) > kLargestRead) {
    return failed(Action::Open, path, tooLarge);
  }

  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return failedWithErrno(Action::Open, path, errno);
    }
    if (count == 0) break;
    // The file may grow while it is read; the bound holds all the same.
    if (bytes.size() + static_cast<std::size_t>(count) > kLargestRead) {
      return failed(Action::Open, path, tooLarge);
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

Status DiskFileSystem::writeFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return failed(Action::Save, path, "no file name was given");

  // A pipe, a device or a socket, named directly or at the end of symbolic links
  // (such as the /dev/fd/63 of "--gcode >(gzip > prog.gz)"), has nothing that
  // could be renamed over it: the bytes go into it as they are.
  struct stat reached {};
  if (::stat(path.c_str(), &reached) == 0 && !S_ISREG(reached.st_mode) &&
      !S_ISDIR(reached.st_mode)) {
    // Writing a program over the first blocks of a disk is never what was meant.
    if (S_ISBLK(reached.st_mode))
      return failed(Action::Save, path, "it is a disk device, not a file");
    if (std::optional<Status> sent = writeIntoStream(path, bytes, reached.st_mode)) return *sent;
    // It was replaced by a regular file meanwhile: that is saved as any other.
  }

  const std::optional<std::string> resolved = resolvedTarget(path);
  if (!resolved) {
    return failed(Action::Save, path, "it is a symbolic link to a file that does not exist");
  }
  const std::string& target = *resolved;

  bool replacing = false;
  mode_t oldMode = 0;
  struct stat status {};
  if (::lstat(target.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return failedWithErrno(Action::Save, path, EISDIR);
    if (!S_ISREG(status.st_mode)) {
      return failed(Action::Save, path, "it is not a regular file (a device or a pipe)");
    }
    replacing = true;
    oldMode = status.st_mode & 07777;
  } else if (errno != ENOENT) {
    return failedWithErrno(Action::Save, path, errno);
  }

  const std::size_t slash = target.rfind('/');
  const std::string folderPrefix = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty()) return failedWithErrno(Action::Save, path, EISDIR);
  // The temporary name adds a dot and ".XXXXXX"; a name near the limit gets a
  // short stand-in so that the temporary file can still be made.
  if (name.size() + 2 + kRandomPartLength > NAME_MAX) name = "vantrel";

  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < kTemporaryNameTries && fd < 0; ++attempt) {
    temporary = folderPrefix + "." + name + "." + randomPart();
    // O_EXCL | O_NOFOLLOW: the temporary file is always a new file of our own.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                kNewFileMode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return failedWithErrno(Action::Save, path, errno);
  Descriptor file(fd);

  auto abandon = [&](int error) {
    if (file.get() >= 0) file.close();
    ::unlink(temporary.c_str());
    return Status(failedWithErrno(Action::Save, path, error));
  };

  // The replaced file's permissions carry over. Failing to copy them costs no
  // data (the file keeps the new-file mode), so the save goes on.
  if (replacing) (void)::fchmod(file.get(), oldMode);

  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = writeSome(file.get(), bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return abandon(errno);
    }
    // write(2) returns 0 for a non-empty request only when nothing more fits.
    if (count == 0) return abandon(ENOSPC);
    written += static_cast<std::size_t>(count);
  }
  // EINVAL: the file system has no flush of its own; the data is then as safe as
  // that file system makes it.
  if (::fsync(file.get()) != 0 && errno != EINVAL) return abandon(errno);
  if (file.close() != 0) return abandon(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon(errno);

  // Flushing the folder makes the new name last over a power cut; the file is in
  // place either way, so a failure here is no failure of the save.
  const std::string folder = folderPrefix.empty() ? "." : folderPrefix;
  Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) (void)::fsync(directory.get());
  return Status::success();
}

std::optional<Status> DiskFileSystem::writeIntoStream(const std::string& path,
                                                      std::string_view bytes, mode_t kind) {
  // O_NONBLOCK for the open only: a pipe that nothing reads fails with ENXIO
  // instead of waiting for a reader that may never come, and a serial port does
  // not wait for its carrier. No O_CREAT or O_TRUNC: nothing is made or cut.
  // A reader started just before the save ("reader < pipe & vantrel-cli --gcode
  // pipe") may not have opened a named pipe yet, so ENXIO is tried again for a
  // short while.
  const auto giveUp = std::chrono::steady_clock::now() + kReaderWait;
  int fd = -1;
  int error = 0;
  for (;;) {
    fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    error = errno;
    if (fd >= 0 || error != ENXIO || !S_ISFIFO(kind) ||
        std::chrono::steady_clock::now() >= giveUp) {
      break;
    }
    std::this_thread::sleep_for(kReaderPoll);
  }
  Descriptor stream(fd);
  if (stream.get() < 0) {
    if (error == ENXIO && S_ISFIFO(kind)) {
      return Status(failed(Action::Save, path,
                           "nothing is reading from the pipe (start the program that reads "
                           "it first)"));
    }
    if (error == ENXIO && S_ISSOCK(kind)) {
      return Status(failed(Action::Save, path, "it is a socket, which cannot be opened as a file"));
    }
    return Status(failedWithErrno(Action::Send, path, error));
  }
  struct stat status {};
  if (::fstat(stream.get(), &status) != 0)
    return Status(failedWithErrno(Action::Send, path, errno));
  if (S_ISREG(status.st_mode)) return std::nullopt;
  if (S_ISBLK(status.st_mode)) {
    return Status(failed(Action::Save, path, "it is a disk device, not a file"));
  }
  const int flags = ::fcntl(stream.get(), F_GETFL);
  if (flags < 0 || ::fcntl(stream.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return Status(failedWithErrno(Action::Send, path, errno));
  }

  const BrokenPipeGuard guard;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = writeSome(stream.get(), bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      if (errno == EPIPE && written == 0) {
        // An unnamed pipe opens even when its reader has gone.
        return Status(failed(Action::Save, path,
                             "nothing is reading from the pipe (the program that read it has "
                             "ended)"));
      }
      if (errno == EPIPE) {
        return Status(failed(Action::Save, path,
                             std::generic_category().message(EPIPE) +
                                 " (the program reading from the pipe stopped after " +
                                 std::to_string(written) + " of " + std::to_string(bytes.size()) +
                                 " bytes)"));
      }
      return Status(failedWithErrno(Action::Send, path, errno));
    }
    if (count == 0) return Status(failedWithErrno(Action::Send, path, ENOSPC));
    written += static_cast<std::size_t>(count);
  }
  // close(2) interrupted has still closed the descriptor on Linux; the bytes are
  // then with the receiver as after any other close.
  if (stream.close() != 0 && errno != EINTR) {
    return Status(failedWithErrno(Action::Send, path, errno));
  }
  return Status::success();
}

ssize_t DiskFileSystem::writeSome(int fd, const char* data, std::size_t size) {
  return ::write(fd, data, size);
}

}  // namespace vantrel
