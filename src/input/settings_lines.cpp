// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/settings_lines.h"

#include <array>
#include <optional>
#include <span>

#include "input/strict_number.h"
#include "job/message_text.h"
#include "job/number_text.h"
#include "job/plain_text.h"
#include "job/settings_table.h"

namespace vantrel {
namespace {

/// Stores the value of `row` read from `text` (no blanks around it), or says why
/// it cannot, after "line N: ".
std::optional<std::string> readSetting(const SettingRow& row, std::string_view text,
                                       MachiningSettings& settings) {
  const std::string name = machiningSettingName(row.setting);
  const std::string found = text.empty() ? std::string("an empty value") : quotedText(text);
  if (row.isChoice()) {
    const SettingChoice* choice = choiceNamed(row, text);
    if (choice == nullptr)
      return "expected " + choiceWords(row) + " for " + name + ", found " + found;
    row.setChoice(settings, choice->value);
    return std::nullopt;
  }
  const DecimalFault fault = readDecimal(text, settings.*row.number);
  if (fault == DecimalFault::NotANumber)
    return "expected a number for " + name + ", found " + found;
  if (fault == DecimalFault::TooLarge) {
    return name + " " + shownText(text) + " is beyond the range of a tool setting (about 3.4E+38)";
  }
  return std::nullopt;
}

/// The setting whose name a line without "=" starts with, as a whole word
/// (followed by a blank, a colon or nothing), or null.
const SettingRow* settingWithoutEquals(std::string_view content) {
  for (const SettingRow& row : settingRows()) {
    if (content.substr(0, row.name.size()) != row.name) continue;
    const std::string_view rest = content.substr(row.name.size());
    if (rest.empty() || isBlank(rest.front()) || rest.front() == ':') return &row;
  }
  return nullptr;
}

std::string at(std::size_t line) { return "line " + std::to_string(line) + ": "; }

std::string knownNames() {
  std::string names;
  for (const SettingRow& row : settingRows()) {
    if (!names.empty()) names += ", ";
    names += row.name;
  }
  return names;
}

}  // namespace

std::string settingsLinesText(const MachiningSettings& settings) {
  std::string text;
  for (const SettingRow& row : settingRows()) {
    if (settingAtDefault(row, settings)) continue;
    text += row.name;
    text += '=';
    text += settingText(row, settings);
    text += "\r\n";
  }
  return text;
}

LinesAfterUnit splitAtContourLines(std::string_view text, std::size_t firstLine) {
  std::string_view rest = text;
  std::size_t line = firstLine;
  while (!rest.empty()) {
    const std::string_view lineStart = rest;
    const std::string_view content = takeTrimmedLine(rest);
    const std::size_t equals = content.find('=');
    if (equals != std::string_view::npos && trimmed(content.substr(0, equals)) == "contour") {
      const std::size_t at = text.size() - lineStart.size();
      return {text.substr(0, at), lineStart, line};
    }
    ++line;
  }
  return {text, {}, 0};
}

Result<MachiningSettings> readSettingsLines(std::string_view text, std::size_t firstLine,
                                            std::vector<std::size_t>* linesNotRead) {
  MachiningSettings settings;
  // The line each row was read from; 0 while it was not.
  std::array<std::size_t, kMachiningSettingCount> readOn{};
  const std::span<const SettingRow> rows = settingRows();
  std::size_t line = firstLine;
  while (!text.empty()) {
    const std::string_view content = takeTrimmedLine(text);
    const std::size_t thisLine = line++;
    if (content.empty()) continue;

    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
      // A setting written without its "=" ("cutDepth 6") was meant to be read:
      // passing over it would cut the job without it.
      if (const SettingRow* row = settingWithoutEquals(content)) {
        return Failure{at(thisLine) + "expected " + std::string(row->name) + "=value, found " +
                       quotedText(content)};
      }
      // Text after the unit line was never read before there were settings lines,
      // and a file may still carry a note there: it is passed over and named.
      if (linesNotRead != nullptr) linesNotRead->push_back(thisLine);
      continue;
    }
    const std::string_view name = trimmed(content.substr(0, equals));
    const std::string_view value = trimmed(content.substr(equals + 1));
    std::size_t index = 0;
    while (index < rows.size() && rows[index].name != name) ++index;
    if (index == rows.size()) {
      return Failure{at(thisLine) + "unknown setting " + quotedText(name) +
                     " (known: " + knownNames() + ")"};
    }
    const SettingRow& row = rows[index];
    if (readOn[index] != 0) {
      return Failure{at(thisLine) + machiningSettingName(row.setting) +
                     " is set twice (first on line " + std::to_string(readOn[index]) + ")"};
    }
    if (std::optional<std::string> fault = readSetting(row, value, settings)) {
      return Failure{at(thisLine) + *fault};
    }
    readOn[index] = thisLine;
  }

  if (std::optional<MachiningFault> fault = checkMachiningSettings(settings)) {
    // A refusal weighs a setting against another; the line is that of the first
    // of the two the file holds (settings at their defaults are never refused alone).
    std::size_t faultLine = 0;
    for (const MachiningSetting setting : {fault->setting, fault->against}) {
      if (faultLine == 0) faultLine = readOn[static_cast<std::size_t>(setting)];
    }
    if (faultLine == 0) faultLine = line - 1;
    return Failure{at(faultLine) + fault->text};
  }
  return settings;
}

}  // namespace vantrel
