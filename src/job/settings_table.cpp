// SPDX-License-Identifier: GPL-3.0-or-later
#include "job/settings_table.h"

#include <array>
#include <cassert>
#include <type_traits>
#include <vector>

#include "job/number_text.h"

namespace vantrel {
namespace {

template <auto Field>
std::int16_t choiceField(const MachiningSettings& settings) {
  return static_cast<std::int16_t>(settings.*Field);
}

template <auto Field>
void setChoiceField(MachiningSettings& settings, std::int16_t value) {
  using Choice = std::remove_cvref_t<decltype(settings.*Field)>;
  settings.*Field = static_cast<Choice>(value);
}

constexpr SettingChoice kCornerChoices[] = {
    {static_cast<std::int16_t>(CornerStyle::Sharp), "sharp", "Sharp Corners"},
    {static_cast<std::int16_t>(CornerStyle::Round), "round", "Round Corners"},
};

constexpr SettingChoice kCoolantChoices[] = {
    {static_cast<std::int16_t>(Coolant::Off), "off", "Coolant Off"},
    {static_cast<std::int16_t>(Coolant::Mist), "mist", "Mist Coolant"},
    {static_cast<std::int16_t>(Coolant::Flood), "flood", "Flood Coolant"},
};

/// Every machining setting. A new setting is a field of `MachiningSettings`
/// (with its default), its name in `MachiningSetting`, and one row here.
constexpr SettingRow kRows[] = {
    {.setting = MachiningSetting::CutDepth,
     .name = "cutDepth",
     .option = "--depth",
     .optionHelp = "Cutting depth below the work surface (Z0)",
     .helpName = "depth",
     .caption = "Cut Depth",
     .operatorName = "the cutting depth",
     .toolTip = "the depth of the last pass below the work surface Z0, in {unit}. {plain} in "
                "size; a negative depth cuts in the air, to try a program.",
     .unit = SettingUnit::Length,
     .group = SettingGroup::ZSettings,
     .plain = true,
     .negativeAllowed = true,
     .number = &MachiningSettings::cutDepth,
     .choices = {},
     .choiceOf = nullptr,
     .setChoice = nullptr,
     .controllerOnly = false},
    {.setting = MachiningSetting::Clearance,
     .name = "clearance",
     .option = "--clearance",
     .optionHelp = "Clearance height of the approach and every rapid move",
     .helpName = "clearance",
     .caption = "Clearance",
     .operatorName = "the clearance height",
     .toolTip = "the height of the approach and of every rapid move above Z0, in {unit}. {plain} "
                "in size, and above the first cutting level.",
     .unit = SettingUnit::Length,
     .group = SettingGroup::ZSettings,
     .plain = true,
     .negativeAllowed = true,
     .number = &MachiningSettings::clearance,
     .choices = {},
     .choiceOf = nullptr,
     .setChoice = nullptr,
     .controllerOnly = false},
    {.setting = MachiningSetting::PassDepth,
     .name = "passDepth",
     .option = "--pass-depth",
     .optionHelp = "Depth taken by each pass (0: one pass)",
     .helpName = "depth per pass",
     .caption = "Depth per Pass",
     .operatorName = "the depth per pass",
     .toolTip = "the depth each pass takes, in {unit}; 0 cuts the whole depth in one pass. "
                "{plain}, at most {passes} passes.",
     .unit = SettingUnit::Length,
     .group = SettingGroup::ZSettings,
     .plain = true,
     .negativeAllowed = false,
     .number = &MachiningSettings::passDepth,
     .choices = {},
     .choiceOf = nullptr,
     .setChoice = nullptr,
     .controllerOnly = false},
    {.setting = MachiningSetting::PlungeFeed,
     .name = "plungeFeed",
     .option = "--plunge-feed",
     .optionHelp = "Feed of each plunge (0: the horizontal feed)",
     .helpName = "plunge feed",
     .caption = "Plunge Feed",
     .operatorName = "the plunge feed",
     .toolTip = "the feed of each plunge, in {unit}; 0 plunges at the horizontal feed. 0 or more.",
     .unit = SettingUnit::Feed,
     .group = SettingGroup::ZSettings,
     .plain = false,
     .negativeAllowed = false,
     .number = &MachiningSettings::plungeFeed,
     .choices = {},
     .choiceOf = nullptr,
     .setChoice = nullptr,
     .controllerOnly = false},
    {.setting = MachiningSetting::Corners,
     .name = "corners",
     .option = "--corners",
     .optionHelp = "Outside corners: sharp (the tool centre on the bisector) or round (an arc "
                   "about the corner)",
     .helpName = "corners",
     .caption = "Corners",
     .operatorName = "the corners",
     .toolTip = {},
     .unit = SettingUnit::None,
     .group = SettingGroup::Alone,
     .plain = false,
     .negativeAllowed = false,
     .number = nullptr,
     .choices = kCornerChoices,
     .choiceOf = &choiceField<&MachiningSettings::corners>,
     .setChoice = &setChoiceField<&MachiningSettings::corners>,
     .controllerOnly = false},
    {.setting = MachiningSetting::Lead,
     .name = "lead",
     .option = "--lead",
     .optionHelp = "Length of the lead-in and lead-out on the tool's side (0: none)",
     .helpName = "lead",
     .caption = "Lead",
     .operatorName = "the lead",
     .toolTip = "the length of the lead-in and the lead-out beside the path, in {unit}; 0 "
                "plunges on the path. {plain}.",
     .unit = SettingUnit::Length,
     .group = SettingGroup::Alone,
     .plain = true,
     .negativeAllowed = false,
     .number = &MachiningSettings::lead,
     .choices = {},
     .choiceOf = nullptr,
     .setChoice = nullptr,
     .controllerOnly = false},
    {.setting = MachiningSetting::ToolNumber,
     .name = "toolNumber",
     .option = "--tool-number",
     .optionHelp = "Tool the grbl and LinuxCNC programs change to (0: no tool change)",
     .helpName = "tool number",
     .caption = "Tool Number",
     .operatorName = "the tool number",
     .toolTip = "the tool the grbl and LinuxCNC programs change to before the spindle starts "
                "(T M06, and G43 H for LinuxCNC's tool length); 0 changes no tool. A whole "
                "number, 0 or more, below 10000000.",
     .unit = SettingUnit::None,
     .group = SettingGroup::Alone,
     .plain = true,
     .negativeAllowed = false,
     .number = &MachiningSettings::toolNumber,
     .choices = {},
     .choiceOf = nullptr,
     .setChoice = nullptr,
     .controllerOnly = true},
    {.setting = MachiningSetting::SpinUpSeconds,
     .name = "spinUpSeconds",
     .option = "--spin-up",
     .optionHelp = "Seconds the grbl and LinuxCNC programs wait for the spindle (G04 P)",
     .helpName = "spin-up time",
     .caption = "Spin-up Seconds",
     .operatorName = "the spin-up time",
     .toolTip = "the seconds the grbl and LinuxCNC programs wait after starting the spindle, "
                "before the first move (G04 P); 0 waits not. {plain}.",
     .unit = SettingUnit::None,
     .group = SettingGroup::Alone,
     .plain = true,
     .negativeAllowed = false,
     .number = &MachiningSettings::spinUpSeconds,
     .choices = {},
     .choiceOf = nullptr,
     .setChoice = nullptr,
     .controllerOnly = true},
    {.setting = MachiningSetting::Coolant,
     .name = "coolant",
     .option = "--coolant",
     .optionHelp = "Coolant of the grbl and LinuxCNC programs: off, mist (M07) or flood (M08)",
     .helpName = "coolant",
     .caption = "Coolant",
     .operatorName = "the coolant",
     .toolTip = {},
     .unit = SettingUnit::None,
     .group = SettingGroup::Alone,
     .plain = false,
     .negativeAllowed = false,
     .number = nullptr,
     .choices = kCoolantChoices,
     .choiceOf = &choiceField<&MachiningSettings::coolant>,
     .setChoice = &setChoiceField<&MachiningSettings::coolant>,
     .controllerOnly = true},
};

static_assert(std::size(kRows) == kMachiningSettingCount, "one row for each machining setting");

constexpr bool rowsInSettingOrder() {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    if (static_cast<std::size_t>(kRows[i].setting) != i) return false;
  }
  return true;
}
static_assert(rowsInSettingOrder(), "row i describes setting i");

/// `names` in running text: "a", "a and b", "a, b and c".
std::string joined(const std::vector<std::string_view>& names, std::string_view last) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " " + std::string(last) + " " : std::string(", ");
    text += names[i];
  }
  return text;
}

