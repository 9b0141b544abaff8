#pragma once

// Validating readers for every output of a computed job: the offset table, the
// point printout, the G-code program and its file, the Compact5 file and the
// points file. Each check reads its output as a machine or the program itself
// would, field by field, and returns an empty text when the output is well formed
// and agrees with the job, or one line naming the first fault found. They hold
// whatever the job holds, so tests and fuzz targets share them. No gtest here:
// the fuzz targets link nothing but the core.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "input/point_parser.h"
#include "input/points_file.h"
#include "input/strict_number.h"
#include "job/job_state.h"
#include "job/number_text.h"
#include "output/cnc_program.h"
#include "output/compact5_file.h"
#include "output/offset_table.h"

namespace vantrel::testing {

namespace check_detail {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline bool allDigits(std::string_view s) {
  for (char c : s) {
    if (!isDigit(c)) return false;
  }
  return true;
}

/// Digits without a leading zero, or the single digit "0".
inline bool plainInteger(std::string_view s) {
  return !s.empty() && allDigits(s) && (s.size() == 1 || s.front() != '0');
}

/// The value of a text already checked to be a decimal number (no "+").
inline double valueOf(std::string_view s) {
  double value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error == std::errc::result_out_of_range) return s.front() == '-' ? -HUGE_VAL : HUGE_VAL;
  (void)end;
  return value;
}

/// The form that `generalText` writes for a float or double: "-" for a negative
/// value, then plain digits with an optional fraction without trailing zeros, or a
/// first digit, an optional fraction and "E", a sign and at least two digits.
inline bool isGeneralText(std::string_view s) {
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  const std::size_t e = s.find('E');
  std::string_view mantissa = s.substr(0, e);
  const std::size_t point = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, point);
  if (!plainInteger(whole)) return false;
  if (point != std::string_view::npos) {
    const std::string_view fraction = mantissa.substr(point + 1);
    if (fraction.empty() || !allDigits(fraction) || fraction.back() == '0') return false;
  }
  if (e == std::string_view::npos) return true;
  if (whole.size() != 1 || whole == "0") return false;
  const std::string_view exponent = s.substr(e + 1);
  return exponent.size() >= 3 && (exponent[0] == '+' || exponent[0] == '-') &&
         allDigits(exponent.substr(1));
}

/// Whether `text` stands for `value` within `absolute` plus `relative` times the
/// value's magnitude.
inline bool near(double shown, double value, double absolute, double relative) {
  return std::isfinite(shown) && std::fabs(shown - value) <= absolute + relative * std::fabs(value);
}

inline std::string shownField(std::string_view s) {
  constexpr std::size_t kShown = 60;
  std::string out = "\"";
  out += s.substr(0, kShown);
  if (s.size() > kShown) out += "...";
  out += "\"";
  return out;
}

/// One field of the offset table: "##.0000" right-aligned in 8 characters.
inline std::string tableFieldFault(std::string_view field, double value) {
  std::string_view number = field;
  while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
  if (field.size() < 8 || (field.size() > 8 && number.size() != field.size())) {
    return "field " + shownField(field) + " is not right-aligned in 8 characters";
  }
  std::string_view digits = number;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  const std::size_t point = digits.find('.');
  if (point == std::string_view::npos || digits.size() - point - 1 != 4 ||
      !allDigits(digits.substr(point + 1)) || !allDigits(digits.substr(0, point)) ||
      (point > 0 && digits.front() == '0')) {
    return "field " + shownField(field) + " is not a number with four decimals";
  }
  if (negative != (value < 0)) return "field " + shownField(field) + " has the wrong sign";
  if (!near(valueOf(number), value, 0.00005, 1e-14)) {
    return "field " + shownField(field) + " does not show " + generalText(value);
  }
  return {};
}

