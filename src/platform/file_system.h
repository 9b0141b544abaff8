// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "job/result.h"

namespace vantrel {

/// Whole-file reads and all-or-nothing writes of the files a job uses.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// The bytes of the file at `path`; a failure names the file and the cause.
  virtual Result<std::string> readFile(const std::string& path) = 0;
  /// Replaces (or creates) the file at `path` with exactly `bytes`. Either every
  /// byte is in place or the old file is untouched and no temporary file is left.
  virtual Status writeFile(const std::string& path, std::string_view bytes) = 0;
};

}  // namespace vantrel