/// `text` with every `{key}` replaced by `value`.
std::string replaced(std::string text, std::string_view key, std::string_view value) {
  for (std::size_t at = text.find(key); at != std::string::npos;
       at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
  return text;
}

}  // namespace

std::span<const SettingRow> settingRows() { return kRows; }

const SettingRow& settingRow(MachiningSetting setting) {
  const auto index = static_cast<std::size_t>(setting);
  assert(index < std::size(kRows));
  return kRows[index];
}

std::string machiningSettingName(MachiningSetting setting) {
  return std::string(settingRow(setting).operatorName);
}

bool settingAtDefault(const SettingRow& row, const MachiningSettings& settings) {
  const MachiningSettings defaults;
  if (row.isChoice()) return row.choiceOf(settings) == row.choiceOf(defaults);
  return generalText(settings.*row.number) == generalText(defaults.*row.number);
}

std::string settingText(const SettingRow& row, const MachiningSettings& settings) {
  if (row.isChoice()) return std::string(heldChoice(row, settings).word);
  return generalText(settings.*row.number);
}

const SettingChoice* choiceNamed(const SettingRow& row, std::string_view word) {
  for (const SettingChoice& choice : row.choices) {
    if (choice.word == word) return &choice;
  }
  return nullptr;
}

const SettingChoice& heldChoice(const SettingRow& row, const MachiningSettings& settings) {
  const std::int16_t value = row.choiceOf(settings);
  for (const SettingChoice& choice : row.choices) {
    if (choice.value == value) return choice;
  }
  // Every value a choice setting can hold has its word; the first is the fallback
  // for a value cast in from elsewhere.
  return row.choices.front();
}

