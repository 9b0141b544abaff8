// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/program_check.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "job/ascii_digit.h"
#include "job/message_text.h"
#include "job/number_text.h"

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

/// One word of a program line: its letter, upper case, and its number as written.
struct Word {
  char letter = 0;
  std::string_view number;
  double value = 0;
};

/// The words of `line` outside its comments (parentheses, and all after ";"),
/// blanks between a letter and its number skipped as the controllers skip them.
std::vector<Word> wordsOf(std::string_view line) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ';') break;
    if (c == '(') {
      const std::size_t close = line.find(')', i);
      if (close == std::string_view::npos) break;
      i = close + 1;
      continue;
    }
    const char letter = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    ++i;
    if (letter < 'A' || letter > 'Z') continue;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() &&
           (line[i] == '+' || line[i] == '-' || line[i] == '.' || isAsciiDigit(line[i]))) {
      ++i;
    }
    Word word{letter, line.substr(start, i - start), 0};
    std::string_view digits = word.number;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::from_chars(digits.data(), digits.data() + digits.size(), word.value);
    words.push_back(word);
  }
  return words;
}

/// Whether the words move the tool at the feed: G1, G2 or G3.
bool feedsTheTool(const std::vector<Word>& words) {
  return std::any_of(words.begin(), words.end(), [](const Word& w) {
    return w.letter == 'G' && (w.value == 1 || w.value == 2 || w.value == 3);
  });
}

}  // namespace

std::optional<ProgramFinding> lowClearanceNote(const JobState& job) {
  const float limit = job.isMetric() ? kLowClearanceMillimetres : kLowClearanceInches;
  const float clearance = job.machining.clearance;
  if (!(clearance < limit)) return std::nullopt;
  const std::string unit = job.isMetric() ? " mm" : " in";
  return ProgramFinding{FindingKind::Note, 0,
                        "Rapid moves pass " + generalText(clearance) + unit +
                            " over the work surface: a clearance of " + generalText(limit) + unit +
                            " or more keeps them clear of clamps and stock"};
}

std::vector<ProgramFinding> checkProgram(std::string_view programText) {
  std::vector<ProgramFinding> findings;
  int number = 0;
  // The feed in force, and whether a feed move at a feed of 0 was reported
  // since the F word that set it.
  std::optional<double> feed;
  bool zeroFeedReported = false;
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

    const std::vector<Word> words = wordsOf(line);
    for (const Word& word : words) {
      if (word.letter == 'F') {
        feed = word.value;
        zeroFeedReported = false;
        if (word.value < 0) {
          findings.push_back({FindingKind::Problem, number,
                              lineHeading(number, line) + "grbl and LinuxCNC refuse the feed F" +
                                  std::string(word.number) + " (rs274: \"Negative f word used\")"});
        }
      } else if (word.letter == 'S' && word.value < 0) {
        findings.push_back(
            {FindingKind::Problem, number,
             lineHeading(number, line) + "grbl and LinuxCNC refuse the spindle speed S" +
                 std::string(word.number) + " (rs274: \"Negative spindle speed used\")"});
      }
    }
    if (feed && *feed == 0 && !zeroFeedReported && feedsTheTool(words)) {
      zeroFeedReported = true;
      findings.push_back({FindingKind::Problem, number,
                          lineHeading(number, line) +
                              "grbl and LinuxCNC refuse a cutting move at the feed 0 (rs274: "
                              "\"Cannot do g1 with zero feed rate\")"});
    }
  }
  return findings;
}

}  // namespace vantrel
