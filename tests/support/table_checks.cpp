// SPDX-License-Identifier: GPL-3.0-or-later
// The offset table and the point printout that carries it.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/holding_tabs.h"
#include "geometry/job_tool_path.h"
#include "geometry/tool_path.h"
#include "input/settings_lines.h"
#include "job/contour.h"
#include "job/machining_settings.h"
#include "job/number_text.h"
#include "job/settings_table.h"
#include "output/offset_table.h"
#include "support/output_checks.h"
#include "support/output_fields.h"

namespace vantrel::testing {
namespace {

using namespace fields;

/// One field of the offset table: "##.0000" right-aligned in 8 characters.
std::string tableFieldFault(std::string_view field, double value) {
  // The padding is stripped from a copy, so that the two lengths can be compared below.
  std::string_view number = field;
  while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
  // A number too wide for 8 characters may overflow the field, but then without padding:
  // 12345.6789 passes at 10 characters, while the same number with a space before it is refused.
  if (field.size() < 8 || (field.size() > 8 && number.size() != field.size())) {
    return "field " + shownField(field) + " is not right-aligned in 8 characters";
  }
  std::string_view digits = number;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  const std::size_t point = digits.find('.');
  // The test for a missing point comes first, since the length and the substrings are computed
  // from its position. A leading zero is refused, so 0.5000 fails; that test is skipped when the
  // point comes first, as in .5000.
  if (point == std::string_view::npos || digits.size() - point - 1 != 4 ||
      !allDigits(digits.substr(point + 1)) || !allDigits(digits.substr(0, point)) ||
      (point > 0 && digits.front() == '0')) {
    return "field " + shownField(field) + " is not a number with four decimals";
  }
  // The sign follows the unrounded value: -0.00001 needs its minus although all its shown decimals
  // are zero, and a zero must have none.
  if (negative != (value < 0)) return "field " + shownField(field) + " has the wrong sign";
  // 0.00005 is half a unit of the fourth decimal, the most that rounding to four places can move a
  // value.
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
    // When no separator is left, end is npos and substr takes the whole remainder, so the last
    // field is stored before the loop ends. Padding after the separator stays in the next field,
    // where its width is checked. The views point into the row, which must outlive them.
    fields.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 2);
  }
  return fields;
}

std::string moveRowFault(const std::string& row, std::string_view kind, PathPoint to,
                         const ToolMove* arc);

/// The tab rows that follow the rows of a typed path's corners, from entry
/// `first` on: one "Tab" row for each holding tab, its tool centre at the
/// tab's middle.
std::string typedTabRowsFault(const JobState& job, const std::vector<std::string>& table,
                              std::size_t first) {
  const JobToolPath path = jobToolPath(job);
  std::vector<TabPlace> tabs;
  for (const CutPath& cut : path.cuts) {
    for (const TabPlace& tab : tabPlaces(job, path, cut)) tabs.push_back(tab);
  }
  if (table.size() != first + tabs.size()) {
    return "the table has " + std::to_string(table.size() - std::min(first, table.size())) +
           " entries after its corners for " + std::to_string(tabs.size()) + " tabs";
  }
  for (std::size_t k = 0; k < tabs.size(); ++k) {
    std::string fault = moveRowFault(table[first + k], "Tab", tabs[k].at, nullptr);
    if (!fault.empty()) return "tab " + std::to_string(k + 1) + ": " + fault;
  }
  return {};
}

