// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "job/job_state.h"

namespace vantrel {

// The machining settings of a job as one value (the Z settings, the corner style
// and the lead), so that a dialog, the command line or a file can check a whole
// set before any of it reaches the job.

/// The most passes a program may cut.
inline constexpr int kMaxPasses = 1000;

/// The Z settings of a job, drawing units: how deep, in how many passes, how high
/// the rapid moves go and how fast the tool plunges.
struct MachiningSettings {
  float cutDepth = kDefaultCutDepth;         ///< depth of the last pass below Z0
  float clearance = kDefaultClearance;       ///< Z of the approach and every rapid move
  float passDepth = kDefaultPassDepth;       ///< depth taken by each pass; 0 is one pass
  float plungeFeed = kDefaultPlungeFeed;     ///< feed of each plunge; 0 plunges at the feed
  CornerStyle corners = CornerStyle::Sharp;  ///< how the tool goes around outside corners
  float lead = kDefaultLead;                 ///< length of the lead-in and lead-out; 0 is none

  bool operator==(const MachiningSettings&) const = default;
};

/// One of the Z settings, to say which one a refusal is about.
enum class MachiningSetting { CutDepth, Clearance, PassDepth, PlungeFeed, Corners, Lead };

/// Why a set of Z settings is refused.
struct MachiningFault {
  /// The setting the text names first.
  MachiningSetting setting = MachiningSetting::CutDepth;
  /// The setting it is weighed against (the same one when the value alone fails).
  MachiningSetting against = MachiningSetting::CutDepth;
  /// One line naming the setting and the reason, e.g. "the depth per pass -1 is negative".
  std::string text;
};

/// The Z settings held by `job`.
MachiningSettings machiningSettingsOf(const JobState& job);

/// Stores the four Z settings, the corner style and the lead in `job`, changing
/// nothing else.
void applyMachiningSettings(const MachiningSettings& settings, JobState& job);

/// The operator's name of a setting, as refusals use it: "the cutting depth",
/// "the clearance height", "the depth per pass", "the plunge feed", "the corners",
/// "the lead".
std::string machiningSettingName(MachiningSetting setting);

/// How many passes cut down to `cutDepth`: 1 when `passDepth` is 0 (or not a
/// positive number) or not below `cutDepth`, else the depth divided by the pass
/// depth rounded up, worked out on the decimal digits the two values are written
/// with, so that 0.3 in passes of 0.1 gives exactly 3; at most INT64_MAX.
std::int64_t passCount(float cutDepth, float passDepth);

/// The depths below Z0 of the passes in cutting order: min(k x passDepth, cutDepth)
/// for k = 1 to `passCount`, the last exactly `cutDepth`, none repeated. Settings
/// refused by `checkMachiningSettings` never reach a job; should they ask for more
/// than 1000 passes, the list stops at 1000 levels, the last still at `cutDepth`.
std::vector<float> cuttingLevels(const MachiningSettings& settings);

/// The first reason the settings cannot make a program, or nothing when they can.
/// In this order: a value that is not finite; a cutting depth, clearance height,
/// depth per pass or lead that would be written in exponent form (not 0 and below
/// 1E-04 in magnitude, or 1E+07 or more); a negative depth per pass, plunge feed or
/// lead; more than 1000 passes; a clearance height not above every cutting level.
/// A negative cutting depth (a cut in the air, to try a program) is allowed.
std::optional<MachiningFault> checkMachiningSettings(const MachiningSettings& settings);

}  // namespace vantrel
