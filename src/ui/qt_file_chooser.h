// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDialog>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_chooser.h"

namespace vantrel {

/// The open and save dialogs on QFileDialog, over the window that is active when
/// they are shown. Paths go in and out in the file system's own encoding.
class QtFileChooser : public FileChooser {
 public:
  /// `options` are added to every dialog (a test passes DontUseNativeDialog so
  /// that it can fill the dialog in).
  explicit QtFileChooser(QFileDialog::Options options = {}) : options_(options) {}

  /// An existing file chosen in an open dialog; nothing when cancelled.
  std::optional<std::string> chooseOpen(std::string_view initialFolder,
                                        const FileFilters& filters) override;
  /// A file to create or replace, chosen in a save dialog that asks before
  /// replacing an existing file and adds `defaultSuffix` to a name typed without
  /// one; nothing when cancelled.
  std::optional<std::string> chooseSave(std::string_view initialFolder,
                                        std::string_view defaultSuffix,
                                        const FileFilters& filters) override;
  /// The dialog's name filters for `filters`: "Points files (*.scb)".
  static QStringList nameFilters(const FileFilters& filters);

 private:
  std::optional<std::string> run(QFileDialog& dialog, std::string_view initialFolder,
                                 const FileFilters& filters);
  QFileDialog::Options options_;
};

}  // namespace vantrel
