// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/offset_table.h"

#include <cctype>
#include <initializer_list>

#include "geometry/tool_path.h"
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

/// The rows of a path with round corners: one for each point the tool centre
/// goes to, a rounded corner giving the arc's start and its end.
std::vector<std::string> roundTableLines(const JobState& job) {
  const ToolPath path = toolPath(job);
  std::vector<std::string> table;
  table.reserve(path.moves.size() + 2);
  table.emplace_back(kOffsetTableHeader);
  const PointTable& p = job.points;
  auto addRow = [&](int slot, PathPoint centre) {
    const double cx = p.cornerX[slot];
    const double cy = p.cornerY[slot];
    // A corner's own tool centre keeps its offset as the computation stored it.
    const bool stored = centre.x == p.cutterX[slot] && centre.y == p.cutterY[slot];
    table.push_back(tableRow({cx, cy, stored ? p.offsetX[slot] : centre.x - cx,
                              stored ? p.offsetY[slot] : centre.y - cy, centre.x, centre.y}));
  };
  if (job.pointCount > 0) addRow(path.startCorner, path.start);
  for (const ToolMove& move : path.moves) addRow(move.corner, move.to);
  return table;
}

}  // namespace

std::vector<std::string> offsetTableLines(const JobState& job) {
  if (job.machining.corners == CornerStyle::Round) return roundTableLines(job);
  std::vector<std::string> table;
  table.reserve(static_cast<std::size_t>(job.pointCount > 0 ? job.pointCount : 0) + 1);
  table.emplace_back(kOffsetTableHeader);
  const PointTable& p = job.points;
  for (int i = 1; i <= job.pointCount; ++i) {
    std::string row = tableField(p.cornerX[i]);
    for (const PointColumn* column : {&p.cornerY, &p.offsetX, &p.offsetY, &p.cutterX, &p.cutterY}) {
      row += ", ";
      row += tableField((*column)[i]);
    }
    table.push_back(std::move(row));
  }
  return table;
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
  lines.emplace_back(job.offsetSide == kOffsetLeft ? "Offset Left" : "Offset Right");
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
