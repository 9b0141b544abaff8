// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace vantrel {

/// The folder that holds the program's own executable file, and the user's
/// documents folder for when the program's folder takes no files.
class ProgramFolder {
 public:
  virtual ~ProgramFolder() = default;
  virtual std::string path() const = 0;
  /// Whether the operator may create files in the program's folder (an
  /// installed program's folder, such as /usr/bin, is not).
  virtual bool writable() const = 0;
  /// The user's documents folder; empty when the platform knows none.
  virtual std::string documentsPath() const = 0;
};

}  // namespace vantrel
