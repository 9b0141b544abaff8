// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "job/machining_settings.h"

namespace vantrel {

// The one table of the machining settings. Each row says all that the points
// file, the command line, the tool dialog, the JSON dump and the printout need
// to know about one setting; they iterate the table and spell no setting of
// their own. The default is the field's initial value in `MachiningSettings`.

/// What a setting's number is measured in: its unit caption, and whether a unit
/// switch converts it.
enum class SettingUnit {
  Length,  ///< drawing units, inches or millimetres; converted by a unit switch
  Feed,    ///< drawing units per minute; converted by a unit switch
  None,    ///< a choice (or a number of no unit): never converted
};

/// Which settings are taken, kept and printed together.
enum class SettingGroup {
  /// How deep, in what passes, how high and how fast the tool plunges: only
  /// together do they make a program, so the dialog checks and keeps them as a
  /// set and the printout lists all of them when one is not at its default.
  ZSettings,
  /// Taken and kept on its own; printed when it is not at its default.
  Alone,
};

/// One word a choice setting takes.
struct SettingChoice {
  std::int16_t value;        ///< the setting's value as its enum holds it
  std::string_view word;     ///< in the points file, the JSON and the command line: "round"
  std::string_view caption;  ///< the dialog's option: "Round Corners"
};

/// One machining setting, as every reader and writer of settings sees it.
struct SettingRow {
  MachiningSetting setting;
  /// Its name in the settings lines of the points file and in the JSON dump.
  std::string_view name;
  /// The command line's option, and its --help text.
  std::string_view option;
  std::string_view optionHelp;
  /// How the --units help names it among the settings a unit switch converts.
  std::string_view helpName;
  /// The dialog's caption of its box, which the printout, the dialog's
  /// rejections and its unit-switch note also use: "Cut Depth".
  std::string_view caption;
  /// How a refusal names it: "the cutting depth".
  std::string_view operatorName;
  /// The dialog's tooltip after "Caption: ": {unit} stands for the unit's name,
  /// {plain} for the range of a plain number, {passes} for the most passes.
  /// Empty for no tooltip.
  std::string_view toolTip;
  SettingUnit unit;
  SettingGroup group;
  /// The range of a number: whether it is written as a Z word or a length and
  /// so must have a plain decimal form (0, or 0.0001 to below 10000000 in
  /// size), and whether it may be negative.
  bool plain;
  bool negativeAllowed;
  /// The field of a number setting; null for a choice.
  float MachiningSettings::*number;
  /// The words of a choice setting, the default's among them; empty for a number.
  std::span<const SettingChoice> choices;
  /// The value of a choice setting, and its store; null for a number.
  std::int16_t (*choiceOf)(const MachiningSettings&);
  void (*setChoice)(MachiningSettings&, std::int16_t);
  /// Whether only the grbl and LinuxCNC programs read it (the tool change, the
  /// spin-up, the coolant): the classic program has no words for it, and the
  /// JSON of a job written for the classic controller leaves it out.
  bool controllerOnly;
  /// Whether it is one of the settings of cutting parts out of a sheet (the
  /// tabs, the entry, the direction, the finishing allowance, the leads' shape,
  /// the feed height): the tool dialog groups them under "Sheet", and the JSON
  /// holds one only when it is not at its default, so that a job that uses none
  /// of them dumps as it always has.
  bool sheetCutting;

  bool isChoice() const { return number == nullptr; }
};

/// Every machining setting, in the order the points file writes them, the JSON
/// lists them and the dialog shows them.
std::span<const SettingRow> settingRows();

/// The row of `setting`.
const SettingRow& settingRow(MachiningSetting setting);

/// The operator's name of a setting, as refusals use it: "the cutting depth",
/// "the clearance height", "the depth per pass", "the plunge feed", "the corners",
/// "the lead".
std::string machiningSettingName(MachiningSetting setting);

/// Whether the setting is at its default: a number written as its default is
/// (`generalText`), a choice the default's.
bool settingAtDefault(const SettingRow& row, const MachiningSettings& settings);

/// The setting as the points file and the JSON write it: a number's
/// `generalText`, a choice's word.
std::string settingText(const SettingRow& row, const MachiningSettings& settings);

/// The choice of a choice setting that `word` names exactly, or null.
const SettingChoice* choiceNamed(const SettingRow& row, std::string_view word);

/// The choice a choice setting holds.
const SettingChoice& heldChoice(const SettingRow& row, const MachiningSettings& settings);

/// The words of a choice setting for a message: "sharp or round".
std::string choiceWords(const SettingRow& row);

/// Copies the one setting of `row` from `from` into `to`.
void copySetting(const SettingRow& row, const MachiningSettings& from, MachiningSettings& to);

/// The unit beside a box of `unit`: "in" or "mm" for a length, "in/min" or
/// "mm/min" for a feed, nothing for no unit.
std::string unitCaption(SettingUnit unit, bool millimetres);

/// The unit's name in running text: "inches", "millimetres per minute"; "" for none.
std::string unitName(SettingUnit unit, bool millimetres);

/// The range of a plain number in running text: "0, or from 0.0001 to below 10000000".
std::string plainRangeText();

/// The dialog's tooltip of the setting's box in the unit selected: "Cut Depth: "
/// and the row's tip; "" when the row has none.
std::string settingToolTip(const SettingRow& row, bool millimetres);

/// The names (`field` of each row, e.g. `&SettingRow::caption`) of the settings a
/// unit switch converts, in running text: "Cut Depth, Clearance, Depth per Pass,
/// Plunge Feed and Lead".
std::string convertedSettingNames(std::string_view SettingRow::*field);

}  // namespace vantrel
