// SPDX-License-Identifier: GPL-3.0-or-later
// The G-code program and its file.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/job_tool_path.h"
#include "geometry/tool_path.h"
#include "job/machining_settings.h"
#include "job/number_text.h"
#include "job/settings_table.h"
#include "support/crlf_lines.h"
#include "support/output_checks.h"
#include "support/output_fields.h"
#include "support/program_moves.h"

namespace vantrel::testing {
namespace {

using namespace fields;

/// A G-code coordinate: "#0.0000".
std::string coordinateFault(std::string_view word, double value) {
  // The form is checked before the value: an optional minus, a whole part without extra leading
  // zeros, a point and exactly four digits. "-12.5000" passes, "012.5000" and "12.5" do not.
  std::string_view digits = word;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  const std::size_t point = digits.find('.');
  if (point == std::string_view::npos || !plainInteger(digits.substr(0, point)) ||
      digits.size() - point - 1 != 4 || !allDigits(digits.substr(point + 1))) {
    return "coordinate " + shownField(word) + " is not a number with four decimals";
  }
  // The sign follows the value before rounding: -0.00001 has to be written "-0.0000", and "0.0000"
  // is refused for it.
  if (negative != (value < 0)) return "coordinate " + shownField(word) + " has the wrong sign";
  // Half a unit of the fourth decimal is allowed: 12.34567 may show as "12.3457", which is 0.00003
  // off, but not as "12.3456", which is 0.00007 off. The relative part covers the limited digits
  // of a double at large values.
  if (!near(valueOf(word), value, 0.00005, 1e-14)) {
    return "coordinate " + shownField(word) + " does not show " + generalText(value);
  }
  return {};
}

/// The largest difference between an arc's start and end radii that grbl takes
/// whatever the radius (0.005 mm), in the job's unit.
double radiusTolerance(const JobState& job) { return job.isMetric() ? 0.005 : 0.005 / 25.4; }

/// The passes of one cut from line `at` on, `at` left after them: each pass
/// plunges at the cut's first point, then follows its moves, arcs with I J
/// whose radii from the written numbers agree, every pass the same moves at its
/// own level. A pass that ends without a lead where it was written to start
/// plunges in place to the next level, on a typed path whose last corner is its
/// first or on a contour's closed tool path; any other retracts and returns.
std::string cutFault(const JobState& job, const CutPath& cut, const std::vector<std::string>& lines,
                     std::size_t& at) {
  const ToolPath& path = cut.path;
  const std::vector<float> levels = cuttingLevels(job.machining);
  const std::string clearance = generalText(job.machining.clearance);
  const std::string clearanceZ = "Z" + clearance;
  // The points the tool centre feeds to in a pass after the plunge.
  std::vector<ToolMove> targets;
  if (path.leadIn) targets.push_back({MoveKind::Line, path.start, {}, false, path.startCorner});
  targets.insert(targets.end(), path.moves.begin(), path.moves.end());
  if (path.leadOut) targets.push_back({MoveKind::Line, *path.leadOut, {}, false, 0});
  const PathPoint first = path.leadIn.value_or(path.start);
  const std::string firstXY =
      "X" + patternText(first.x, "#0.0000") + " Y" + patternText(first.y, "#0.0000");

  auto next = [&]() -> const std::string* { return at < lines.size() ? &lines[at++] : nullptr; };
  const bool ownPlungeFeed = job.machining.plungeFeed > 0;
  const std::string plungeFeed = ownPlungeFeed ? " F" + generalText(job.machining.plungeFeed) : "";
  const std::string cuttingFeed = ownPlungeFeed ? " F" + generalText(job.feedRate) : "";
  std::vector<std::string> firstPassBody;
  bool closedPlunge = false;
  for (std::size_t pass = 0; pass < levels.size(); ++pass) {
    const std::string z = "Z" + generalText(-levels[pass]);
    const std::string passName = "pass " + std::to_string(pass + 1) + ": ";
    if (pass == 0 || !closedPlunge) {
      if (pass > 0) {
        const std::string* retract = next();
        if (retract == nullptr || *retract != "G00 " + clearanceZ) return passName + "no retract";
      }
      const std::string* rapid = next();
      if (rapid == nullptr || *rapid != "G00 " + firstXY + " " + clearanceZ) {
        return passName + "no rapid move over " + firstXY;
      }
    }
    const std::string* plunge = next();
    if (plunge == nullptr || *plunge != "G01 " + firstXY + " " + z + plungeFeed) {
      return passName + "no plunge at " + firstXY;
    }
    // Where the pass stands as written: the words, and their values.
    std::string lastX = firstXY.substr(1, firstXY.find(' ') - 1);
    std::string lastY = firstXY.substr(firstXY.find('Y') + 1);
    double sx = valueOf(lastX);
    double sy = valueOf(lastY);
    std::vector<std::string> body;
    for (std::size_t t = 0; t < targets.size(); ++t) {
      const std::string* line = next();
      if (line == nullptr) return passName + "the program ends inside the pass";
      const ToolMove& target = targets[t];
      const std::vector<std::string_view> words = splitAt(*line, ' ');
      const std::string where = passName + "move " + shownField(*line) + ": ";
      const std::size_t feedWords = t == 0 && ownPlungeFeed ? 1 : 0;
      const bool arcLine = !words.empty() && (words[0] == "G02" || words[0] == "G03");
      if (words.size() != (arcLine ? 6 : 4) + feedWords || words[1].substr(0, 1) != "X" ||
          words[2].substr(0, 1) != "Y" || words[3] != z ||
          (feedWords == 1 && words.back() != cuttingFeed.substr(1))) {
        return where + "is not a move of the form G0n X.. Y.. " + z + " [I.. J..]";
      }
      const double allowed = target.kind == MoveKind::Arc ? 0.0001 : 0.00005;
      for (const auto& [word, value] : {std::pair{words[1].substr(1), target.to.x},
                                        std::pair{words[2].substr(1), target.to.y}}) {
        std::string f = coordinateFault(word, value);
        if (!f.empty() && target.kind == MoveKind::Arc &&
            !near(valueOf(word), value, allowed, 1e-14)) {
          return where + f;
        }
        if (!f.empty() && target.kind != MoveKind::Arc) return where + f;
      }
      const double ex = valueOf(words[1].substr(1));
      const double ey = valueOf(words[2].substr(1));
      if (target.kind == MoveKind::Line && words[0] != "G01")
        return where + "is not a straight move";
      if (target.kind == MoveKind::Arc) {
        if (!arcLine) {
          // Only an arc whose ends are written alike is written straight.
          if (words[0] != "G01" || words[1].substr(1) != patternText(sx, "#0.0000") ||
              words[2].substr(1) != patternText(sy, "#0.0000")) {
            return where + "an arc is written as a straight move";
          }
        } else {
          if (words[0] != (target.clockwise ? "G02" : "G03")) return where + "turns the wrong way";
          if (words[4].substr(0, 1) != "I" || words[5].substr(0, 1) != "J") {
            return where + "has no I J words";
          }
          std::string f = coordinateFault(words[4].substr(1), valueOf(words[4].substr(1)));
          if (f.empty()) f = coordinateFault(words[5].substr(1), valueOf(words[5].substr(1)));
          if (!f.empty()) return where + f;
          const double i = valueOf(words[4].substr(1));
          const double j = valueOf(words[5].substr(1));
          const double cx = sx + i;
          const double cy = sy + j;
          // The start and I J carry fifteen digits each, so their sum is only
          // as near as the last digit of the larger of them.
          const double spread = std::max({std::abs(sx), std::abs(sy), std::abs(i), std::abs(j)});
          if (!near(cx, target.centre.x, 0.0002 + 1e-14 * spread, 1e-14) ||
              !near(cy, target.centre.y, 0.0002 + 1e-14 * spread, 1e-14)) {
            return where + "I J do not give the arc's centre";
          }
          const double startRadius = std::hypot(sx - cx, sy - cy);
          const double endRadius = std::hypot(ex - cx, ey - cy);
          if (std::abs(startRadius - endRadius) > radiusTolerance(job) &&
              std::abs(startRadius - endRadius) >
                  1e-12 * std::max({std::abs(cx), std::abs(cy), spread})) {
            return where + "start radius " + generalText(startRadius) + " and end radius " +
                   generalText(endRadius) + " differ by more than grbl takes";
          }
          if (ex == sx && ey == sy) return where + "ends where it starts: a full circle";
        }
      }
      sx = ex;
      sy = ey;
      lastX = words[1].substr(1);
      lastY = words[2].substr(1);
      // The moves without their level and feed, to compare the passes.
      body.push_back(std::string(words[0]) + " " + std::string(words[1]) + " " +
                     std::string(words[2]) +
                     (arcLine ? " " + std::string(words[4]) + " " + std::string(words[5]) : ""));
    }
    if (pass == 0) {
      firstPassBody = body;
      const PointTable& p = job.points;
      const int count = job.pointCount;
      const bool returns =
          job.hasContours() ? cut.closed
                            : p.cornerX[count] == p.cornerX[1] && p.cornerY[count] == p.cornerY[1];
      // The pass ends where it was written to start ("-0.0000" and "0.0000"
      // are two places to a reader of the text, as to the program's writer).
      closedPlunge = !path.leadIn && returns && "X" + lastX + " Y" + lastY == firstXY;
    } else if (body != firstPassBody) {
      return passName + "does not follow the path of the first pass";
    }
  }
  return {};
}

/// A program that follows the job's tool path (round corners, leads or a part
/// of contours): every cut in cutting order, a retract between two cuts, then
/// the closing lines.
std::string toolPathProgramFault(const JobState& job, const std::vector<std::string>& lines) {
  const JobToolPath toolPaths = jobToolPath(job);
  const std::string clearance = generalText(job.machining.clearance);
  std::size_t at = 5;
  for (std::size_t k = 0; k < toolPaths.cuts.size(); ++k) {
    const std::string cutName = "cut " + std::to_string(k + 1) + ", ";
    if (k > 0 && (at >= lines.size() || lines[at++] != "G00 Z" + clearance)) {
      return cutName + "no retract from the cut before";
    }
    const std::string fault = cutFault(job, toolPaths.cuts[k], lines, at);
    if (!fault.empty()) return cutName + fault;
  }
  if (at + 3 != lines.size()) {
    return "the program has " + std::to_string(lines.size()) + " lines, not " +
           std::to_string(at + 3);
  }
  if (lines[at] != "G00 Z " + clearance || lines[at + 1] != "G00 X0.0000 Y0.0000 Z " + clearance ||
      lines[at + 2] != "M30") {
    return "wrong closing lines";
  }
  return {};
}

}  // namespace

namespace {

/// Whether a setting of cutting out of sheet (tabs, entry, direction,
/// finishing, leads, feed height) differs from its default, or a contour is
/// cleared as a pocket (its rings entered by helices and ramps, linked by feeds
/// at the level).
bool cutsOutOfSheet(const JobState& job) {
  for (const SettingRow& row : settingRows()) {
    if (row.sheetCutting && !settingAtDefault(row, job.machining)) return true;
  }
  return std::find(job.contourCuts.begin(), job.contourCuts.end(),
                   std::optional(vantrel::ContourCut::Pocket)) != job.contourCuts.end();
}

}  // namespace

std::string programFault(const JobState& job, std::string_view program) {
  if (!everyLineEndsWithCrLf(program)) return "a program line is not ended by CR LF";
  if (hasShapedPath(job) || job.hasContours() || cutsOutOfSheet(job)) {
    const std::vector<std::string> lines = splitCrLfLines(program);
    if (lines.size() < 8) return "the program has only " + std::to_string(lines.size()) + " lines";
    if (lines[0] != (job.isMetric() ? "G21 G40 G80 G90" : "G20 G40 G80 G90"))
      return "wrong unit line";
    if (lines[1] != "G92 X0 Y0 Z0" || lines[3] != "G00 Z" + generalText(job.machining.clearance)) {
      return "wrong set-up lines";
    }
    if (lines[2].substr(0, 1) != "S") return "no spindle speed line";
    std::string fault = settingFault("spindle speed", lines[2].substr(1), job.spindleSpeed);
    if (!fault.empty()) return fault;
    if (lines[4].substr(0, 5) != "M03 F") return "no feed line";
    fault = settingFault("feed", lines[4].substr(5), job.feedRate);
    if (!fault.empty()) return fault;
    if (cutsOutOfSheet(job)) {
      // Tabs, ramps, a feed height, a finishing pass or a pocket's rings shape
      // each pass's heights: the program must still read back move by move,
      // every arc on its circle.
      const ProgramReading read = readProgramMoves(program);
      return read.fault;
    }
    return toolPathProgramFault(job, lines);
  }
  const std::vector<std::string> lines = splitCrLfLines(program);
  const std::size_t points = static_cast<std::size_t>(job.pointCount);
  const std::vector<float> levels = cuttingLevels(job.machining);
  const PointTable& p = job.points;
  const int last = job.pointCount;
  // A closed path whose tool centres meet plunges the next pass where the last
  // one ended; any other path retracts and moves over the first centre again.
  const bool closed =
      points > 0 && p.cornerX[last] == p.cornerX[1] && p.cornerY[last] == p.cornerY[1] &&
      patternText(p.cutterX[last], "#0.0000") == patternText(p.cutterX[1], "#0.0000") &&
      patternText(p.cutterY[last], "#0.0000") == patternText(p.cutterY[1], "#0.0000");
  std::size_t expected = 5 + 3;
  if (points > 0) expected += levels.size() * points + 1 + (closed ? 0 : 2 * (levels.size() - 1));
  if (lines.size() != expected) {
    return "the program has " + std::to_string(lines.size()) + " lines, not " +
           std::to_string(expected);
  }
  const std::string clearance = generalText(job.machining.clearance);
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
      return "move " + shownField(line) + " is not of the form " + std::string(code) + " X.. Y.. " +
             std::string(z) + (feed.empty() ? "" : " " + std::string(feed));
    }
    std::string f = coordinateFault(words[1].substr(1), job.points.cutterX[slot]);
    if (f.empty()) f = coordinateFault(words[2].substr(1), job.points.cutterY[slot]);
    return f;
  };
  std::size_t at = 5;
  if (points > 0) {
    const bool ownPlungeFeed = job.machining.plungeFeed > 0;
    const std::string plungeFeed = ownPlungeFeed ? "F" + generalText(job.machining.plungeFeed) : "";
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
  // The size is compared first, so `file` is long enough for both cuts; `substr` throws when its
  // start lies past the end.
  if (file.size() != program.size() + 2 || file.substr(0, program.size()) != program ||
      file.substr(program.size()) != "\r\n") {
    return "the program file is not the program followed by CR LF";
  }
  return {};
}

}  // namespace vantrel::testing
