// SPDX-License-Identifier: GPL-3.0-or-later
#include "job/settings_table.h"

#include <array>
#include <cassert>
#include <type_traits>
#include <vector>

#include "job/number_text.h"

namespace vantrel {
namespace {

// Reads one choice setting as its number. The field is a template argument, so each instantiation
// is a plain function with the same signature whatever the enum's type, and a row can hold its
// address in `choiceOf`. That lets the functions below handle corners, coolant and the other
// choices without knowing their enums.
template <auto Field>
std::int16_t choiceField(const MachiningSettings& settings) {
  return static_cast<std::int16_t>(settings.*Field);
}

// The writing counterpart of `choiceField`: the field's own enum type is deduced from the member
// pointer, so one template serves every choice row's `setChoice`.
template <auto Field>
void setChoiceField(MachiningSettings& settings, std::int16_t value) {
  using Choice = std::remove_cvref_t<decltype(settings.*Field)>;
  // The cast checks nothing: a number that matches no choice is stored as it is, and `heldChoice`
  // then shows the row's first choice for it. Callers should pass a value taken from the row's
  // `choices` or from `choiceOf`.
  settings.*Field = static_cast<Choice>(value);
}

// Each choice list pairs an enum value with the word that settings are read and written by and
// with a label for display. The first entry doubles as the fallback of `heldChoice`, so the order
// matters; in all these lists it is also the default that `MachiningSettings` gives the field.
constexpr SettingChoice kCornerChoices[] = {
    {static_cast<std::int16_t>(CornerStyle::Sharp), "sharp", "Sharp Corners"},
    {static_cast<std::int16_t>(CornerStyle::Round), "round", "Round Corners"},
};

// The order here is also the order in which `choiceWords` lists the words: this list gives "off,
// mist or flood".
constexpr SettingChoice kCoolantChoices[] = {
    {static_cast<std::int16_t>(Coolant::Off), "off", "Coolant Off"},
    {static_cast<std::int16_t>(Coolant::Mist), "mist", "Mist Coolant"},
    {static_cast<std::int16_t>(Coolant::Flood), "flood", "Flood Coolant"},
};

// The words are repeated by hand in the row's `optionHelp`, so a new or renamed entry style has to
// be changed in both places.
constexpr SettingChoice kEntryChoices[] = {
    {static_cast<std::int16_t>(EntryStyle::Plunge), "plunge", "Plunge Entry"},
    {static_cast<std::int16_t>(EntryStyle::Ramp), "ramp", "Ramp Entry"},
    {static_cast<std::int16_t>(EntryStyle::Helix), "helix", "Helix Entry"},
};

// A word is matched as one exact text, so "as-drawn" is written with its hyphen and "as drawn"
// finds nothing.
constexpr SettingChoice kDirectionChoices[] = {
    {static_cast<std::int16_t>(CutDirection::AsDrawn), "as-drawn", "As Drawn"},
    {static_cast<std::int16_t>(CutDirection::Climb), "climb", "Climb Cut"},
    {static_cast<std::int16_t>(CutDirection::Conventional), "conventional", "Conventional Cut"},
};

// A value of the enum without an entry in its list would be shown under the first word, here
// "straight", so a new lead style needs its line here as well as its enumerator.
constexpr SettingChoice kLeadStyleChoices[] = {
    {static_cast<std::int16_t>(LeadStyle::Straight), "straight", "Straight Leads"},
    {static_cast<std::int16_t>(LeadStyle::Arc), "arc", "Arc Leads"},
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
     .controllerOnly = false,
     .sheetCutting = false},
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
     .controllerOnly = false,
     .sheetCutting = false},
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
     .controllerOnly = false,
     .sheetCutting = false},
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
     .controllerOnly = false,
     .sheetCutting = false},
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
     .controllerOnly = false,
     .sheetCutting = false},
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
     .controllerOnly = false,
     .sheetCutting = false},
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
     .controllerOnly = true,
     .sheetCutting = false},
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
     .controllerOnly = true,
     .sheetCutting = false},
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
     .controllerOnly = true,
     .sheetCutting = false},
    {.setting = MachiningSetting::Tabs,
     .name = "tabs",
     .option = "--tabs",
     .optionHelp = "Holding tabs on every closed contour cut outside or inside (0: none)",
     .helpName = "tabs",
     .caption = "Tabs",
     .operatorName = "the number of tabs",
     .toolTip = "the holding tabs left on every closed contour cut outside or inside, spaced "
                "evenly along it, which keep the part in the sheet; 0 leaves none. A whole "
                "number, 0 or more.",
     .unit = SettingUnit::None,
     .group = SettingGroup::Alone,
     .plain = true,
     .negativeAllowed = false,
     .number = &MachiningSettings::tabs,
     .choices = {},
     .choiceOf = nullptr,
     .setChoice = nullptr,
     .controllerOnly = false,
     .sheetCutting = true},
    {.setting = MachiningSetting::TabWidth,
     .name = "tabWidth",
     .option = "--tab-width",
     .optionHelp = "Material each tab leaves along the part's edge (0: the tool diameter)",
     .helpName = "tab width",
     .caption = "Tab Width",
     .operatorName = "the tab width",
     .toolTip = "the material each holding tab leaves along the part's edge, in {unit}; 0 "
                "leaves the tool diameter. {plain}.",
     .unit = SettingUnit::Length,
     .group = SettingGroup::Alone,
     .plain = true,
     .negativeAllowed = false,
     .number = &MachiningSettings::tabWidth,
     .choices = {},
     .choiceOf = nullptr,
     .setChoice = nullptr,
     .controllerOnly = false,
     .sheetCutting = true},
    {.setting = MachiningSetting::TabHeight,
     .name = "tabHeight",
     .option = "--tab-height",
     .optionHelp = "Material each tab leaves, up from the cutting depth (0: a third of the depth)",
     .helpName = "tab height",
     .caption = "Tab Height",
     .operatorName = "the tab height",
     .toolTip = "the material each holding tab leaves, measured up from the cutting depth, in "
                "{unit}; 0 leaves a third of the cutting depth. {plain}, and below the cutting "
                "depth.",
     .unit = SettingUnit::Length,
     .group = SettingGroup::Alone,
     .plain = true,
     .negativeAllowed = false,
     .number = &MachiningSettings::tabHeight,
     .choices = {},
     .choiceOf = nullptr,
     .setChoice = nullptr,
     .controllerOnly = false,
     .sheetCutting = true},
    {.setting = MachiningSetting::EntryStyle,
     .name = "entryStyle",
     .option = "--entry-style",
     .optionHelp = "How each pass goes down to its level: plunge (straight down), ramp (along "
                   "its own tool path) or helix (in the waste beside a closed cut)",
     .helpName = "entry style",
     .caption = "Entry",
     .operatorName = "the entry style",
     .toolTip = {},
     .unit = SettingUnit::None,
     .group = SettingGroup::Alone,
     .plain = false,
     .negativeAllowed = false,
     .number = nullptr,
     .choices = kEntryChoices,
     .choiceOf = &choiceField<&MachiningSettings::entryStyle>,
     .setChoice = &setChoiceField<&MachiningSettings::entryStyle>,
     .controllerOnly = false,
     .sheetCutting = true},
    {.setting = MachiningSetting::RampAngle,
     .name = "rampAngle",
     .option = "--ramp-angle",
     .optionHelp = "Steepest ramp or helix entry, degrees from horizontal (0.5 to 45)",
     .helpName = "ramp angle",
     .caption = "Ramp Angle",
     .operatorName = "the ramp angle",
     .toolTip = "the steepest slope of a ramp or helix entry, in degrees from horizontal. From "
                "0.5 to 45.",
     .unit = SettingUnit::None,
     .group = SettingGroup::Alone,
     .plain = false,
     .negativeAllowed = false,
     .number = &MachiningSettings::rampAngle,
     .choices = {},
     .choiceOf = nullptr,
     .setChoice = nullptr,
     .controllerOnly = false,
     .sheetCutting = true},
    {.setting = MachiningSetting::Direction,
     .name = "direction",
     .option = "--direction",
     .optionHelp = "Which way round contours are cut: as-drawn, climb (the material on the "
                   "tool's right, spindle clockwise) or conventional (on its left)",
     .helpName = "direction",
     .caption = "Direction",
     .operatorName = "the direction",
     .toolTip = {},
     .unit = SettingUnit::None,
     .group = SettingGroup::Alone,
     .plain = false,
     .negativeAllowed = false,
     .number = nullptr,
     .choices = kDirectionChoices,
     .choiceOf = &choiceField<&MachiningSettings::direction>,
     .setChoice = &setChoiceField<&MachiningSettings::direction>,
     .controllerOnly = false,
     .sheetCutting = true},
    {.setting = MachiningSetting::FinishAllowance,
     .name = "finishAllowance",
     .option = "--finish-allowance",
     .optionHelp = "Material every pass leaves for a last finishing pass at full depth (0: no "
                   "finishing pass)",
     .helpName = "finishing allowance",
     .caption = "Finish Allowance",
     .operatorName = "the finishing allowance",
     .toolTip = "how much further from the contour than the tool radius every pass runs, in "
                "{unit}; a last pass at full depth then follows the exact offset. 0 cuts no "
                "finishing pass. {plain}, and below the tool radius where it cuts inside a hole.",
     .unit = SettingUnit::Length,
     .group = SettingGroup::Alone,
     .plain = true,
     .negativeAllowed = false,
     .number = &MachiningSettings::finishAllowance,
     .choices = {},
     .choiceOf = nullptr,
     .setChoice = nullptr,
     .controllerOnly = false,
     .sheetCutting = true},
    {.setting = MachiningSetting::LeadStyle,
     .name = "leadStyle",
     .option = "--lead-style",
     .optionHelp = "Shape of the leads: straight (square to the path) or arc (a quarter arc "
                   "tangent to it)",
     .helpName = "lead style",
     .caption = "Lead Style",
     .operatorName = "the lead style",
     .toolTip = {},
     .unit = SettingUnit::None,
     .group = SettingGroup::Alone,
     .plain = false,
     .negativeAllowed = false,
     .number = nullptr,
     .choices = kLeadStyleChoices,
     .choiceOf = &choiceField<&MachiningSettings::leadStyle>,
     .setChoice = &setChoiceField<&MachiningSettings::leadStyle>,
     .controllerOnly = false,
     .sheetCutting = true},
    {.setting = MachiningSetting::FeedHeight,
     .name = "feedHeight",
     .option = "--feed-height",
     .optionHelp = "Height above the level the last pass reached where each plunge starts to "
                   "feed (0: from the clearance height)",
     .helpName = "feed height",
     .caption = "Feed Height",
     .operatorName = "the feed height",
     .toolTip = "where each plunge starts to feed after a rapid down: this far above the level "
                "the last pass reached (Z0 for the first), in {unit}; 0 feeds from the "
                "clearance height. {plain}.",
     .unit = SettingUnit::Length,
     .group = SettingGroup::Alone,
     .plain = true,
     .negativeAllowed = false,
     .number = &MachiningSettings::feedHeight,
     .choices = {},
     .choiceOf = nullptr,
     .setChoice = nullptr,
     .controllerOnly = false,
     .sheetCutting = true},
    {.setting = MachiningSetting::Stepover,
     .name = "stepover",
     .option = "--stepover",
     .optionHelp = "How far apart a pocket's rings run, as a fraction of the tool diameter "
                   "(0.05 to 0.95)",
     .helpName = "stepover",
     .caption = "Stepover",
     .operatorName = "the stepover",
     .toolTip = "how far apart the rings that clear a pocket run, as a fraction of the tool "
                "diameter. From 0.05 to 0.95.",
     .unit = SettingUnit::None,
     .group = SettingGroup::Alone,
     .plain = false,
     .negativeAllowed = false,
     .number = &MachiningSettings::stepover,
     .choices = {},
     .choiceOf = nullptr,
     .setChoice = nullptr,
     .controllerOnly = false,
     .sheetCutting = true},
};

