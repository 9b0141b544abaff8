// SPDX-License-Identifier: GPL-3.0-or-later
// The offset table and the point printout that carries it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/tool_path.h"
#include "input/settings_lines.h"
#include "job/machining_settings.h"
#include "job/number_text.h"
#include "output/offset_table.h"
#include "support/output_checks.h"
#include "support/output_fields.h"

namespace vantrel::testing {
namespace {

using namespace fields;

/// One field of the offset table: "##.0000" right-aligned in 8 characters.
std::string tableFieldFault(std::string_view field, double value) {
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

/// The six fields of a table row.
std::vector<std::string_view> rowFields(const std::string& row) {
  std::vector<std::string_view> fields;
  std::string_view rest = row;
  for (;;) {
    const std::size_t end = rest.find(", ");
    fields.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 2);
  }
  return fields;
}

/// The table of a path with round corners: a row for the start and one for the
/// end of every move, each with its corner, the offset from it and the tool centre.
std::string roundTableFault(const JobState& job, const std::vector<std::string>& table) {
  const ToolPath path = toolPath(job);
  const std::size_t rows = job.pointCount > 0 ? path.moves.size() + 1 : 0;
  if (table.size() != rows + 1) {
    return "the table has " + std::to_string(table.size()) + " entries for a path of " +
           std::to_string(rows) + " points";
  }
  if (table[0] != kOffsetTableHeader) return "the table header is " + shownField(table[0]);
  const PointTable& p = job.points;
  for (std::size_t r = 1; r <= rows; ++r) {
    const int corner = r == 1 ? path.startCorner : path.moves[r - 2].corner;
    const PathPoint centre = r == 1 ? path.start : path.moves[r - 2].to;
    if (corner < 1 || corner > job.pointCount) return "row " + std::to_string(r) + " has no corner";
    const std::vector<std::string_view> fields = rowFields(table[r]);
    if (fields.size() != 6) return "row " + std::to_string(r) + " does not have six fields";
    // A corner's own tool centre shows the offset the computation stored, as with
    // sharp corners: far out, the centre less the corner can lose it entirely.
    const bool stored = centre.x == p.cutterX[corner] && centre.y == p.cutterY[corner];
    const double values[] = {p.cornerX[corner],
                             p.cornerY[corner],
                             stored ? p.offsetX[corner] : centre.x - p.cornerX[corner],
                             stored ? p.offsetY[corner] : centre.y - p.cornerY[corner],
                             centre.x,
                             centre.y};
    for (std::size_t f = 0; f < 6; ++f) {
      std::string fault = tableFieldFault(fields[f], values[f]);
      // The offset is the tool centre less the corner, rounded either way once.
      if (!fault.empty() && (f == 2 || f == 3) &&
          near(valueOf(fields[f]), values[f], 0.00005, 1e-12)) {
        fault.clear();
      }
      if (!fault.empty()) return "row " + std::to_string(r) + ": " + fault;
    }
  }
  return {};
}

}  // namespace

std::string tableFault(const JobState& job, const std::vector<std::string>& table) {
  if (job.machining.corners == CornerStyle::Round) return roundTableFault(job, table);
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

std::string printoutFault(const JobState& job, const std::vector<std::string>& table,
                          const std::vector<std::string>& lines) {
  const MachiningSettings z = job.machining;
  // The four Z lines stand after the feed line when any of them differs from
  // its default; the corners and lead lines after them when they do.
  MachiningSettings zOnly = z;
  zOnly.corners = CornerStyle::Sharp;
  zOnly.lead = MachiningSettings{}.lead;
  const bool zLines = !settingsLinesText(zOnly).empty();
  const bool cornersLine = z.corners == CornerStyle::Round;
  const bool leadLine = generalText(z.lead) != generalText(MachiningSettings{}.lead);
  if (lines.size() !=
      table.size() + 6 + (zLines ? 4 : 0) + (cornersLine ? 1 : 0) + (leadLine ? 1 : 0)) {
    return "the printout has the wrong number of lines";
  }
  std::size_t shapeAt = table.size() + 5 + (zLines ? 4 : 0);
  if (cornersLine && lines[shapeAt++] != "Corners=Round") return "the printout has no corners line";
  if (leadLine) {
    std::string_view line = lines[shapeAt];
    if (line.substr(0, 5) != "Lead=" || line.size() < 8 || line.back() != ' ') {
      return "the printout's lead line is " + shownField(line);
    }
    line.remove_prefix(5);
    line.remove_suffix(1);
    if (line.front() == ' ') line.remove_prefix(1);
    std::string fault = settingFault("Lead=", line, z.lead);
    if (!fault.empty()) return fault;
  }
  if (!lines[0].empty() || !lines[1].empty())
    return "the printout does not open with two empty lines";
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (lines[i + 2] != table[i])
      return "printout line " + std::to_string(i + 3) + " is not the table's";
  }
  struct Setting {
    const char* caption;
    float value;
  };
  const Setting settings[] = {{"Diameter of Tool=", job.toolDiameter},
                              {"Speed=", job.spindleSpeed},
                              {"Feed=", job.feedRate},
                              {"Cut Depth=", z.cutDepth},
                              {"Clearance=", z.clearance},
                              {"Depth per Pass=", z.passDepth},
                              {"Plunge Feed=", z.plungeFeed}};
  for (std::size_t s = 0; s < (zLines ? 7U : 3U); ++s) {
    std::string_view line = lines[table.size() + 2 + s];
    const std::string_view caption = settings[s].caption;
    if (line.substr(0, caption.size()) != caption)
      return "printout line " + shownField(line) + " lacks its caption";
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

}  // namespace vantrel::testing
