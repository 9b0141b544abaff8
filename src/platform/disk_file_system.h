// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace vantrel {

/// The files of the local disk, through POSIX calls.
///
/// A read takes a regular file whole. A write never truncates the file it
/// replaces: the bytes go to a new temporary file ".<name>.XXXXXX" in the same
/// folder, which is flushed to the disk and then renamed over the target, so the
/// target holds either its old bytes or all the new ones. A target that is a
/// symbolic link is replaced through it (the link stays). A replaced file keeps
/// its permission bits; a new file gets 0644 less the process's umask. The new
/// file takes the name: other hard links to the old file keep the old bytes.
///
/// A target that is a pipe or a character device (a serial port), named directly
/// or through symbolic links (as /dev/fd/N is), is opened and written as it
/// stands: there is nothing to rename over it, and what was sent cannot be taken
/// back. A named pipe that nothing reads is refused after two seconds instead of
/// waiting for a reader for ever; a reader that goes away part-way fails the save
/// (SIGPIPE does not end the program). A socket and a disk device are refused.
///
/// Failures name the file and the cause, for example
/// `cannot open "/x/y.scb": No such file or directory (the file does not exist)`
/// or `cannot save "/x/y.txt": No space left on device (the disk is full)`.
class DiskFileSystem : public FileSystem {
 public:
  /// The bytes of the regular file at `path`. Folders, devices and pipes are
  /// refused without reading them, and so is a file above `kLargestRead`.
  Result<std::string> readFile(const std::string& path) override;
  /// Replaces or creates the regular file at `path` with exactly `bytes`, or
  /// writes them into the pipe or character device that `path` reaches. A
  /// folder, a socket or a disk device is refused and left alone. On any failure a
  /// regular file is unchanged and the temporary file is removed.
  Status writeFile(const std::string& path, std::string_view bytes) override;

  /// The largest file a read takes. Every file the job reads is a few kilobytes;
  /// the bound keeps a wrongly chosen huge file from exhausting the memory.
  static constexpr std::size_t kLargestRead = std::size_t{64} << 20;

 protected:
  /// Writes up to `size` bytes of `data` to `fd`, as write(2) does: the number of
  /// bytes written, or -1 with errno set. The one place where bytes reach the
  /// disk, so a test can make it write little at a time or fail part-way.
  virtual ssize_t writeSome(int fd, const char* data, std::size_t size);

 private:
  /// Writes `bytes` into the pipe, device or socket at `path`, whose file type
  /// `kind` was found before; nothing when the open reached a regular file.
  std::optional<Status> writeIntoStream(const std::string& path, std::string_view bytes,
                                        mode_t kind);
};

}  // namespace vantrel