/// A G-code coordinate: "#0.0000".
inline std::string coordinateFault(std::string_view word, double value) {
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

/// A setting written in its `generalText` form.
inline std::string settingFault(std::string_view what, std::string_view text, float value) {
  if (!isGeneralText(text)) return std::string(what) + " " + shownField(text) + " is not a number";
  // Seven significant digits are within 5E-07 of the value.
  if (!near(valueOf(text), value, 0, 6e-7)) {
    return std::string(what) + " " + shownField(text) + " does not show " + generalText(value);
  }
  return {};
}

/// Splits `text` into lines ended by CR LF; false when a line end is missing or a
/// lone CR or LF stands anywhere.
inline bool crLfLines(std::string_view text, std::vector<std::string_view>& lines) {
  lines.clear();
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) return false;
    const std::string_view line = text.substr(0, end);
    if (line.find_first_of("\r\n") != std::string_view::npos) return false;
    lines.push_back(line);
    text.remove_prefix(end + 2);
  }
  return true;
}

inline std::vector<std::string_view> splitAt(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t end = line.find(separator);
    fields.push_back(line.substr(0, end));
    if (end == std::string_view::npos) return fields;
    line.remove_prefix(end + 1);
  }
}

/// A magnitude field of the Compact5 file: the whole number nearest
/// |value| x 1000 without leading zeros, empty when it is 0.
inline std::string magnitudeFault(std::string_view field, double value) {
  if (!field.empty() && (!allDigits(field) || field.front() == '0')) {
    return "magnitude " + shownField(field) + " is not a whole number";
  }
  const double shown = field.empty() ? 0.0 : valueOf(field);
  if (!near(shown, std::fabs(value * 1000.0), 0.5, 1e-14)) {
    return "magnitude " + shownField(field) + " does not show " + generalText(value) + " x 1000";
  }
  return {};
}

}  // namespace check_detail

/// Every number the job holds for its points and tool is finite, the corners are
/// within the largest coordinate, `pointCount` is 0 to 200 and no slot above 200
/// (nor slot 0) has been written.
inline std::string jobFault(const JobState& job) {
  if (job.pointCount < 0 || job.pointCount > kMaxPoints) {
    return "pointCount " + generalText(job.pointCount) + " is outside 0 to 200";
  }
  for (float setting : {job.toolDiameter, job.toolRadius, job.spindleSpeed, job.feedRate}) {
    if (!std::isfinite(setting)) return "a tool setting is not finite";
  }
  const PointTable& p = job.points;
  for (const PointColumn* column :
       {&p.cornerX, &p.cornerY, &p.offsetX, &p.offsetY, &p.cutterX, &p.cutterY}) {
    if (column->written(0)) return "slot 0 was written";
    for (int i = 1; i <= job.pointCount; ++i) {
      if (!std::isfinite((*column)[i])) return "slot " + std::to_string(i) + " is not finite";
    }
  }
  for (int i = 1; i <= job.pointCount; ++i) {
    if (std::fabs(p.cornerX[i]) > kLargestCoordinate ||
        std::fabs(p.cornerY[i]) > kLargestCoordinate) {
      return "corner " + std::to_string(i) + " is beyond the largest coordinate";
    }
  }
  return {};
}

/// The offset table `makelist` built for `job`.
inline std::string tableFault(const JobState& job, const std::vector<std::string>& table) {
  using namespace check_detail;
  if (table.size() != static_cast<std::size_t>(job.pointCount) + 1) {
    return "the table has " + std::to_string(table.size()) + " entries for " +
           std::to_string(job.pointCount) + " points";
  }
  if (table[0] != kOffsetTableHeader) return "the table header is " + shownField(table[0]);
  const PointTable& p = job.points;
  for (int i = 1; i <= job.pointCount; ++i) {
    const std::string& row = table[static_cast<std::size_t>(i)];
    std::vector<std::string_view> fields;
    std::string_view rest = row;
    for (;;) {
      const std::size_t end = rest.find(", ");
      fields.push_back(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 2);
    }
    if (fields.size() != 6) return "row " + std::to_string(i) + " does not have six fields";
    const double values[] = {p.cornerX[i], p.cornerY[i], p.offsetX[i],
                             p.offsetY[i], p.cutterX[i], p.cutterY[i]};
    for (std::size_t f = 0; f < 6; ++f) {
      std::string fault = tableFieldFault(fields[f], values[f]);
      if (!fault.empty()) return "row " + std::to_string(i) + ": " + fault;
    }
  }
  return {};
}

