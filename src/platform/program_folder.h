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
