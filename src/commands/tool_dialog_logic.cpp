// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/tool_dialog_logic.h"

#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

#include "input/strict_number.h"
#include "job/number_text.h"
#include "job/settings_table.h"
#include "job/unit_switch.h"

namespace vantrel {
namespace {

/// The unit of each of the tool's boxes.
SettingUnit unitOf(ToolBox box) {
  switch (box) {
    case ToolBox::Diameter:
      return SettingUnit::Length;
    case ToolBox::Feed:
      return SettingUnit::Feed;
    case ToolBox::Speed:
      return SettingUnit::None;
  }
  return SettingUnit::None;
}

// A fault's text as a sentence of its own: "The clearance height ...".
std::string sentence(std::string text) {
  if (!text.empty()) {
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  }
  return text;
}

std::string rejection(std::string_view box, const std::string& why, float kept) {
  // "Diameter is empty", "Horizontal Feed: \"abc\" is not a number".
  std::string text(box);
  text += why.starts_with("is ") ? " " : ": ";
  text += why;
  text += "; kept ";
  text += generalText(kept);
  return text;
}

/// Whether `fault` is about `setting`, alone or weighed against another.
bool names(const MachiningFault& fault, MachiningSetting setting) {
  return fault.setting == setting || fault.against == setting;
}

}  // namespace

std::array<std::string, kMachiningSettingCount> ToolDialogControls::defaultSettingControls() {
  std::array<std::string, kMachiningSettingCount> controls;
  for (const SettingRow& row : settingRows()) {
    controls[static_cast<std::size_t>(row.setting)] = settingText(row, MachiningSettings{});
  }
  return controls;
}

std::string unitCaption(ToolBox box, bool millimetres) {
  return unitCaption(unitOf(box), millimetres);
}

std::string unitCaption(MachiningSetting setting, bool millimetres) {
  return unitCaption(settingRow(setting).unit, millimetres);
}

std::string boxToolTip(ToolBox box, bool millimetres) {
  const std::string unit = unitName(unitOf(box), millimetres);
  switch (box) {
    case ToolBox::Diameter:
      return "Diameter of the tool, in " + unit +
             ". 0 or more; the tool centre runs half of it from the path (0: on the path).";
    case ToolBox::Feed:
      return "Horizontal feed: the cutting speed along the path, in " + unit + ". Any number.";
    case ToolBox::Speed:
      return "Spindle speed, in revolutions per minute. Any number.";
  }
  return {};
}

std::string boxToolTip(MachiningSetting setting, bool millimetres) {
  return settingToolTip(settingRow(setting), millimetres);
}

std::string diameterRefusal(float diameter) {
  if (diameter < 0) return generalText(diameter) + " is negative";
  return {};
}

std::string CommitReport::summary() const {
  std::vector<const std::string*> errors = {&diameterError, &feedError, &speedError};
  for (const SettingRow& row : settingRows()) {
    if (row.group == SettingGroup::ZSettings) errors.push_back(&settingError(row.setting));
  }
  errors.push_back(&settingsError);
  for (const SettingRow& row : settingRows()) {
    if (row.group == SettingGroup::Alone) errors.push_back(&settingError(row.setting));
  }
  std::string text;
  for (const std::string* error : errors) {
    if (error->empty()) continue;
    if (!text.empty()) text += ". ";
    text += *error;
  }
  return text;
}

std::string CommitReport::boxError(MachiningSetting setting) const {
  const std::string& own = settingError(setting);
  if (!own.empty() || settingRow(setting).group == SettingGroup::Alone) return own;
  if (settingsFault && names(*settingsFault, setting)) return settingsError;
  return {};
}

void ToolDialogLogic::load() {
  matchRadiusToDiameter(job_);
  showJob();
}

void ToolDialogLogic::showJob() {
  controls_.offsetLeft = job_.offsetSide == kOffsetLeft;
  fillToolBoxes();
  fillSettingControls();
}

void ToolDialogLogic::fillToolBoxes() {
  controls_.diameter = generalText(job_.toolDiameter);
  controls_.feed = generalText(job_.feedRate);
  controls_.speed = generalText(job_.spindleSpeed);
  controls_.millimetres = job_.isMetric();
}

void ToolDialogLogic::fillSettingControls() {
  for (const SettingRow& row : settingRows()) {
    controls_[row.setting] = settingText(row, job_.machining);
  }
}

CommitReport ToolDialogLogic::commit() {
  CommitReport report;
  job_.offsetSide = controls_.offsetLeft ? kOffsetLeft : kOffsetRight;
  // A choice is the option selected: it is taken as it stands.
  for (const SettingRow& row : settingRows()) {
    if (!row.isChoice()) continue;
    if (const SettingChoice* choice = choiceNamed(row, controls_[row.setting])) {
      row.setChoice(job_.machining, choice->value);
    }
  }

  // A box that does not hold a number keeps its field's old value, so a typing
  // slip never turns into a zero diameter or feed.
  if (auto diameter = strictNumber(controls_.diameter)) {
    if (std::string why = diameterRefusal(diameter.value()); why.empty()) {
      job_.toolDiameter = diameter.value();
    } else {
      report.diameterError = rejection("Diameter", why, job_.toolDiameter);
    }
  } else {
    report.diameterError = rejection("Diameter", diameter.error(), job_.toolDiameter);
  }
  // The radius follows the diameter the job now holds, a kept one too.
  matchRadiusToDiameter(job_);
  if (auto feed = strictNumber(controls_.feed)) {
    job_.feedRate = feed.value();
  } else {
    report.feedError = rejection("Horizontal Feed", feed.error(), job_.feedRate);
  }
  if (auto speed = strictNumber(controls_.speed)) {
    job_.spindleSpeed = speed.value();
  } else {
    report.speedError = rejection("Speed RPM", speed.error(), job_.spindleSpeed);
  }

  // The Z settings only make a program together (the clearance above the first
  // cut, a bounded number of passes), so the values read are checked as a set
  // and reach the job all of them or not at all.
  MachiningSettings read = job_.machining;
  for (const SettingRow& row : settingRows()) {
    if (row.isChoice() || row.group != SettingGroup::ZSettings) continue;
    if (auto value = strictNumber(controls_[row.setting])) {
      read.*row.number = value.value();
    } else {
      report.settingErrors[static_cast<std::size_t>(row.setting)] =
          rejection(row.caption, value.error(), read.*row.number);
    }
  }
  std::optional<MachiningFault> fault = checkMachiningSettings(read);
  if (fault) {
    // A setting taken alone that is weighed against them (the tab height against
    // the cutting depth) is read from its box for this check, so that a depth
    // and a tab height lowered together are no refusal; it is taken below.
    MachiningSettings withBoxes = read;
    bool boxRead = false;
    for (const MachiningSetting named : {fault->setting, fault->against}) {
      const SettingRow& row = settingRow(named);
      if (row.isChoice() || row.group != SettingGroup::Alone) continue;
      if (auto value = strictNumber(controls_[named])) {
        withBoxes.*row.number = value.value();
        boxRead = true;
      }
    }
    if (boxRead && !checkMachiningSettings(withBoxes)) fault.reset();
  }
  if (fault) {
    report.settingsError = sentence(fault->text) + "; the Z settings were kept";
    report.settingsFault = std::move(fault);
  } else {
    job_.machining = read;
  }

  // Each setting taken alone, checked with the settings the job now holds: a
  // refused one keeps its old value and leaves the rest as they came out above.
  for (const SettingRow& row : settingRows()) {
    if (row.isChoice() || row.group != SettingGroup::Alone) continue;
    std::string& error = report.settingErrors[static_cast<std::size_t>(row.setting)];
    float& held = job_.machining.*row.number;
    if (auto value = strictNumber(controls_[row.setting])) {
      MachiningSettings withValue = job_.machining;
      withValue.*row.number = value.value();
      const std::optional<MachiningFault> fault = checkMachiningSettings(withValue);
      if (fault && names(*fault, row.setting)) {
        error = sentence(fault->text) + "; kept " + generalText(held);
      } else {
        held = value.value();
      }
    } else {
      error = rejection(row.caption, value.error(), held);
    }
  }
  return report;
}

void ToolDialogLogic::choiceClicked(MachiningSetting setting, std::string_view word) {
  const SettingRow& row = settingRow(setting);
  controls_[setting] = std::string(word);
  if (const SettingChoice* choice = choiceNamed(row, word)) {
    row.setChoice(job_.machining, choice->value);
  }
}

void ToolDialogLogic::sideClicked(bool offsetLeft) {
  controls_.offsetLeft = offsetLeft;
  job_.offsetSide = offsetLeft ? kOffsetLeft : kOffsetRight;
}

std::string ToolDialogLogic::unitClicked(bool millimetres) {
  // Clicking the unit the job already has is no switch: the committed tool and
  // whatever the boxes hold stay as they are.
  const UnitSwitch change = switchUnits(job_, millimetres);
  if (!change.switched) return {};
  const std::string unit = unitName(SettingUnit::Length, millimetres);
  const std::string converted = convertedSettingNames(&SettingRow::caption);
  std::string note;
  if (change.refused) {
    note = "In " + unit + " " + change.refused->text + ", so " + converted + " keep their numbers";
  } else {
    // The boxes may hold numbers typed since the last commit: they are converted
    // as the job's settings were.
    for (const SettingRow& row : settingRows()) {
      if (row.unit == SettingUnit::None || row.isChoice()) continue;
      std::string& box = controls_[row.setting];
      // A number too large to convert stays as typed, for the commit to refuse.
      auto value = strictNumber(box);
      if (!value) continue;
      if (const float inNewUnit = convertedValue(value.value(), millimetres);
          std::isfinite(inNewUnit)) {
        box = generalText(inNewUnit);
      }
    }
    note = converted + " converted to " + unit + (millimetres ? " (x 25.4" : " (/ 25.4") +
           ", to 4 decimals)";
  }
  controls_.offsetLeft = job_.offsetSide == kOffsetLeft;
  fillToolBoxes();
  return note + "; Diameter and Horizontal Feed are the " + (millimetres ? "millimetre" : "inch") +
         " defaults.";
}

}  // namespace vantrel
