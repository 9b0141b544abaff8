// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_recent_files.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <memory>

namespace vantrel {
namespace {

// Keeps a list of paths as one string list in QSettings. load and store each open the settings
// anew through settingsAt and convert between Qt strings and the file system's encoding.
const QString kKey = QStringLiteral("recentFiles");

std::unique_ptr<QSettings> settingsAt(const QString& file) {
  if (file.isEmpty()) {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Vantrel"), QStringLiteral("Vantrel"));
  }
  return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

}  // namespace

std::vector<std::string> QtRecentFiles::load() const {
  std::vector<std::string> paths;
  for (const QString& path : settingsAt(settingsFile_)->value(kKey).toStringList()) {
    // Empty entries are dropped.
    if (!path.isEmpty()) paths.push_back(QFile::encodeName(path).toStdString());
  }
  return paths;
}

void QtRecentFiles::store(const std::vector<std::string>& paths) {
  QStringList list;
  for (const std::string& path : paths) {
    list << QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
  }
  // The temporary QSettings is destroyed at the end of this statement, and its destructor writes
  // the change out.
  settingsAt(settingsFile_)->setValue(kKey, list);
}

}  // namespace vantrel
