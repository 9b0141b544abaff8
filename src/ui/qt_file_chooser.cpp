// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_file_chooser.h"

#include <QFile>
#include <QStringList>

#include "ui/focus_return.h"

namespace vantrel {
namespace {

// Runs modal open and save dialogs and returns the chosen path in the file system's encoding.
// chooseOpen and chooseSave set the mode of their own dialog and pass it to run, which adds the
// shared options, filters and start folder, executes it and reads the selection. Cancelling comes
// back as nullopt.
QString fromFileSystem(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

}  // namespace

QStringList QtFileChooser::nameFilters(const FileFilters& filters) {
  QStringList shown;
  for (const FileFilter& filter : filters) {
    QStringList patterns;
    for (const std::string& pattern : filter.patterns) patterns << QString::fromStdString(pattern);
    // A filter named "Points files" with the patterns *.scb and *.txt becomes "Points files (*.scb
    // *.txt)", the form QFileDialog parses.
    shown << QString::fromStdString(filter.name) + QStringLiteral(" (") +
                 patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return shown;
}

std::optional<std::string> QtFileChooser::chooseOpen(std::string_view initialFolder,
                                                     const FileFilters& filters) {
  // Locals are destroyed in reverse order, so the dialog is gone before focus is.
  const FocusReturn focus;
  QFileDialog dialog(focus.window(), QStringLiteral("Open"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return run(dialog, initialFolder, filters);
}

std::optional<std::string> QtFileChooser::chooseSave(std::string_view initialFolder,
                                                     std::string_view defaultSuffix,
                                                     const FileFilters& filters) {
  const FocusReturn focus;
  QFileDialog dialog(focus.window(), QStringLiteral("Save As"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(fromFileSystem(defaultSuffix));
  return run(dialog, initialFolder, filters);
}

std::optional<std::string> QtFileChooser::run(QFileDialog& dialog, std::string_view initialFolder,
                                              const FileFilters& filters) {
  // Adds to the options the dialog already has instead of replacing them.
  dialog.setOptions(dialog.options() | options_);
  if (!filters.empty()) dialog.setNameFilters(nameFilters(filters));
  // An empty folder leaves the start folder to the dialog.
  if (!initialFolder.empty()) dialog.setDirectory(fromFileSystem(initialFolder));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  // An accepted dialog without a file name counts as cancelled, so callers never receive an empty
  // path.
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  return QFile::encodeName(chosen.front()).toStdString();
}

}  // namespace vantrel
