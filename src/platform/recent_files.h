// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace vantrel {

/// Where the list of recently used points files is kept between runs (the
/// user's settings).
class RecentFiles {
 public:
  virtual ~RecentFiles() = default;
  /// The paths as last stored, most recent first; empty when none were.
  virtual std::vector<std::string> load() const = 0;
  /// Replaces the stored list with `paths`, most recent first.
  virtual void store(const std::vector<std::string>& paths) = 0;
};

}  // namespace vantrel
