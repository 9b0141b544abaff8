// SPDX-License-Identifier: GPL-3.0-or-later
#include "job/unit_switch.h"

#include <cmath>

#include "job/settings_table.h"

namespace vantrel {
namespace {

// The defaults a unit switch gives the tool: a 5 mm cutter at 100 mm/min, or a
// half-inch cutter at 15 in/min. The speed is left as it is.
constexpr float kMetricDiameter = 5.0F;
constexpr float kMetricFeed = 100.0F;
constexpr float kInchDiameter = 0.5F;
constexpr float kInchFeed = 15.0F;

}  // namespace

float convertedValue(float value, bool toMillimetres) {
  constexpr double kMillimetresPerInch = 25.4;
  constexpr double kDecimals = 10000;
  const double converted = toMillimetres ? static_cast<double>(value) * kMillimetresPerInch
                                         : static_cast<double>(value) / kMillimetresPerInch;
  return static_cast<float>(std::round(converted * kDecimals) / kDecimals);
}

UnitSwitch switchUnits(JobState& job, bool millimetres) {
  UnitSwitch result;
  if (job.isMetric() == millimetres) return result;
  result.switched = true;
  // A depth or clearance set for this job is no tool default: it keeps its size,
  // in the new unit's numbers.
  MachiningSettings converted = job.machining;
  for (const SettingRow& row : settingRows()) {
    if (row.unit == SettingUnit::None || row.isChoice()) continue;
    converted.*row.number = convertedValue(converted.*row.number, millimetres);
  }
  result.refused = checkMachiningSettings(converted);
  if (!result.refused) job.machining = converted;
  job.metric = millimetres ? kTrue : kFalse;
  setToolDiameter(job, millimetres ? kMetricDiameter : kInchDiameter);
  job.feedRate = millimetres ? kMetricFeed : kInchFeed;
  return result;
}

}  // namespace vantrel