// The count comes from `Stepover`, the last enumerator, at 18, plus 1, which makes 19 rows. A new
// setting therefore goes before `Stepover` in the enum, or the constant has to name the new last
// one; otherwise the count does not include it.
static_assert(std::size(kRows) == kMachiningSettingCount, "one row for each machining setting");

// Checks at compile time that each row stands at the index of its own enumerator. `settingRow`
// finds a row by that index alone, without a search, so two swapped rows would give one setting
// the name, limits and field of another. The count alone would not notice, as swapping rows leaves
// it unchanged.
constexpr bool rowsInSettingOrder() {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    // For example, `Corners` is 4 and `Lead` is 5; with their rows swapped, row 4 would hold
    // setting 5 and the build would stop.
    if (static_cast<std::size_t>(kRows[i].setting) != i) return false;
  }
  return true;
}
static_assert(rowsInSettingOrder(), "row i describes setting i");

/// `names` in running text: "a", "a and b", "a, b and c".
std::string joined(const std::vector<std::string_view>& names, std::string_view last) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The separator goes in front of each name but the first, so a single name stands alone and no
    // names give an empty text. With three names and "or", the second gets ", " in front and the
    // third " or ". Both arms are made std::string because the conditional needs one common type.
    if (i > 0) text += i + 1 == names.size() ? " " + std::string(last) + " " : std::string(", ");
    text += names[i];
  }
  return text;
}

