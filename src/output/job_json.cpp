// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/job_json.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "geometry/job_tool_path.h"
#include "geometry/tool_path.h"
#include "job/number_text.h"
#include "job/settings_table.h"
#include "output/path_json.h"

namespace vantrel {
namespace {

// Shortest round-trip digits of the value in its own kind: a float is not widened,
// so 0.1F is written 0.1.
template <class T>
void appendNumber(std::string& out, T value) {
  out += roundTripText(value);
}

void appendPair(std::string& out, const char* name, double x, double y) {
  out += '"';
  out += name;
  out += "\": [";
  appendNumber(out, x);
  out += ", ";
  appendNumber(out, y);
  out += ']';
}

/// `text` as a JSON string: quotes, backslashes and control characters escaped,
/// every other byte as it is (the report's lines are UTF-8).
void appendString(std::string& out, std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

std::string jobJson(const JobState& job, ControllerProfile controller,
                    const std::vector<std::string>& importReport) {
  const bool classic = controller == ControllerProfile::Classic;
  std::string out = "{\"units\": ";
  out += job.isMetric() ? "\"mm\"" : "\"in\"";
  out += ", \"offsetSide\": " + std::to_string(job.offsetSide);
  // The tool settings, each as the float it is.
  const std::pair<const char*, float> settings[] = {{"toolDiameter", job.toolDiameter},
                                                    {"toolRadius", job.toolRadius},
                                                    {"spindleSpeed", job.spindleSpeed},
                                                    {"feedRate", job.feedRate}};
  for (const auto& [name, value] : settings) {
    out += ", \"";
    out += name;
    out += "\": ";
    appendNumber(out, value);
  }
  // The machining settings, which shape the moves below: a number as the float
  // it is, a choice as the settings lines of the points file spell it.
  for (const SettingRow& row : settingRows()) {
    // The classic program has no words for the tool change, spin-up or coolant.
    if (classic && row.controllerOnly) continue;
    // The settings of cutting out of a sheet stand only where the job uses them.
    if (row.sheetCutting && settingAtDefault(row, job.machining)) continue;
    out += ", \"";
    out += row.name;
    out += "\": ";
    if (row.isChoice()) {
      out += '"';
      out += heldChoice(row, job.machining).word;
      out += '"';
    } else {
      appendNumber(out, job.machining.*row.number);
    }
  }
  if (!classic) {
    out += ", \"controller\": \"";
    out += controllerName(controller).word;
    out += '"';
  }
  out += ", \"points\": [";
  const PointTable& p = job.points;
  for (int i = 1; i <= job.pointCount; ++i) {
    if (i > 1) out += ", ";
    out += '{';
    appendPair(out, "corner", p.cornerX[i], p.cornerY[i]);
    out += ", ";
    appendPair(out, "offset", p.offsetX[i], p.offsetY[i]);
    out += ", ";
    appendPair(out, "cutter", p.cutterX[i], p.cutterY[i]);
    out += '}';
  }
  out += ']';
  // The moves the program cuts in each pass: a typed path's one cut, or each
  // contour of a part with its segments and its cuts.
  const JobToolPath path = jobToolPath(job);
  if (path.ofContours) {
    out += ", " + contoursJson(path);
  } else {
    // A typed path without corners has no cut: its moves name no start.
    ToolPath noCorners;
    noCorners.startCorner = 0;
    out += ", " + movesJson(path.cuts.empty() ? noCorners : finalToolPath(path.cuts.front()));
  }
  if (!importReport.empty()) {
    out += ", \"import\": [";
    for (std::size_t i = 0; i < importReport.size(); ++i) {
      if (i > 0) out += ", ";
      appendString(out, importReport[i]);
    }
    out += ']';
  }
  out += "}\n";
  return out;
}

}  // namespace vantrel
