// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "platform/recent_files.h"

namespace vantrel {

/// The recent-files list in QSettings, under the key "recentFiles": the
/// user's Vantrel settings, or an INI file of its own (a test's scratch file).
/// Paths go in and out in the file system's own encoding.
class QtRecentFiles : public RecentFiles {
 public:
  /// The user's settings when `settingsFile` is empty, else that INI file.
  explicit QtRecentFiles(QString settingsFile = {}) : settingsFile_(std::move(settingsFile)) {}

  std::vector<std::string> load() const override;
  void store(const std::vector<std::string>& paths) override;

 private:
  QString settingsFile_;
};

}  // namespace vantrel
