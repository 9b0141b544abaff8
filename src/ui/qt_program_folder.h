// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/program_folder.h"

namespace vantrel {

/// The folder of the running executable, as Qt finds it, and the user's
/// documents folder.
class QtProgramFolder : public ProgramFolder {
 public:
  /// The absolute folder path, in the file system's own encoding.
  std::string path() const override;
  /// Whether the process may create files in that folder.
  bool writable() const override;
  /// QStandardPaths' documents location, in the file system's own encoding.
  std::string documentsPath() const override;
};

}  // namespace vantrel
