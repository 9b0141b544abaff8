// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace vantrel::testing {

/// A small, really full-able disk for tests: a tmpfs of `bytes` bytes and at most
/// `files` files mounted on a fresh folder under the temporary folder, unmounted
/// and removed again at the end. Mounting needs the superuser and a machine that
/// allows mounts (a container may not); when it fails, `mounted()` is false and
/// `why()` says why, for the test to skip. Nothing under /dev is ever used: a save
/// renames its temporary file over the target, which would replace a device node.
class SmallDisk {
 public:
  SmallDisk(std::size_t bytes, std::size_t files) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantrel-small-disk-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      why_ = std::string("cannot make a folder to mount on: ") + std::strerror(errno);
      return;
    }
    folder_ = pattern;
    const std::string options =
        "size=" + std::to_string(bytes) + ",nr_inodes=" + std::to_string(files) + ",mode=0755";
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      why_ = std::string("cannot mount a small tmpfs here: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  /// The path of `name` on the disk.
  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace vantrel::testing
