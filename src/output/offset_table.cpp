// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/offset_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "geometry/holding_tabs.h"
#include "geometry/job_tool_path.h"
#include "job/contour.h"
#include "job/number_text.h"
#include "job/settings_table.h"

namespace vantrel {

namespace {

/// One field of a table row: four decimals, no zero before the point, right-aligned
/// in 8 characters and never cut.
std::string tableField(double value) {
  return patternText(patternText(value, "##.0000"), "@@@@@@@@");
}

/// A settings line of the printout: the caption, then the value as a print item
/// (a blank in front when not negative, one blank behind).
std::string settingLine(std::string_view caption, float value) {
  std::string line(caption);
  line += printText(PrintItem(value));
  return line;
}

std::string tableRow(std::initializer_list<double> values) {
  std::string row;
  for (const double value : values) {
    if (!row.empty()) row += ", ";
    row += tableField(value);
  }
  return row;
}

/// Whether two table values are the same, a NaN being the same as a NaN.
bool sameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

/// The rows of a cut's holding tabs, in the order the tool reaches them: "Tab"
/// right-aligned in 8 characters as the numbers are, and the tool centre at the
/// tab's middle.
void addTabRows(std::vector<std::string>& table, const JobState& job, const JobToolPath& path,
                const CutPath& cut) {
  for (const TabPlace& tab : tabPlaces(job, path, cut)) {
    table.push_back(patternText("Tab", "@@@@@@@@") + ", " + tableRow({tab.at.x, tab.at.y}));
  }
}

/// The rows of a typed path: one for the start and one for the end of each move
/// of its tool path, each with the corner it belongs to. With sharp corners that
/// is one row per corner; a rounded corner gives two rows (the arc's start and
/// end).
std::vector<std::string> typedPathTableLines(const JobState& job, const JobToolPath& path) {
  std::vector<std::string> table;
  table.reserve(path.moveCount() + path.cuts.size() + 1);
  table.emplace_back(kOffsetTableHeader);
  const PointTable& p = job.points;
  auto addRow = [&](int slot, PathPoint centre) {
    const double cx = p.cornerX[slot];
    const double cy = p.cornerY[slot];
    // A corner's own tool centre keeps its offset as the computation stored it:
    // far out, the centre less the corner can lose it entirely.
    const bool stored =
        sameValue(centre.x, p.cutterX[slot]) && sameValue(centre.y, p.cutterY[slot]);
    table.push_back(tableRow({cx, cy, stored ? p.offsetX[slot] : centre.x - cx,
                              stored ? p.offsetY[slot] : centre.y - cy, centre.x, centre.y}));
  };
  for (const CutPath& cut : path.cuts) {
    // With a finishing allowance the rows are the finishing pass's: the tool
    // centres of the point table.
    const ToolPath& rows = finalToolPath(cut);
    addRow(rows.startCorner, rows.start);
    for (const ToolMove& move : rows.moves) addRow(move.corner, move.to);
  }
  for (const CutPath& cut : path.cuts) addTabRows(table, job, path, cut);
  return table;
}

/// A word of a move row, right-aligned in 8 characters as the numbers are.
std::string wordField(std::string_view word) { return patternText(word, "@@@@@@@@"); }

/// A row of a contour's tool path: what it is and the point the tool centre goes
/// to.
std::string pointRow(std::string_view kind, PathPoint at) {
  return wordField(kind) + ", " + tableRow({at.x, at.y});
}

/// The centre and turn an arc row ends with.
std::string arcFields(const ToolMove& arc) {
  return ", " + tableRow({arc.centre.x, arc.centre.y}) + ", " +
         wordField(arc.clockwise ? "CW" : "CCW");
}

/// The rows of one cut: its lead-in, its start, each move (an arc with its
/// centre and turn) and its lead-out; an arc lead's row has its centre and turn
/// too (the lead-in's arc runs from its point to the start).
void addCutRows(std::vector<std::string>& table, const ToolPath& path) {
  if (path.leadIn) {
    table.push_back(pointRow("Lead-in", *path.leadIn) +
                    (path.leadInArc ? arcFields(*path.leadInArc) : std::string()));
  }
  table.push_back(pointRow("Start", path.start));
  for (const ToolMove& move : path.moves) {
    if (move.kind == MoveKind::Line) {
      table.push_back(pointRow("Line", move.to));
    } else {
      table.push_back(pointRow("Arc", move.to) + ", " + tableRow({move.centre.x, move.centre.y}) +
                      ", " + wordField(move.clockwise ? "CW" : "CCW"));
    }
  }
  if (path.leadOut) {
    table.push_back(pointRow("Lead-out", *path.leadOut) +
                    (path.leadOutArc ? arcFields(*path.leadOutArc) : std::string()));
  }
}

/// The heading of a contour: its number in cutting order, whether it is closed,
/// its cut and how many segments it has.
std::string contourHeading(std::size_t index, const PlannedContour& planned) {
  const std::size_t segments = planned.contour.segments.size();
  return "Contour " + std::to_string(index + 1) + ": " +
         (planned.contour.isClosed() ? "closed, " : "open, ") +
         std::string(contourCutWord(planned.cut)) + ", " + std::to_string(segments) +
         (segments == 1 ? " segment" : " segments");
}

/// The check's lines about the contour at `index`: the problems that name it,
/// and the places its tool cannot reach.
std::vector<std::string> findingsAbout(std::size_t index, const PartPlan& plan,
                                       const std::vector<std::string>& findings) {
  std::vector<std::string> about;
  // The findings list the plan's problems first, in their order, then the uncut
  // places, each line opening with its contour's number.
  const std::size_t problems = std::min(plan.problems.size(), findings.size());
  for (std::size_t k = 0; k < problems; ++k) {
    const ContourFinding& problem = plan.problems[k];
    if (problem.contour == index || problem.otherContour == index) about.push_back(findings[k]);
  }
  const std::string opening = "Contour " + std::to_string(index + 1) + ":";
  for (std::size_t k = problems; k < findings.size(); ++k) {
    if (findings[k].starts_with(opening)) about.push_back(findings[k]);
  }
  return about;
}

/// The table of a part of contours: the move columns' header, then each contour
/// in cutting order under its heading, followed by the rows of its cuts, or by
/// "not cut" and why.
std::vector<std::string> contourTableLines(const JobState& job, const JobToolPath& path) {
  std::vector<std::string> table;
  table.reserve(path.moveCount() + 4 * path.cuts.size() + path.plan.contours.size() + 1);
  table.emplace_back(kContourTableHeader);
  const std::vector<std::string> findings = jobToolPathFindingTexts(path, job.isMetric());
  std::size_t cut = 0;
  for (std::size_t k = 0; k < path.plan.contours.size(); ++k) {
    const int number = static_cast<int>(k + 1);
    while (cut < path.cuts.size() && path.cuts[cut].contour < number) ++cut;
    std::string heading = contourHeading(k, path.plan.contours[k]);
    if (cut == path.cuts.size() || path.cuts[cut].contour != number) {
      table.push_back(heading + ": not cut");
      for (std::string& line : findingsAbout(k, path.plan, findings)) {
        table.push_back(std::move(line));
      }
      continue;
    }
    table.push_back(std::move(heading));
    for (; cut < path.cuts.size() && path.cuts[cut].contour == number; ++cut) {
      addCutRows(table, path.cuts[cut].path);
      addTabRows(table, job, path, path.cuts[cut]);
      // The last pass at full depth on the exact offset, after the passes that
      // stay the finishing allowance off the wall.
      if (path.cuts[cut].finish) {
        table.push_back("Finishing pass:");
        addCutRows(table, *path.cuts[cut].finish);
      }
    }
  }
  return table;
}

}  // namespace

std::vector<std::string> offsetTableLines(const JobState& job) {
  const JobToolPath path = jobToolPath(job);
  return path.ofContours ? contourTableLines(job, path) : typedPathTableLines(job, path);
}

std::vector<std::string> pointPrintoutLines(const JobState& job,
                                            const std::vector<std::string>& table) {
  std::vector<std::string> lines;
  lines.reserve(table.size() + 10);
  lines.emplace_back();
  lines.emplace_back();
  lines.insert(lines.end(), table.begin(), table.end());
  lines.push_back(settingLine("Diameter of Tool=", job.toolDiameter));
  lines.push_back(settingLine("Speed=", job.spindleSpeed));
  lines.push_back(settingLine("Feed=", job.feedRate));
  // The Z settings are listed together, so a sheet that shows one shows how deep,
  // in what passes and how high the tool goes. A setting of its own is listed
  // when it is not the plain one, so that a sheet with two rows at a corner
  // says why.
  const MachiningSettings& machining = job.machining;
  bool zSettingsSet = false;
  for (const SettingRow& row : settingRows()) {
    if (row.group == SettingGroup::ZSettings && !settingAtDefault(row, machining)) {
      zSettingsSet = true;
    }
  }
  for (const SettingRow& row : settingRows()) {
    const bool listed =
        row.group == SettingGroup::ZSettings ? zSettingsSet : !settingAtDefault(row, machining);
    if (!listed) continue;
    std::string caption = std::string(row.caption) + "=";
    if (row.isChoice()) {
      // "Corners=Round": the choice's word as a name.
      std::string word(heldChoice(row, machining).word);
      if (!word.empty())
        word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
      lines.push_back(caption + word);
    } else {
      lines.push_back(settingLine(caption, machining.*row.number));
    }
  }
  if (!job.hasContours()) {
    lines.emplace_back(job.offsetSide == kOffsetLeft ? "Offset Left" : "Offset Right");
  }
  return lines;
}

Status printPointPrintout(const JobState& job, const std::vector<std::string>& table,
                          Printer& printer) {
  printer.setFontSize(kPointPrintoutFontSize);
  printer.setFontName(kPointPrintoutFontName);
  for (const std::string& line : pointPrintoutLines(job, table)) {
    printer.printLine(line);
  }
  return printer.endDocument();
}

}  // namespace vantrel
