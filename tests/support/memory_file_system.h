// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "job/message_text.h"
#include "platform/file_system.h"

namespace vantrel::testing {

/// A file system held in a map from path to bytes. It records every path read
/// and written, and can be told to fail reads or writes with a given message;
/// a failed write leaves the stored files as they were, as the real one does.
class MemoryFileSystem : public FileSystem {
 public:
  Result<std::string> readFile(const std::string& path) override {
    readPaths.push_back(path);
    if (readFailure_) return Failure{*readFailure_};
    auto file = files.find(path);
    if (file == files.end()) {
      return Failure{cannotOpenText(path, "No such file or directory (the file does not exist)")};
    }
    return file->second;
  }

  Status writeFile(const std::string& path, std::string_view bytes) override {
    writtenPaths.push_back(path);
    if (writeFailure_) return Failure{*writeFailure_};
    files[path] = std::string(bytes);
    return Status::success();
  }

  /// Every later read fails with `message` (until `clearFailures`).
  void failReadsWith(std::string message) { readFailure_ = std::move(message); }
  /// Every later write fails with `message` and stores nothing.
  void failWritesWith(std::string message) { writeFailure_ = std::move(message); }
  void clearFailures() {
    readFailure_.reset();
    writeFailure_.reset();
  }

  /// The files, by path; a test may put files here before a read.
  std::map<std::string, std::string> files;
  /// The paths asked for, in order, failed calls included.
  std::vector<std::string> readPaths;
  std::vector<std::string> writtenPaths;

 private:
  std::optional<std::string> readFailure_;
  std::optional<std::string> writeFailure_;
};

}  // namespace vantrel::testing
