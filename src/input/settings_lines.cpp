// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/settings_lines.h"

#include <array>
#include <optional>

#include "input/strict_number.h"
#include "job/message_text.h"
#include "job/number_text.h"
#include "job/plain_text.h"

namespace vantrel {
namespace {

/// One setting of the settings lines: its name in the file, which setting it is,
/// and how it is compared with its default, written and read.
struct SettingRow {
  std::string_view name;
  MachiningSetting setting;
  /// Whether the setting is written as its default is, so its line is left out.
  bool (*atDefault)(const MachiningSettings&);
  /// The value as the file holds it.
  std::string (*write)(const MachiningSettings&);
  /// Stores the value read from `text` (no blanks around it), or says why it
  /// cannot, after "line N: ".
  std::optional<std::string> (*read)(std::string_view text, MachiningSettings&);
};

template <float MachiningSettings::*Field>
bool floatAtDefault(const MachiningSettings& settings) {
  return generalText(settings.*Field) == generalText(MachiningSettings{}.*Field);
}

template <float MachiningSettings::*Field>
std::string writeFloat(const MachiningSettings& settings) {
  return generalText(settings.*Field);
}

template <float MachiningSettings::*Field, MachiningSetting Setting>
std::optional<std::string> readFloat(std::string_view text, MachiningSettings& settings) {
  const std::string name = machiningSettingName(Setting);
  const DecimalFault fault = readDecimal(text, settings.*Field);
  if (fault == DecimalFault::NotANumber) {
    return "expected a number for " + name + ", found " +
           (text.empty() ? std::string("an empty value") : quotedText(text));
  }
  if (fault == DecimalFault::TooLarge) {
    return name + " " + shownText(text) + " is beyond the range of a tool setting (about 3.4E+38)";
  }
  return std::nullopt;
}

template <float MachiningSettings::*Field, MachiningSetting Setting>
constexpr SettingRow floatRow(std::string_view name) {
  return SettingRow{name, Setting, &floatAtDefault<Field>, &writeFloat<Field>,
                    &readFloat<Field, Setting>};
}

bool cornersAtDefault(const MachiningSettings& settings) {
  return settings.corners == MachiningSettings{}.corners;
}

std::string writeCorners(const MachiningSettings& settings) {
  return settings.corners == CornerStyle::Round ? "round" : "sharp";
}

std::optional<std::string> readCorners(std::string_view text, MachiningSettings& settings) {
  if (text == "sharp") {
    settings.corners = CornerStyle::Sharp;
  } else if (text == "round") {
    settings.corners = CornerStyle::Round;
  } else {
    return "expected sharp or round for the corners, found " +
           (text.empty() ? std::string("an empty value") : quotedText(text));
  }
  return std::nullopt;
}

/// Every setting of the settings lines, in the order they are written.
constexpr std::array kRows = {
    floatRow<&MachiningSettings::cutDepth, MachiningSetting::CutDepth>("cutDepth"),
    floatRow<&MachiningSettings::clearance, MachiningSetting::Clearance>("clearance"),
    floatRow<&MachiningSettings::passDepth, MachiningSetting::PassDepth>("passDepth"),
    floatRow<&MachiningSettings::plungeFeed, MachiningSetting::PlungeFeed>("plungeFeed"),
    SettingRow{"corners", MachiningSetting::Corners, &cornersAtDefault, &writeCorners,
               &readCorners},
    floatRow<&MachiningSettings::lead, MachiningSetting::Lead>("lead"),
};

std::string at(std::size_t line) { return "line " + std::to_string(line) + ": "; }

std::string knownNames() {
  std::string names;
  for (const SettingRow& row : kRows) {
    if (!names.empty()) names += ", ";
    names += row.name;
  }
  return names;
}

}  // namespace

std::string settingsLinesText(const MachiningSettings& settings) {
  std::string text;
  for (const SettingRow& row : kRows) {
    if (row.atDefault(settings)) continue;
    text += row.name;
    text += '=';
    text += row.write(settings);
    text += "\r\n";
  }
  return text;
}

Result<MachiningSettings> readSettingsLines(std::string_view text, std::size_t firstLine,
                                            std::vector<std::size_t>* linesNotRead) {
  MachiningSettings settings;
  // The line each row was read from; 0 while it was not.
  std::array<std::size_t, kRows.size()> readOn{};
  std::size_t line = firstLine;
  while (!text.empty()) {
    // CR LF, a lone CR and a lone LF each end one line, as in the rest of the file.
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view content = trimmed(text.substr(0, end));
    if (end == std::string_view::npos) {
      text = {};
    } else {
      const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
      text.remove_prefix(end + (crLf ? 2 : 1));
    }
    const std::size_t thisLine = line++;
    if (content.empty()) continue;

    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
      // Text after the unit line was never read before there were settings lines,
      // and a file may still carry a note there: it is passed over and named.
      if (linesNotRead != nullptr) linesNotRead->push_back(thisLine);
      continue;
    }
    const std::string_view name = trimmed(content.substr(0, equals));
    const std::string_view value = trimmed(content.substr(equals + 1));
    std::size_t index = 0;
    while (index < kRows.size() && kRows[index].name != name) ++index;
    if (index == kRows.size()) {
      return Failure{at(thisLine) + "unknown setting " + quotedText(name) +
                     " (known: " + knownNames() + ")"};
    }
    const SettingRow& row = kRows[index];
    if (readOn[index] != 0) {
      return Failure{at(thisLine) + machiningSettingName(row.setting) +
                     " is set twice (first on line " + std::to_string(readOn[index]) + ")"};
    }
    if (std::optional<std::string> fault = row.read(value, settings)) {
      return Failure{at(thisLine) + *fault};
    }
    readOn[index] = thisLine;
  }

  if (std::optional<MachiningFault> fault = checkMachiningSettings(settings)) {
    // A refusal weighs a setting against another; the line is that of the first
    // of the two the file holds (settings at their defaults are never refused alone).
    std::size_t faultLine = 0;
    for (const MachiningSetting setting : {fault->setting, fault->against}) {
      for (std::size_t i = 0; i < kRows.size() && faultLine == 0; ++i) {
        if (kRows[i].setting == setting) faultLine = readOn[i];
      }
    }
    if (faultLine == 0) faultLine = line - 1;
    return Failure{at(faultLine) + fault->text};
  }
  return settings;
}

}  // namespace vantrel
