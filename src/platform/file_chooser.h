// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

/// The platform's open and save dialogs. Each returns the full path chosen, or
/// nothing when the operator cancelled.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  /// Asks for an existing file to open, starting in `initialFolder` (empty: the
  /// platform's choice).
  virtual std::optional<std::string> chooseOpen(std::string_view initialFolder) = 0;
  /// Asks for a file to create or replace, starting in `initialFolder`, with
  /// `defaultSuffix` (without a dot) added to a name typed without one.
  virtual std::optional<std::string> chooseSave(std::string_view initialFolder,
                                                std::string_view defaultSuffix) = 0;
};

}  // namespace vantrel
