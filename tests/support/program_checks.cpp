// The G-code program and its file.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "job/machining_settings.h"
#include "job/number_text.h"
#include "support/crlf_lines.h"
#include "support/output_checks.h"
#include "support/output_fields.h"

namespace vantrel::testing {
namespace {

using namespace fields;

/// A G-code coordinate: "#0.0000".
std::string coordinateFault(std::string_view word, double value) {
  std::string_view digits = word;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  const std::size_t point = digits.find('.');
  if (point == std::string_view::npos || !plainInteger(digits.substr(0, point)) ||
      digits.size() - point - 1 != 4 || !allDigits(digits.substr(point + 1))) {
    return "coordinate " + shownField(word) + " is not a number with four decimals";
  }
  if (negative != (value < 0)) return "coordinate " + shownField(word) + " has the wrong sign";
  if (!near(valueOf(word), value, 0.00005, 1e-14)) {
    return "coordinate " + shownField(word) + " does not show " + generalText(value);
  }
  return {};
}

}  // namespace

std::string programFault(const JobState& job, std::string_view program) {
  if (!everyLineEndsWithCrLf(program)) return "a program line is not ended by CR LF";
  const std::vector<std::string> lines = splitCrLfLines(program);
  const std::size_t points = static_cast<std::size_t>(job.pointCount);
  const std::vector<float> levels = cuttingLevels(machiningSettingsOf(job));
  const PointTable& p = job.points;
  const int last = job.pointCount;
  // A closed path whose tool centres meet plunges the next pass where the last
  // one ended; any other path retracts and moves over the first centre again.
  const bool closed = points > 0 && p.cornerX[last] == p.cornerX[1] &&
                      p.cornerY[last] == p.cornerY[1] &&
                      patternText(p.cutterX[last], "#0.0000") == patternText(p.cutterX[1], "#0.0000") &&
                      patternText(p.cutterY[last], "#0.0000") == patternText(p.cutterY[1], "#0.0000");
  std::size_t expected = 5 + 3;
  if (points > 0) expected += levels.size() * points + 1 + (closed ? 0 : 2 * (levels.size() - 1));
  if (lines.size() != expected) {
    return "the program has " + std::to_string(lines.size()) + " lines, not " +
           std::to_string(expected);
  }
  const std::string clearance = generalText(job.clearance);
  const std::string clearanceZ = "Z" + clearance;
  if (lines[0] != (job.isMetric() ? "G21 G40 G80 G90" : "G20 G40 G80 G90"))
    return "wrong unit line";
  if (lines[1] != "G92 X0 Y0 Z0" || lines[3] != "G00 " + clearanceZ) return "wrong set-up lines";
  if (lines[2].substr(0, 1) != "S") return "no spindle speed line";
  std::string fault = settingFault("spindle speed", lines[2].substr(1), job.spindleSpeed);
  if (!fault.empty()) return fault;
  if (lines[4].substr(0, 5) != "M03 F") return "no feed line";
  fault = settingFault("feed", lines[4].substr(5), job.feedRate);
  if (!fault.empty()) return fault;
  auto move = [&](std::string_view line, std::string_view code, std::string_view z, int slot,
                  std::string_view feed) -> std::string {
    const std::vector<std::string_view> words = splitAt(line, ' ');
    const std::size_t count = feed.empty() ? 4 : 5;
    if (words.size() != count || words[0] != code || words[3] != z ||
        words[1].substr(0, 1) != "X" || words[2].substr(0, 1) != "Y" ||
        (!feed.empty() && words[4] != feed)) {
      return "move " + shownField(line) + " is not of the form " + std::string(code) +
             " X.. Y.. " + std::string(z) + (feed.empty() ? "" : " " + std::string(feed));
    }
    std::string f = coordinateFault(words[1].substr(1), job.points.cutterX[slot]);
    if (f.empty()) f = coordinateFault(words[2].substr(1), job.points.cutterY[slot]);
    return f;
  };
  std::size_t at = 5;
  if (points > 0) {
    const bool ownPlungeFeed = job.plungeFeed > 0;
    const std::string plungeFeed = ownPlungeFeed ? "F" + generalText(job.plungeFeed) : "";
    const std::string cuttingFeed = ownPlungeFeed ? "F" + generalText(job.feedRate) : "";
    for (std::size_t pass = 0; pass < levels.size(); ++pass) {
      const std::string z = "Z" + generalText(-levels[pass]);
      if (pass == 0 || !closed) {
        if (pass > 0 && lines[at++] != "G00 " + clearanceZ) {
          return "no retract before pass " + std::to_string(pass + 1);
        }
        fault = move(lines[at++], "G00", clearanceZ, 1, "");
        if (!fault.empty()) return fault;
      }
      for (std::size_t i = 1; i <= points; ++i) {
        const std::string_view feed = i == 1   ? std::string_view(plungeFeed)
                                      : i == 2 ? std::string_view(cuttingFeed)
                                               : std::string_view();
        fault = move(lines[at++], "G01", z, static_cast<int>(i), feed);
        if (!fault.empty()) return fault;
      }
    }
  }
  if (lines[at] != "G00 Z " + clearance || lines[at + 1] != "G00 X0.0000 Y0.0000 Z " + clearance ||
      lines[at + 2] != "M30") {
    return "wrong closing lines";
  }
  return {};
}

std::string programFileFault(std::string_view program, std::string_view file) {
  if (file.size() != program.size() + 2 || file.substr(0, program.size()) != program ||
      file.substr(program.size()) != "\r\n") {
    return "the program file is not the program followed by CR LF";
  }
  return {};
}

}  // namespace vantrel::testing