/// `text` with every `{key}` replaced by `value`.
std::string replaced(std::string text, std::string_view key, std::string_view value) {
  // The search goes on behind the inserted value, not at its start, so a value that contained the
  // key itself would not be replaced again without end. The key must not be empty, because an
  // empty one is found at every position; `settingToolTip` passes only fixed placeholders, braces
  // included.
  for (std::size_t at = text.find(key); at != std::string::npos;
       at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
  return text;
}

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run and its rows come
// in the order of `MachiningSetting`. Code that walks all settings can use the position of a row
// as the number of its setting.
std::span<const SettingRow> settingRows() { return kRows; }

// Looks the row up by the enumerator's number, which the checks on the table's size and order make
// valid. The reference is to the constant table, so it may be kept.
const SettingRow& settingRow(MachiningSetting setting) {
  const auto index = static_cast<std::size_t>(setting);
  // The assert is gone where NDEBUG is defined, so the caller must pass one of the named settings
  // and not a number cast from input.
  assert(index < std::size(kRows));
  return kRows[index];
}

std::string machiningSettingName(MachiningSetting setting) {
  return std::string(settingRow(setting).operatorName);
}

// Tells whether a setting still stands at the value a new job starts with. Only the field of `row`
// is looked at, so the other settings may differ freely.
bool settingAtDefault(const SettingRow& row, const MachiningSettings& settings) {
  // The defaults come from the member initialisers of `MachiningSettings`, so a default changed
  // there is followed here without a second list to keep in step.
  const MachiningSettings defaults;
  // The kind of row has to be settled first: a choice row leaves `number` null, and a number row
  // leaves `choiceOf` and `setChoice` null, so taking the wrong branch would go through a null
  // pointer.
  if (row.isChoice()) return row.choiceOf(settings) == row.choiceOf(defaults);
  // Numbers are compared as the text `generalText` writes, up to 7 significant digits, and not bit
  // by bit. The float next above 0.2F, about 0.20000002, is also written "0.2" and so counts as
  // the default cutting depth, and -0 counts as 0. A value that looks unchanged to the operator is
  // thus treated as unchanged.
  return generalText(settings.*row.number) == generalText(defaults.*row.number);
}

// Gives the value as text: the word of the held choice, such as "round", or the number in its
// `generalText` form, such as "0.4" for the default stepover. A number with more than 7
// significant digits is rounded in this text, so use `copySetting` to carry a value over exactly.
std::string settingText(const SettingRow& row, const MachiningSettings& settings) {
  if (row.isChoice()) return std::string(heldChoice(row, settings).word);
  return generalText(settings.*row.number);
}

// Finds the choice for a word, comparing exactly, so "Round" does not match "round" and blanks
// around the word are not removed. The result is null when nothing matches, and also for every
// word when the row is a number, as its list of choices is empty; the caller has to test it before
// use.
const SettingChoice* choiceNamed(const SettingRow& row, std::string_view word) {
  for (const SettingChoice& choice : row.choices) {
    if (choice.word == word) return &choice;
  }
  return nullptr;
}

// Finds the choice whose value the settings hold now. The row must be a choice row: a number row
// has no `choiceOf` to call and no first choice to fall back on. `settingText` makes sure of this
// before it calls.
const SettingChoice& heldChoice(const SettingRow& row, const MachiningSettings& settings) {
  const std::int16_t value = row.choiceOf(settings);
  for (const SettingChoice& choice : row.choices) {
    if (choice.value == value) return choice;
  }
  // Every value a choice setting can hold has its word; the first is the fallback
  // for a value cast in from elsewhere.
  return row.choices.front();
}

// Lists the words a choice row accepts, in table order, such as "plunge, ramp or helix". A number
// row gives an empty text.
std::string choiceWords(const SettingRow& row) {
  std::vector<std::string_view> words;
  for (const SettingChoice& choice : row.choices) words.push_back(choice.word);
  return joined(words, "or");
}

// Carries one setting from one set to another and leaves every other field of `to` as it was.
// Nothing is checked here, so a set put together this way still has to pass
// `checkMachiningSettings` as a whole, because some limits weigh one setting against another, such
// as the clearance height against the cutting levels.
void copySetting(const SettingRow& row, const MachiningSettings& from, MachiningSettings& to) {
  if (row.isChoice()) {
    // The value travels as its number, not as its word, so even one without an entry in the list
    // arrives unchanged.
    row.setChoice(to, row.choiceOf(from));
  } else {
    // The float is assigned directly, without the rounding that a detour through `settingText`
    // would bring.
    to.*row.number = from.*row.number;
  }
}

// Gives the short form of a unit, such as "mm" or "in/min"; `unitName` gives the same units in
// full words. A setting without a unit gives an empty text, so a caller that puts brackets or a
// blank around the unit has to test for that.
std::string unitCaption(SettingUnit unit, bool millimetres) {
  switch (unit) {
    case SettingUnit::Length:
      return millimetres ? "mm" : "in";
    case SettingUnit::Feed:
      return millimetres ? "mm/min" : "in/min";
    case SettingUnit::None:
      return {};
  }
  // The switch names every case and has no default, so that a compiler can warn when a unit is
  // added and forgotten here. This line is reached only by a value outside the enum.
  return {};
}

// Gives the unit in full words for running text; `settingToolTip` puts it in place of {unit}. It
// has the same cases as `unitCaption`, so a new unit has to be added to both.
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

// Builds the tip as the caption, a colon and the row's text with its placeholders filled in. For
// the depth per pass in millimetres it reads "Depth per Pass: the depth each pass takes, in
// millimetres; 0 cuts the whole depth in one pass. 0, or from 0.0001 to below 10000000, at most
// 1000 passes."
std::string settingToolTip(const SettingRow& row, bool millimetres) {
  // The choice rows have no tip text; returning early keeps them from showing a bare caption with
  // a colon.
  if (row.toolTip.empty()) return {};
  std::string tip = std::string(row.caption) + ": " + std::string(row.toolTip);
  // None of the values put in contains a placeholder, so the order of the three replacements does
  // not matter, and a text without one of the keys passes through unchanged. The rows with no unit
  // do not use {unit}, which would leave a gap in their sentence.
  tip = replaced(std::move(tip), "{unit}", unitName(row.unit, millimetres));
  tip = replaced(std::move(tip), "{plain}", plainRangeText());
  // The limit comes from `kMaxPasses`, so the tip follows the constant when it changes.
  return replaced(std::move(tip), "{passes}", std::to_string(kMaxPasses));
}

// Names the settings measured in a length or a feed, in table order. The caller picks which of the
// row's texts is used by passing a pointer to that member: with `helpName` the list starts "depth,
// clearance, depth per pass" and ends "finishing allowance and feed height".
std::string convertedSettingNames(std::string_view SettingRow::*field) {
  std::vector<std::string_view> names;
  for (const SettingRow& row : kRows) {
    // The unit alone decides, so counts, seconds, degrees, fractions and choices stay out, as
    // their values mean the same in millimetres and inches. A new row with a length or a feed
    // joins the list by itself.
    if (row.unit != SettingUnit::None) names.push_back(row.*field);
  }
  return joined(names, "and");
}

}  // namespace vantrel
