// SPDX-License-Identifier: GPL-3.0-or-later
#include "job/machining_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "job/number_text.h"
#include "job/settings_table.h"

namespace vantrel {
namespace {

/// A value as the decimal digits it is written with: `units` x 10^`exponent`.
struct WrittenDecimal {
  std::int64_t units = 0;
  int exponent = 0;
};

/// The digits of `generalText(value)` without sign, or nothing when that text is
/// in exponent form. A plain float text has at most 7 significant digits between
/// 10^-10 and 10^6, so `units` stays far inside 64 bits.
std::optional<WrittenDecimal> writtenDecimal(float value) {
  const std::string text = generalText(value);
  if (text.find('E') != std::string::npos) return std::nullopt;
  WrittenDecimal out;
  bool afterPoint = false;
  for (const char c : text) {
    if (c == '-') continue;
    if (c == '.') {
      afterPoint = true;
      continue;
    }
    out.units = out.units * 10 + (c - '0');
    if (afterPoint) --out.exponent;
  }
  return out;
}

/// The passes for a cutting depth above a positive pass depth, from the written
/// digits when both are plain, else from the binary ratio with a tolerance well
/// above float rounding (about 1E-07 of the ratio) and far below any pass.
std::int64_t passesAbove(float cutDepth, float passDepth) {
  const std::optional<WrittenDecimal> cut = writtenDecimal(cutDepth);
  const std::optional<WrittenDecimal> pass = writtenDecimal(passDepth);
  if (cut && pass) {
    const int exponent = std::min(cut->exponent, pass->exponent);
    std::int64_t cutUnits = cut->units;
    std::int64_t passUnits = pass->units;
    for (int e = cut->exponent; e > exponent; --e) cutUnits *= 10;
    for (int e = pass->exponent; e > exponent; --e) passUnits *= 10;
    if (passUnits > 0) return (cutUnits + passUnits - 1) / passUnits;
  }
  const double ratio = static_cast<double>(cutDepth) / static_cast<double>(passDepth);
  const double passes = std::ceil(ratio * (1.0 - 1e-6));
  if (!(passes < 9.0e18)) return std::numeric_limits<std::int64_t>::max();
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(passes));
}

/// The depth of the first pass: the pass depth when there are several passes.
float firstLevel(const MachiningSettings& s) {
  return passCount(s.cutDepth, s.passDepth) > 1 ? s.passDepth : s.cutDepth;
}

MachiningFault faultOf(MachiningSetting setting, MachiningSetting against, std::string text) {
  return MachiningFault{setting, against, std::move(text)};
}

}  // namespace

std::int64_t passCount(float cutDepth, float passDepth) {
  if (!(passDepth > 0) || !(passDepth < cutDepth)) return 1;
  return passesAbove(cutDepth, passDepth);
}

std::vector<float> cuttingLevels(const MachiningSettings& settings) {
  const std::int64_t passes =
      std::min<std::int64_t>(passCount(settings.cutDepth, settings.passDepth), kMaxPasses);
  std::vector<float> levels;
  levels.reserve(static_cast<std::size_t>(passes));
  // Levels are told apart by the Z word they are written as: a level that would
  // repeat the one before it, or the last one, is left out.
  const std::string lastText = generalText(settings.cutDepth);
  std::string previousText;
  for (std::int64_t k = 1; k < passes; ++k) {
    const auto level = static_cast<float>(static_cast<double>(k) * settings.passDepth);
    if (!(level < settings.cutDepth)) break;
    std::string text = generalText(level);
    if (text == lastText || text == previousText) continue;
    levels.push_back(level);
    previousText = std::move(text);
  }
  levels.push_back(settings.cutDepth);
  return levels;
}