std::string choiceWords(const SettingRow& row) {
  std::vector<std::string_view> words;
  for (const SettingChoice& choice : row.choices) words.push_back(choice.word);
  return joined(words, "or");
}

void copySetting(const SettingRow& row, const MachiningSettings& from, MachiningSettings& to) {
  if (row.isChoice()) {
    row.setChoice(to, row.choiceOf(from));
  } else {
    to.*row.number = from.*row.number;
  }
}

std::string unitCaption(SettingUnit unit, bool millimetres) {
  switch (unit) {
    case SettingUnit::Length:
      return millimetres ? "mm" : "in";
    case SettingUnit::Feed:
      return millimetres ? "mm/min" : "in/min";
    case SettingUnit::None:
      return {};
  }
  return {};
}

std::string unitName(SettingUnit unit, bool millimetres) {
  switch (unit) {
    case SettingUnit::Length:
      return millimetres ? "millimetres" : "inches";
    case SettingUnit::Feed:
      return millimetres ? "millimetres per minute" : "inches per minute";
    case SettingUnit::None:
      return {};
  }
  return {};
}

std::string plainRangeText() {
  // The limits of checkMachiningSettings: a controller reads a Z word or a length
  // only in plain decimal form.
  return "0, or from 0.0001 to below 10000000";
}

std::string settingToolTip(const SettingRow& row, bool millimetres) {
  if (row.toolTip.empty()) return {};
  std::string tip = std::string(row.caption) + ": " + std::string(row.toolTip);
  tip = replaced(std::move(tip), "{unit}", unitName(row.unit, millimetres));
  tip = replaced(std::move(tip), "{plain}", plainRangeText());
  return replaced(std::move(tip), "{passes}", std::to_string(kMaxPasses));
}

std::string convertedSettingNames(std::string_view SettingRow::*field) {
  std::vector<std::string_view> names;
  for (const SettingRow& row : kRows) {
    if (row.unit != SettingUnit::None) names.push_back(row.*field);
  }
  return joined(names, "and");
}

}  // namespace vantrel