/// The point printout's lines for `job` and its `table`.
inline std::string printoutFault(const JobState& job, const std::vector<std::string>& table,
                                 const std::vector<std::string>& lines) {
  using namespace check_detail;
  if (lines.size() != table.size() + 6) return "the printout has the wrong number of lines";
  if (!lines[0].empty() || !lines[1].empty()) return "the printout does not open with two empty lines";
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (lines[i + 2] != table[i]) return "printout line " + std::to_string(i + 3) + " is not the table's";
  }
  struct Setting {
    const char* caption;
    float value;
  };
  const Setting settings[] = {{"Diameter of Tool=", job.toolDiameter},
                              {"Speed=", job.spindleSpeed},
                              {"Feed=", job.feedRate}};
  for (std::size_t s = 0; s < 3; ++s) {
    std::string_view line = lines[table.size() + 2 + s];
    const std::string_view caption = settings[s].caption;
    if (line.substr(0, caption.size()) != caption) return "printout line " + shownField(line) + " lacks its caption";
    line.remove_prefix(caption.size());
    if (line.size() < 3 || line.back() != ' ' || (line.front() != ' ' && line.front() != '-')) {
      return "printout value " + shownField(line) + " is not a print item";
    }
    line.remove_suffix(1);
    if (line.front() == ' ') line.remove_prefix(1);
    std::string fault = settingFault(caption, line, settings[s].value);
    if (!fault.empty()) return fault;
  }
  const std::string& side = lines.back();
  if (side != (job.offsetSide == kOffsetLeft ? "Offset Left" : "Offset Right")) {
    return "the printout's side line is " + shownField(side);
  }
  return {};
}

/// The G-code program `cnc` wrote for `job`.
inline std::string programFault(const JobState& job, std::string_view program) {
  using namespace check_detail;
  std::vector<std::string_view> lines;
  if (!crLfLines(program, lines)) return "a program line is not ended by CR LF";
  const std::size_t points = static_cast<std::size_t>(job.pointCount);
  const std::size_t expected = 5 + (points > 0 ? points + 1 : 0) + 3;
  if (lines.size() != expected) {
    return "the program has " + std::to_string(lines.size()) + " lines, not " + std::to_string(expected);
  }
  if (lines[0] != (job.isMetric() ? "G21 G40 G80 G90" : "G20 G40 G80 G90")) return "wrong unit line";
  if (lines[1] != "G92 X0 Y0 Z0" || lines[3] != "G00 Z0.2") return "wrong set-up lines";
  if (lines[2].substr(0, 1) != "S") return "no spindle speed line";
  std::string fault = settingFault("spindle speed", lines[2].substr(1), job.spindleSpeed);
  if (!fault.empty()) return fault;
  if (lines[4].substr(0, 5) != "M03 F") return "no feed line";
  fault = settingFault("feed", lines[4].substr(5), job.feedRate);
  if (!fault.empty()) return fault;
  for (std::size_t i = 1; i <= points; ++i) {
    const int slot = static_cast<int>(i);
    auto move = [&](std::string_view line, std::string_view code,
                    std::string_view z) -> std::string {
      const std::vector<std::string_view> words = splitAt(line, ' ');
      if (words.size() != 4 || words[0] != code || words[3] != z ||
          words[1].substr(0, 1) != "X" || words[2].substr(0, 1) != "Y") {
        return "move " + shownField(line) + " is not of the form " + std::string(code) + " X.. Y.. " +
               std::string(z);
      }
      std::string f = coordinateFault(words[1].substr(1), job.points.cutterX[slot]);
      if (f.empty()) f = coordinateFault(words[2].substr(1), job.points.cutterY[slot]);
      return f;
    };
    if (i == 1) {
      fault = move(lines[5], "G00", "Z0.2");
      if (!fault.empty()) return fault;
    }
    fault = move(lines[5 + i], "G01", "Z-0.2");
    if (!fault.empty()) return fault;
  }
  const std::size_t close = lines.size() - 3;
  if (lines[close] != "G00 Z 0.2" || lines[close + 1] != "G00 X0.0000 Y0.0000 Z 0.2" ||
      lines[close + 2] != "M30") {
    return "wrong closing lines";
  }
  return {};
}