std::optional<MachiningFault> checkMachiningSettings(const MachiningSettings& s) {
  // Each number on its own, by the range its row gives: finite, then a plain
  // decimal form where it is written as a Z word or a length, then the sign.
  for (const SettingRow& row : settingRows()) {
    if (row.isChoice()) continue;
    const float value = s.*row.number;
    const std::string name = machiningSettingName(row.setting);
    if (!std::isfinite(value)) {
      return faultOf(row.setting, row.setting, name + " is not a finite number");
    }
    if (row.plain && generalText(value).find('E') != std::string::npos) {
      return faultOf(row.setting, row.setting,
                     std::fabs(value) < 1.0F
                         ? name + " " + generalText(value) +
                               " is too small for a controller to read: 0, or at least 0.0001"
                         : name + " " + generalText(value) +
                               " is too large for a controller to read: below 10000000");
    }
  }
  for (const SettingRow& row : settingRows()) {
    if (row.isChoice() || row.negativeAllowed) continue;
    if (const float value = s.*row.number; value < 0) {
      return faultOf(row.setting, row.setting,
                     machiningSettingName(row.setting) + " " + generalText(value) + " is negative");
    }
  }
  if (passCount(s.cutDepth, s.passDepth) > kMaxPasses) {
    return faultOf(MachiningSetting::PassDepth, MachiningSetting::CutDepth,
                   "the depth per pass " + generalText(s.passDepth) + " makes more than " +
                       std::to_string(kMaxPasses) + " passes down to the cutting depth " +
                       generalText(s.cutDepth));
  }
  const bool severalPasses = passCount(s.cutDepth, s.passDepth) > 1;
  const float topZ = -firstLevel(s);
  if (!(s.clearance > topZ)) {
    return faultOf(MachiningSetting::Clearance,
                   severalPasses ? MachiningSetting::PassDepth : MachiningSetting::CutDepth,
                   "the clearance height " + generalText(s.clearance) + " is not above the " +
                       (severalPasses ? "first cutting level Z" : "cutting level Z") +
                       generalText(topZ));
  }
  // A controller changes to a tool by its number: T1.5 names none; and a contour
  // holds tabs one by one.
  for (const MachiningSetting whole : {MachiningSetting::ToolNumber, MachiningSetting::Tabs}) {
    const float value = s.*settingRow(whole).number;
    if (value != std::floor(value)) {
      return faultOf(
          whole, whole,
          machiningSettingName(whole) + " " + generalText(value) + " is not a whole number");
    }
  }
  // Every tab is a rise and a fall at every pass below its top: a thousand on one
  // cut is far more than any part is held by.
  if (s.tabs > static_cast<float>(kMostTabs)) {
    return faultOf(MachiningSetting::Tabs, MachiningSetting::Tabs,
                   machiningSettingName(MachiningSetting::Tabs) + " " + generalText(s.tabs) +
                       " is more than " + std::to_string(kMostTabs));
  }
  // A tab stands on the bottom of the cut: one as high as the cut would be no
  // cut at all over it. 0 leaves the tab a third of the depth.
  if (s.tabHeight > 0 && !(s.tabHeight < s.cutDepth)) {
    return faultOf(MachiningSetting::TabHeight, MachiningSetting::CutDepth,
                   machiningSettingName(MachiningSetting::TabHeight) + " " +
                       generalText(s.tabHeight) + " is not below " +
                       machiningSettingName(MachiningSetting::CutDepth) + " " +
                       generalText(s.cutDepth));
  }
  // Gentler than half a degree a ramp runs for hundreds of tool diameters; steeper
  // than 45 degrees it is a plunge that an end mill's face cannot take.
  if (!(s.rampAngle >= kLeastRampAngle && s.rampAngle <= kMostRampAngle)) {
    return faultOf(MachiningSetting::RampAngle, MachiningSetting::RampAngle,
                   machiningSettingName(MachiningSetting::RampAngle) + " " +
                       generalText(s.rampAngle) + " is outside " + generalText(kLeastRampAngle) +
                       " to " + generalText(kMostRampAngle) + " degrees");
  }
  // Closer than a twentieth of the diameter a pocket takes hundreds of rings;
  // further than the diameter apart the rings would leave material between them.
  if (!(s.stepover >= kLeastStepover && s.stepover <= kMostStepover)) {
    return faultOf(MachiningSetting::Stepover, MachiningSetting::Stepover,
                   machiningSettingName(MachiningSetting::Stepover) + " " +
                       generalText(s.stepover) + " is outside " + generalText(kLeastStepover) +
                       " to " + generalText(kMostStepover) + " of the tool diameter");
  }
  return std::nullopt;
}

}  // namespace vantrel
