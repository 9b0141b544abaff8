// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_machine_preferences.h"

#include <QSettings>
#include <memory>
#include <string>

namespace vantrel {
namespace {

const QString kKey = QStringLiteral("controller");

// Each call opens its own settings object, which lives only for the caller's statement. An empty
// `file` means the user's native settings, anything else an INI file at that path.
std::unique_ptr<QSettings> settingsAt(const QString& file) {
  if (file.isEmpty()) {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Vantrel"), QStringLiteral("Vantrel"));
  }
  return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

}  // namespace

ControllerProfile QtMachinePreferences::controller() const {
  const std::string word = settingsAt(settingsFile_)->value(kKey).toString().toStdString();
  // A stored word that `controllerNamed` does not recognise falls back to Classic instead of
  // failing.
  return controllerNamed(word).value_or(ControllerProfile::Classic);
}

void QtMachinePreferences::storeController(ControllerProfile controller) {
  // Stores the word, not the enum's number, so reordering the enum leaves saved settings valid.
  const std::string_view word = controllerName(controller).word;
  settingsAt(settingsFile_)
      ->setValue(kKey, QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size())));
}

}  // namespace vantrel