/// The CNC program file for `program`: the text and one more CR LF.
inline std::string programFileFault(std::string_view program, std::string_view file) {
  if (file.size() != program.size() + 2 || file.substr(0, program.size()) != program ||
      file.substr(program.size()) != "\r\n") {
    return "the program file is not the program followed by CR LF";
  }
  return {};
}

/// The Compact5 file of `job`: 223 CR LF lines, every field numeric and agreeing
/// with the tool centres and the feed.
inline std::string compact5Fault(const JobState& job, std::string_view file) {
  using namespace check_detail;
  std::vector<std::string_view> lines;
  if (!crLfLines(file, lines)) return "a Compact5 line is not ended by CR LF";
  if (lines.size() != static_cast<std::size_t>(kCompact5Lines)) {
    return "the Compact5 file has " + std::to_string(lines.size()) + " lines";
  }
  if (lines[0] != "0,24,0,0,0,0,0,0,0" || lines[1] != "0,90,0,0,0,0,0,0,0") return "wrong header lines";
  if (lines[221] != "8000,11000,4000,1000,2000,10000,1" || !lines[222].empty()) {
    return "wrong trailer";
  }
  auto position = [&](std::size_t index, int slot, std::string_view code, bool move) -> std::string {
    const std::string where = "Compact5 line " + std::to_string(index + 1) + ": ";
    const std::vector<std::string_view> f = splitAt(lines[index], ',');
    if (f.size() != 9 || f[0] != "0" || f[1] != code || f[6] != "0" || f[8] != "0") {
      return where + shownField(lines[index]) + " is not a position line";
    }
    const double x = job.points.cutterX[slot];
    const double y = job.points.cutterY[slot];
    if (f[2] != (y > 0 ? "-1" : "0") || f[4] != (x < 0 ? "-1" : "0")) {
      return where + "wrong sign field in " + shownField(lines[index]);
    }
    std::string fault = magnitudeFault(f[3], y);
    if (fault.empty()) fault = magnitudeFault(f[5], x);
    if (!fault.empty()) return where + fault;
    if (!move) return f[7] == "0" ? std::string() : where + "the origin line has a feed";
    std::string_view feed = f[7];
    const bool negative = !feed.empty() && feed.front() == '-';
    if (negative) feed.remove_prefix(1);
    if ((negative && feed.empty()) || !allDigits(feed) || (!feed.empty() && feed.front() == '0')) {
      return where + "feed field " + shownField(f[7]) + " is not a whole number";
    }
    const double shown = feed.empty() ? 0.0 : valueOf(f[7]);
    if (!near(shown, static_cast<double>(job.feedRate) * 10.0, 0.5, 1e-6)) {
      return where + "feed field " + shownField(f[7]) + " does not show the feed " +
             generalText(job.feedRate) + " x 10";
    }
    return {};
  };
  std::string fault = position(2, 1, "92", false);
  if (!fault.empty()) return fault;
  for (int block = 1; block <= kCompact5Blocks; ++block) {
    const std::size_t index = static_cast<std::size_t>(block) + 2;
    if (block <= job.pointCount) {
      fault = position(index, block, "01", true);
      if (!fault.empty()) return fault;
    } else if (lines[index] != (block == job.pointCount + 1 ? "1,30,0,0,0,0,0,0,0"
                                                             : "2,-.001,0,0,0,0,0,0,0")) {
      return "Compact5 block " + std::to_string(block) + " is " + shownField(lines[index]);
    }
  }
  return {};
}