/// The table of a path with round corners: a row for the start and one for the
/// end of every move, each with its corner, the offset from it and the tool centre.
std::string roundTableFault(const JobState& job, const std::vector<std::string>& table) {
  // The rows follow the path as it is cut: turned round where the direction asks
  // for it, the finishing pass's where there is one.
  const JobToolPath whole = jobToolPath(job);
  const ToolPath path = whole.cuts.empty() ? toolPath(job) : finalToolPath(whole.cuts.front());
  // A path the tool fits nowhere along is not cut and has no rows.
  const std::size_t rows = !whole.cuts.empty() ? path.moves.size() + 1 : 0;
  if (table.size() < rows + 1) {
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
  return typedTabRowsFault(job, table, rows + 1);
}

/// A row of a part's table: its kind right-aligned in 8 characters, then the
/// tool centre it goes to, and for an arc its centre and its turn.
std::string moveRowFault(const std::string& row, std::string_view kind, PathPoint to,
                         const ToolMove* arc) {
  const std::vector<std::string_view> fields = rowFields(row);
  if (fields.size() != (arc != nullptr ? 6U : 3U)) {
    return "the " + std::string(kind) + " row " + shownField(row) + " has " +
           std::to_string(fields.size()) + " fields";
  }
  auto wordFault = [](std::string_view field, std::string_view word) -> std::string {
    if (field.size() != 8 || !field.ends_with(word) ||
        field.find_first_not_of(' ') != 8 - word.size()) {
      return "field " + shownField(field) + " is not " + std::string(word) +
             " right-aligned in 8 characters";
    }
    return {};
  };
  std::string fault = wordFault(fields[0], kind);
  if (fault.empty()) fault = tableFieldFault(fields[1], to.x);
  if (fault.empty()) fault = tableFieldFault(fields[2], to.y);
  if (arc != nullptr) {
    if (fault.empty()) fault = tableFieldFault(fields[3], arc->centre.x);
    if (fault.empty()) fault = tableFieldFault(fields[4], arc->centre.y);
    if (fault.empty()) fault = wordFault(fields[5], arc->clockwise ? "CW" : "CCW");
  }
  return fault.empty() ? fault
                       : "the " + std::string(kind) + " row " + shownField(row) + ": " + fault;
}

/// The table of a part: the move columns' header, then every contour of the plan
/// in its order under a heading of its number, shape, cut and segment count,
/// followed by the rows of its cuts, or, not cut, by the check's lines about it.
std::string contourTableFault(const JobState& job, const std::vector<std::string>& table) {
  const JobToolPath path = jobToolPath(job);
  if (table.empty() || table[0] != kContourTableHeader) {
    return "the table header is " + (table.empty() ? std::string("missing") : shownField(table[0]));
  }
  const std::vector<std::string> findings = jobToolPathFindingTexts(path, job.isMetric());
  std::size_t at = 1;
  auto next = [&]() -> const std::string* { return at < table.size() ? &table[at++] : nullptr; };
  std::size_t cut = 0;
  for (std::size_t k = 0; k < path.plan.contours.size(); ++k) {
    const PlannedContour& planned = path.plan.contours[k];
    const int number = static_cast<int>(k + 1);
    const std::size_t segments = planned.contour.segments.size();
    std::string heading = "Contour " + std::to_string(number) + ": " +
                          (planned.contour.isClosed() ? "closed" : "open") + ", " +
                          std::string(contourCutWord(planned.cut)) + ", " +
                          std::to_string(segments) + (segments == 1 ? " segment" : " segments");
    const bool cutHere = cut < path.cuts.size() && path.cuts[cut].contour == number;
    if (!cutHere) heading += ": not cut";
    const std::string* line = next();
    if (line == nullptr) return "the table ends before contour " + std::to_string(number);
    if (*line != heading) {
      return "entry " + std::to_string(at - 1) + " is " + shownField(*line) + " for the heading " +
             shownField(heading);
    }
    if (!cutHere) {
      // Why: each line the check says about it, none of them a row.
      while (at < table.size() &&
             !table[at].starts_with("Contour " + std::to_string(number + 1) + ": ")) {
        if (std::find(findings.begin(), findings.end(), table[at]) == findings.end()) {
          return "entry " + std::to_string(at) + " " + shownField(table[at]) +
                 " is none of the check's lines";
        }
        ++at;
      }
      continue;
    }
    for (; cut < path.cuts.size() && path.cuts[cut].contour == number; ++cut) {
      std::string fault;
      auto row = [&](std::string_view kind, PathPoint to, const ToolMove* arc) {
        if (!fault.empty()) return;
        const std::string* entry = next();
        fault = entry == nullptr ? "the table ends within contour " + std::to_string(number)
                                 : moveRowFault(*entry, kind, to, arc);
      };
      auto rowsOf = [&](const ToolPath& moves) {
        if (moves.leadIn) {
          row("Lead-in", *moves.leadIn, moves.leadInArc ? &*moves.leadInArc : nullptr);
        }
        row("Start", moves.start, nullptr);
        for (const ToolMove& move : moves.moves) {
          row(move.kind == MoveKind::Arc ? "Arc" : "Line", move.to,
              move.kind == MoveKind::Arc ? &move : nullptr);
        }
        if (moves.leadOut) {
          row("Lead-out", *moves.leadOut, moves.leadOutArc ? &*moves.leadOutArc : nullptr);
        }
      };
      rowsOf(path.cuts[cut].path);
      for (const TabPlace& tab : tabPlaces(job, path, path.cuts[cut])) row("Tab", tab.at, nullptr);
      if (path.cuts[cut].finish && fault.empty()) {
        const std::string* entry = next();
        if (entry == nullptr || *entry != "Finishing pass:") {
          fault = "no finishing pass heading where the cut has one";
        } else {
          rowsOf(*path.cuts[cut].finish);
        }
      }
      if (!fault.empty()) return "contour " + std::to_string(number) + ": " + fault;
    }
  }
  if (at != table.size()) {
    return "the table has " + std::to_string(table.size() - at) + " entries after its last contour";
  }
  return {};
}

}  // namespace

std::string tableFault(const JobState& job, const std::vector<std::string>& table) {
  if (job.hasContours()) return contourTableFault(job, table);
  // A closed path whose leads fit only in the middle of a segment starts there:
  // its rows follow the tool path, as with round corners.
  // So does a path cut the other way round for its direction.
  if (job.machining.corners == CornerStyle::Round || toolPath(job).startsInSegment ||
      job.machining.direction != CutDirection::AsDrawn) {
    return roundTableFault(job, table);
  }
  if (table.size() < static_cast<std::size_t>(job.pointCount) + 1) {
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
  return typedTabRowsFault(job, table, static_cast<std::size_t>(job.pointCount) + 1);
}

std::string printoutFault(const JobState& job, const std::vector<std::string>& table,
                          const std::vector<std::string>& lines) {
  const MachiningSettings z = job.machining;
  // The four Z lines stand after the feed line when any of them differs from
  // its default; then a line for each other setting that differs from its own,
  // in the table's order (the corners and lead lines first).
  bool zLines = false;
  std::size_t otherLines = 0;
  for (const SettingRow& row : settingRows()) {
    if (settingAtDefault(row, z)) continue;
    if (row.group == SettingGroup::ZSettings) {
      zLines = true;
    } else {
      ++otherLines;
    }
  }
  const bool cornersLine = z.corners == CornerStyle::Round;
  const bool leadLine = generalText(z.lead) != generalText(MachiningSettings{}.lead);
  // A part's contours each name their cut in the table: it has no side line.
  const bool sideLine = !job.hasContours();
  if (lines.size() != table.size() + 5 + (sideLine ? 1 : 0) + (zLines ? 4 : 0) + otherLines) {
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
  if (sideLine && side != (job.offsetSide == kOffsetLeft ? "Offset Left" : "Offset Right")) {
    return "the printout's side line is " + shownField(side);
  }
  return {};
}

}  // namespace vantrel::testing
