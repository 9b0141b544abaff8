// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace vantrel {

/// The folder that holds the program's own executable file.
class ProgramFolder {
 public:
  virtual ~ProgramFolder() = default;
  virtual std::string path() const = 0;
};

}  // namespace vantrel
