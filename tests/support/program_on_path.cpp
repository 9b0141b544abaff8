// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/program_on_path.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace vantrel::testing {

// Walks the folders of the search path in order and returns the first candidate that passes the
// execute check and then the caller's test.
std::optional<std::filesystem::path> programOnPath(
    std::string_view name, const std::function<bool(const std::filesystem::path&)>& accepts) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  // An unset PATH leaves an empty first entry here, which the loop skips, so /usr/bin is still
  // searched.
  folders += ":/usr/bin";
  std::stringstream list(folders);
  std::string folder;
  while (std::getline(list, folder, ':')) {
    if (folder.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) != 0) continue;
    if (!accepts || accepts(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace vantrel::testing
