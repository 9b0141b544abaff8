// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "platform/machine_preferences.h"

namespace vantrel {

/// The machine's preferences in QSettings, beside the recent files: the
/// controller's word ("grbl") under the key "controller", in the user's Vantrel
/// settings or an INI file of its own (a test's scratch file).
class QtMachinePreferences : public MachinePreferences {
 public:
  /// The user's settings when `settingsFile` is empty, else that INI file.
  explicit QtMachinePreferences(QString settingsFile = {})
      : settingsFile_(std::move(settingsFile)) {}

  ControllerProfile controller() const override;
  void storeController(ControllerProfile controller) override;

 private:
  QString settingsFile_;
};

}  // namespace vantrel
