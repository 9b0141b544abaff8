// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

// The machining settings of a job as one value (the Z settings, the corner style
// and the lead), so that a dialog, the command line or a file can check a whole
// set before any of it reaches the job.

/// The most passes a program may cut.
inline constexpr int kMaxPasses = 1000;

/// The most holding tabs a cut may leave.
inline constexpr int kMostTabs = 1000;

/// How the tool centre goes around an outside corner: sharp stops on the corner's
/// bisector, where the offset lines of its two segments meet; round follows an arc
/// of the tool radius about the corner from one offset line to the other.
enum class CornerStyle : std::int16_t { Sharp = 0, Round = 1 };

/// The coolant the grbl and LinuxCNC programs turn on after the spindle: none,
/// mist (M07) or flood (M08). The classic program writes no coolant word.
enum class Coolant : std::int16_t { Off = 0, Mist = 1, Flood = 2 };

/// How each pass goes down to its level: straight down where it starts, along its
/// own tool path at most the ramp angle from horizontal, or on a helix in the
/// waste beside the cut.
enum class EntryStyle : std::int16_t { Plunge = 0, Ramp = 1, Helix = 2 };

/// Which way round a contour is cut: as drawn, or so that the material stays on
/// the tool's right (climb, with the spindle turning clockwise) or its left
/// (conventional).
enum class CutDirection : std::int16_t { AsDrawn = 0, Climb = 1, Conventional = 2 };

/// The shape of the lead-in and lead-out: a straight move square to the path, or
/// a quarter arc of the lead's radius tangent to it.
enum class LeadStyle : std::int16_t { Straight = 0, Arc = 1 };

/// The machining settings of a job, drawing units. The values given here are the
/// defaults of every job, defaulted or not (it cuts at Z-0.2 and moves rapidly at
/// Z0.2 until the operator changes them), and those a points file without
/// settings lines opens at. Each field is described once more, by its row in the
/// settings table (`src/job/settings_table`), which every reader and writer of
/// the settings goes through.
struct MachiningSettings {
  float cutDepth = 0.2F;   ///< depth of the last pass below Z0; negative cuts in the air
  float clearance = 0.2F;  ///< Z of the approach and every rapid move
  float passDepth = 0;     ///< depth taken by each pass; 0 is one pass
  float plungeFeed = 0;    ///< feed of each plunge; 0 plunges at the horizontal feed
  CornerStyle corners = CornerStyle::Sharp;  ///< how the tool goes around outside corners
  float lead = 0;  ///< length of the lead-in and lead-out, drawing units; 0 plunges on the path
  /// The tool the grbl and LinuxCNC programs change to; 0 changes none. A whole number.
  float toolNumber = 0;
  /// Seconds the grbl and LinuxCNC programs wait after starting the spindle.
  float spinUpSeconds = 2;
  Coolant coolant = Coolant::Off;  ///< coolant of the grbl and LinuxCNC programs
  /// Holding tabs on every closed contour cut outside or inside; 0 leaves none.
  /// A whole number.
  float tabs = 0;
  /// The material each tab leaves along the part's edge; 0 is the tool diameter.
  float tabWidth = 0;
  /// The material each tab leaves, up from the cutting depth; 0 is a third of
  /// the cutting depth.
  float tabHeight = 0;
  EntryStyle entryStyle = EntryStyle::Plunge;  ///< how each pass goes down to its level
  float rampAngle = 3;  ///< the steepest ramp or helix, degrees from horizontal
  CutDirection direction = CutDirection::AsDrawn;  ///< which way round contours are cut
  /// How much further from the contour than the tool radius every pass runs; a
  /// last pass at full depth then follows the exact offset. 0 cuts no finishing pass.
  float finishAllowance = 0;
  LeadStyle leadStyle = LeadStyle::Straight;  ///< the shape of the leads
  /// Where each plunge starts feeding: this far above the level the last pass
  /// reached (Z0 for the first); 0 feeds from the clearance height.
  float feedHeight = 0;
  /// How far apart a pocket's neighbouring rings run, as a fraction of the tool
  /// diameter, 0.05 to 0.95.
  float stepover = 0.4F;

  bool operator==(const MachiningSettings&) const = default;
};

/// One of the machining settings, in the order of the settings table: which one a
/// row describes and a refusal is about.
enum class MachiningSetting {
  CutDepth,
  Clearance,
  PassDepth,
  PlungeFeed,
  Corners,
  Lead,
  ToolNumber,
  SpinUpSeconds,
  Coolant,
  Tabs,
  TabWidth,
  TabHeight,
  EntryStyle,
  RampAngle,
  Direction,
  FinishAllowance,
  LeadStyle,
  FeedHeight,
  Stepover
};

/// How many machining settings there are: the rows of the settings table.
inline constexpr std::size_t kMachiningSettingCount =
    static_cast<std::size_t>(MachiningSetting::Stepover) + 1;

/// The gentlest and the steepest ramp angle, degrees from horizontal.
inline constexpr float kLeastRampAngle = 0.5F;
inline constexpr float kMostRampAngle = 45.0F;

/// The closest and the furthest apart a pocket's rings run, as fractions of the
/// tool diameter.
inline constexpr float kLeastStepover = 0.05F;
inline constexpr float kMostStepover = 0.95F;

/// Why a set of Z settings is refused.
struct MachiningFault {
  /// The setting the text names first.
  MachiningSetting setting = MachiningSetting::CutDepth;
  /// The setting it is weighed against (the same one when the value alone fails).
  MachiningSetting against = MachiningSetting::CutDepth;
  /// One line naming the setting and the reason, e.g. "the depth per pass -1 is negative".
  std::string text;
};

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
/// 1E-04 in magnitude, or 1E+07 or more), and so a tool number or spin-up time; a
/// negative depth per pass, plunge feed, lead, tool number, spin-up time or any of the settings
/// of cutting parts out of a sheet (tabs, tab width and height, ramp angle, finishing
/// allowance, feed height); more than 1000 passes; a clearance height not above every cutting
/// level; a tool number or a number of tabs that is not a whole number, or more than 1000
/// tabs; a tab height set (not
/// 0) and not below the cutting depth; a ramp angle outside 0.5 to 45 degrees; a stepover
/// outside 0.05 to 0.95. A negative
/// cutting depth (a cut in the air, to try a program) is allowed. A finishing allowance is
/// weighed against the tool radius by the job's check, which knows the holes.
std::optional<MachiningFault> checkMachiningSettings(const MachiningSettings& settings);

}  // namespace vantrel