/// A points file saved from `job` opens again to the same job: the count, every
/// corner in its 15-digit text form, the side and the unit exactly, and each of
/// the four settings as the float nearest the 7 digits written; the entry text
/// that opening rebuilds parses to the same corners; and the file of the opened
/// job holds the same corner lines and, saved and opened once more, stays byte
/// for byte the same. (A float needs 9 digits to come back exactly; 7 give it
/// back within the 7th digit, and the text shown just above 1E+28 and 1E-38, for
/// example "1E+28", opens as the float nearest that power of ten, which shows as
/// 9.999999E+27. From then on it stays.)
inline std::string pointsFileFault(const JobState& job) {
  using namespace check_detail;
  const std::string saved = pointsFileText(job);
  Result<PointsFileContent> read = readPointsFile(saved);
  if (!read) return "a saved points file does not open: " + read.error();
  const PointsFileContent& content = read.value();
  if (content.pointCount != job.pointCount ||
      content.corners.size() != static_cast<std::size_t>(job.pointCount)) {
    return "the opened points file has " + std::to_string(content.corners.size()) + " points";
  }
  for (int i = 1; i <= job.pointCount; ++i) {
    const PointsFileContent::Corner& corner = content.corners[static_cast<std::size_t>(i - 1)];
    if (generalText(corner.x) != generalText(job.points.cornerX[i]) ||
        generalText(corner.y) != generalText(job.points.cornerY[i])) {
      return "corner " + std::to_string(i) + " opens as " + generalText(corner.x) + "," +
             generalText(corner.y) + ", saved from " + generalText(job.points.cornerX[i]) + "," +
             generalText(job.points.cornerY[i]);
    }
  }
  if (content.offsetSide != job.offsetSide || content.metric != (job.isMetric() ? kTrue : kFalse)) {
    return "the side or the unit of the opened points file differs from the saved one";
  }
  struct Setting {
    const char* name;
    float opened, saved;
  };
  const Setting settings[] = {{"diameter", content.toolDiameter, job.toolDiameter},
                              {"radius", content.toolRadius, job.toolRadius},
                              {"speed", content.spindleSpeed, job.spindleSpeed},
                              {"feed", content.feedRate, job.feedRate}};
  for (const Setting& setting : settings) {
    float nearest = 0;
    const std::string written = generalText(setting.saved);
    if (readDecimal(written, nearest) != DecimalFault::None || nearest != setting.opened ||
        !near(setting.opened, setting.saved, 1.5e-45, 6e-7)) {
      return std::string("the ") + setting.name + " saved as " + written + " opens as " +
             generalText(setting.opened);
    }
  }
  JobState opened;
  applyPointsFile(content, opened);
  const std::string savedAgain = pointsFileText(opened);
  // The count, the corner lines and the side line come first.
  std::size_t cornerBytes = 0;
  for (int line = 0; line < job.pointCount + 2; ++line) cornerBytes = saved.find("\r\n", cornerBytes) + 2;
  if (savedAgain.compare(0, cornerBytes, saved, 0, cornerBytes) != 0) {
    return "saving the opened job gives other corner lines";
  }
  Result<PointsFileContent> readAgain = readPointsFile(savedAgain);
  if (!readAgain) return "a points file saved from an opened one does not open: " + readAgain.error();
  JobState openedAgain;
  applyPointsFile(readAgain.value(), openedAgain);
  if (pointsFileText(openedAgain) != savedAgain) {
    return "a points file saved from an opened one changes when it is opened and saved again";
  }
  JobState reparsed;
  const ParseReport report = parseEntryText(entryTextFor(content), reparsed);
  if (report.pointCount != job.pointCount || report.linesLeftOut != 0) {
    return "the rebuilt entry text parses to " + std::to_string(report.pointCount) + " points";
  }
  for (int i = 1; i <= job.pointCount; ++i) {
    if (generalText(reparsed.points.cornerX[i]) != generalText(job.points.cornerX[i]) ||
        generalText(reparsed.points.cornerY[i]) != generalText(job.points.cornerY[i])) {
      return "the rebuilt entry text parses corner " + std::to_string(i) + " differently";
    }
  }
  return {};
}

/// Every output of a computed job at once: the job's numbers, the table and the
/// printout, the program and its file, the Compact5 file and the points file.
inline std::string outputsFault(const JobState& job) {
  std::string fault = jobFault(job);
  if (!fault.empty()) return fault;
  const std::vector<std::string> table = makelist(job);
  fault = tableFault(job, table);
  if (fault.empty()) fault = printoutFault(job, table, pointPrintoutLines(job, table));
  const std::string program = cnc(job);
  if (fault.empty()) fault = programFault(job, program);
  if (fault.empty()) fault = programFileFault(program, cncFileBytes(program));
  if (fault.empty()) fault = compact5Fault(job, compact5File(job));
  if (fault.empty()) fault = pointsFileFault(job);
  return fault;
}

}  // namespace vantrel::testing
