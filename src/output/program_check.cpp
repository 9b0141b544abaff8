// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/program_check.h"

#include <algorithm>

#include "job/ascii_digit.h"
#include "job/message_text.h"

namespace vantrel {
namespace {

/// Whether a number on the line is in exponent form: neither controller knows the
/// form, so the E after a digit or a point is read as a word of its own and refused.
bool hasExponentForm(std::string_view line) {
  for (std::size_t i = 1; i < line.size(); ++i) {
    if ((line[i] == 'E' || line[i] == 'e') && (isAsciiDigit(line[i - 1]) || line[i - 1] == '.')) {
      return true;
    }
  }
  return false;
}

/// How a finding names its line: its number and the line itself, quoted.
std::string lineHeading(int number, std::string_view line) {
  return "Line " + std::to_string(number) + " " + quotedText(line) + ": ";
}

}  // namespace

std::vector<ProgramFinding> checkProgram(std::string_view programText) {
  std::vector<ProgramFinding> findings;
  int number = 0;
  while (!programText.empty()) {
    const std::size_t end = programText.find('\n');
    std::string_view line = programText.substr(0, end);
    programText.remove_prefix(end == std::string_view::npos ? programText.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;

    if (hasExponentForm(line)) {
      findings.push_back(
          {FindingKind::Problem, number,
           lineHeading(number, line) + "grbl and LinuxCNC refuse the number in exponent form"});
    }
    const auto withoutBlanks = static_cast<std::size_t>(
        std::count_if(line.begin(), line.end(), [](char c) { return c != ' ' && c != '\t'; }));
    const bool grblRefuses = withoutBlanks > kGrblLineLimit;
    const bool linuxCncRefuses = line.size() > kLinuxCncLineLimit;
    if (grblRefuses && linuxCncRefuses) {
      findings.push_back({FindingKind::Problem, number,
                          lineHeading(number, line) + "grbl and LinuxCNC refuse a line of " +
                              std::to_string(line.size()) + " characters (grbl takes " +
                              std::to_string(kGrblLineLimit) + " without blanks, LinuxCNC " +
                              std::to_string(kLinuxCncLineLimit) + ")"});
    } else if (grblRefuses) {
      findings.push_back(
          {FindingKind::Problem, number,
           lineHeading(number, line) + "grbl refuses a line of " + std::to_string(withoutBlanks) +
               " characters without blanks (it takes " + std::to_string(kGrblLineLimit) + ")"});
    } else if (linuxCncRefuses) {
      findings.push_back({FindingKind::Problem, number,
                          lineHeading(number, line) + "LinuxCNC refuses a line of " +
                              std::to_string(line.size()) + " characters (it takes " +
                              std::to_string(kLinuxCncLineLimit) + ")"});
    }
  }
  return findings;
}

}  // namespace vantrel
