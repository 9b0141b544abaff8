// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

/// One file type a dialog offers: its name ("Points files") and the name
/// patterns it shows ("*.scb"); "*" shows every file.
struct FileFilter {
  std::string name;
  std::vector<std::string> patterns;

  bool operator==(const FileFilter&) const = default;
};

/// The file types of one dialog, the first one chosen when it opens.
using FileFilters = std::vector<FileFilter>;

/// The platform's open and save dialogs. Each returns the full path chosen, or
/// nothing when the operator cancelled.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  /// Asks for an existing file to open, starting in `initialFolder` (empty: the
  /// platform's choice) and offering the file types `filters`.
  virtual std::optional<std::string> chooseOpen(std::string_view initialFolder,
                                                const FileFilters& filters) = 0;
  /// Asks for a file to create or replace, starting in `initialFolder`, with
  /// `defaultSuffix` (without a dot) added to a name typed without one, offering
  /// the file types `filters`.
  virtual std::optional<std::string> chooseSave(std::string_view initialFolder,
                                                std::string_view defaultSuffix,
                                                const FileFilters& filters) = 0;
};

}  // namespace vantrel
