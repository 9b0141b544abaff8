// SPDX-License-Identifier: GPL-3.0-or-later
#include "job/settings_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vantrel {
namespace {

// The readers look a setting up by its name, its option or its caption: two rows
// that share one would shadow each other.
TEST(SettingsTable, EachNameOptionAndCaptionBelongsToOneSetting) {
  std::set<std::string_view> names, options, captions, operatorNames;
  for (const SettingRow& row : settingRows()) {
    SCOPED_TRACE(std::string(row.name));
    EXPECT_TRUE(names.insert(row.name).second);
    EXPECT_TRUE(options.insert(row.option).second);
    EXPECT_TRUE(captions.insert(row.caption).second);
    EXPECT_TRUE(operatorNames.insert(row.operatorName).second);
    EXPECT_TRUE(row.option.starts_with("--")) << row.option;
    EXPECT_TRUE(row.operatorName.starts_with("the ")) << row.operatorName;
    EXPECT_FALSE(row.optionHelp.empty());
    EXPECT_EQ(&settingRow(row.setting), &row);
  }
}

// A choice needs a word for every value it can hold, its default's among them;
// a number needs its field.
TEST(SettingsTable, EveryChoiceHasWordsForItsValuesAndEveryNumberItsField) {
  for (const SettingRow& row : settingRows()) {
    SCOPED_TRACE(std::string(row.name));
    if (!row.isChoice()) {
      EXPECT_TRUE(row.choices.empty());
      EXPECT_EQ(row.choiceOf, nullptr);
      continue;
    }
    EXPECT_EQ(row.unit, SettingUnit::None) << "a unit switch would convert a choice";
    ASSERT_GE(row.choices.size(), 2U);
    ASSERT_NE(row.choiceOf, nullptr);
    ASSERT_NE(row.setChoice, nullptr);
    std::set<std::string_view> words;
    bool defaultHasAWord = false;
    for (const SettingChoice& choice : row.choices) {
      EXPECT_TRUE(words.insert(choice.word).second) << choice.word;
      EXPECT_EQ(choiceNamed(row, choice.word), &choice);
      MachiningSettings settings;
      row.setChoice(settings, choice.value);
      EXPECT_EQ(&heldChoice(row, settings), &choice) << choice.word;
      defaultHasAWord = defaultHasAWord || choice.value == row.choiceOf(MachiningSettings{});
    }
    EXPECT_TRUE(defaultHasAWord);
    EXPECT_EQ(choiceNamed(row, "Round"), nullptr) << "the words are exact";
  }
}

// A tip states the unit of the box in the unit selected, and every placeholder
// it holds is filled in.
TEST(SettingsTable, EveryTipNamesTheSelectedUnitAndFillsItsPlaceholders) {
  for (const SettingRow& row : settingRows()) {
    if (row.toolTip.empty()) continue;
    for (const bool millimetres : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (millimetres ? " in millimetres" : " in inches"));
      const std::string tip = settingToolTip(row, millimetres);
      EXPECT_TRUE(tip.starts_with(std::string(row.caption) + ": ")) << tip;
      EXPECT_EQ(tip.find_first_of("{}"), std::string::npos) << tip;
      // A number of no unit (a tool number, seconds) names none.
      if (row.unit == SettingUnit::None) continue;
      EXPECT_NE(tip.find(unitName(row.unit, millimetres)), std::string::npos) << tip;
      EXPECT_EQ(tip.find(unitName(row.unit, !millimetres)), std::string::npos) << tip;
    }
  }
}

TEST(SettingsTable, TheDefaultIsToldByItsWrittenForm) {
  struct Case {
    const char* name;
    MachiningSetting setting;
    float value;
    bool atDefault;
    const char* text;
  };
  const Case cases[] = {
      {"the default itself", MachiningSetting::CutDepth, 0.2F, true, "0.2"},
      {"another depth", MachiningSetting::CutDepth, 0.25F, false, "0.25"},
      {"negative zero is written 0, as the default is", MachiningSetting::Lead, -0.0F, true, "0"},
      {"a lead", MachiningSetting::Lead, 0.5F, false, "0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingRow& row = settingRow(c.setting);
    MachiningSettings settings;
    settings.*row.number = c.value;
    EXPECT_EQ(settingAtDefault(row, settings), c.atDefault);
    EXPECT_EQ(settingText(row, settings), c.text);
  }
  const SettingRow& corners = settingRow(MachiningSetting::Corners);
  MachiningSettings round;
  round.corners = CornerStyle::Round;
  EXPECT_TRUE(settingAtDefault(corners, MachiningSettings{}));
  EXPECT_FALSE(settingAtDefault(corners, round));
  EXPECT_EQ(settingText(corners, round), "round");
  EXPECT_EQ(choiceWords(corners), "sharp or round");
}

}  // namespace
}  // namespace vantrel
