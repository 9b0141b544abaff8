// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "job/job_state.h"
#include "job/machining_settings.h"

namespace vantrel {

/// What a unit switch did to the job.
struct UnitSwitch {
  /// False when the job had that unit already, which changes nothing.
  bool switched = false;
  /// Why the settings with a unit, converted, cannot make a program; they kept
  /// their numbers. Empty when they were converted.
  std::optional<MachiningFault> refused;
};

/// A setting's value after a unit switch: times 25.4 into millimetres, divided
/// by 25.4 into inches, rounded to 4 decimal places of the new unit (0.2 in gives
/// 5.08 mm, 3 mm gives 0.1181 in). Lengths and feeds alike.
float convertedValue(float value, bool toMillimetres);

/// Switches the job into millimetres or inches, as the tool dialog's unit options
/// do. When it changes the unit: the unit's default tool (a 5 mm cutter at 100
/// mm/min, or a half-inch cutter at 15 in/min, the radius half of it) and every
/// machining setting whose row has a unit converted by `convertedValue`, unless
/// `checkMachiningSettings` refuses the converted set, which leaves them as they
/// were. The speed, the side and the choices stay. The Path view follows the new
/// unit at the next recalculation (see vantrel::followUnits).
UnitSwitch switchUnits(JobState& job, bool millimetres);

}  // namespace vantrel
