// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/tool_dialog_logic.h"

#include <cctype>
#include <cmath>
#include <utility>

#include "input/strict_number.h"
#include "job/number_text.h"

namespace vantrel {
namespace {

// The defaults a unit switch gives the tool: a 5 mm cutter at 100 mm/min, or a
// half-inch cutter at 15 in/min. The speed is left as it is.
constexpr float kMetricDiameter = 5.0F;
constexpr float kMetricFeed = 100.0F;
constexpr float kInchDiameter = 0.5F;
constexpr float kInchFeed = 15.0F;

// The Z settings' boxes: caption, text, rejection line and the setting it sets.
struct MachiningBox {
  std::string_view caption;
  MachiningSetting setting;
  std::string ToolDialogControls::*text;
  std::string CommitReport::*error;
  float MachiningSettings::*value;
};
constexpr MachiningBox kMachiningBoxes[] = {
    {"Cut Depth", MachiningSetting::CutDepth, &ToolDialogControls::cutDepth,
     &CommitReport::cutDepthError, &MachiningSettings::cutDepth},
    {"Clearance", MachiningSetting::Clearance, &ToolDialogControls::clearance,
     &CommitReport::clearanceError, &MachiningSettings::clearance},
    {"Depth per Pass", MachiningSetting::PassDepth, &ToolDialogControls::passDepth,
     &CommitReport::passDepthError, &MachiningSettings::passDepth},
    {"Plunge Feed", MachiningSetting::PlungeFeed, &ToolDialogControls::plungeFeed,
     &CommitReport::plungeFeedError, &MachiningSettings::plungeFeed},
};

// The settings a unit switch converts, their boxes, and their captions as the
// message line names them.
constexpr float MachiningSettings::*kConvertedSettings[] = {
    &MachiningSettings::cutDepth, &MachiningSettings::clearance, &MachiningSettings::passDepth,
    &MachiningSettings::plungeFeed, &MachiningSettings::lead};
constexpr std::string ToolDialogControls::*kConvertedBoxes[] = {
    &ToolDialogControls::cutDepth, &ToolDialogControls::clearance, &ToolDialogControls::passDepth,
    &ToolDialogControls::plungeFeed, &ToolDialogControls::lead};
constexpr std::string_view kConvertedCaptions =
    "Cut Depth, Clearance, Depth per Pass, Plunge Feed and Lead";

// A fault's text as a sentence of its own: "The clearance height ...".
std::string sentence(std::string text) {
  if (!text.empty()) {
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  }
  return text;
}

std::string rejection(std::string_view box, const std::string& why, float kept) {
  // "Diameter is empty", "Horizontal Feed: \"abc\" is not a number".
  std::string text(box);
  text += why.starts_with("is ") ? " " : ": ";
  text += why;
  text += "; kept ";
  text += generalText(kept);
  return text;
}

}  // namespace

std::string unitCaption(ToolBox box, bool millimetres) {
  switch (box) {
    case ToolBox::Speed:
      return {};
    case ToolBox::Feed:
    case ToolBox::PlungeFeed:
      return millimetres ? "mm/min" : "in/min";
    default:
      return millimetres ? "mm" : "in";
  }
}

std::string boxToolTip(ToolBox box, bool millimetres) {
  const std::string unit = millimetres ? "millimetres" : "inches";
  const std::string feed = millimetres ? "millimetres per minute" : "inches per minute";
  // The limits of the Z settings and the lead are those of checkMachiningSettings:
  // a controller reads them only in plain decimal form.
  const std::string plain = "0, or from 0.0001 to below 10000000";
  switch (box) {
    case ToolBox::Diameter:
      return "Diameter of the tool, in " + unit +
             ". 0 or more; the tool centre runs half of it from the path (0: on the path).";
    case ToolBox::Feed:
      return "Horizontal feed: the cutting speed along the path, in " + feed + ". Any number.";
    case ToolBox::Speed:
      return "Spindle speed, in revolutions per minute. Any number.";
    case ToolBox::CutDepth:
      return "Cut Depth: the depth of the last pass below the work surface Z0, in " + unit + ". " +
             plain + " in size; a negative depth cuts in the air, to try a program.";
    case ToolBox::Clearance:
      return "Clearance: the height of the approach and of every rapid move above Z0, in " + unit +
             ". " + plain + " in size, and above the first cutting level.";
    case ToolBox::PassDepth:
      return "Depth per Pass: the depth each pass takes, in " + unit + "; 0 cuts the whole depth " +
             "in one pass. " + plain + ", at most " + std::to_string(kMaxPasses) + " passes.";
    case ToolBox::PlungeFeed:
      return "Plunge Feed: the feed of each plunge, in " + feed +
             "; 0 plunges at the horizontal feed. 0 or more.";
    case ToolBox::Lead:
      return "Lead: the length of the lead-in and the lead-out beside the path, in " + unit +
             "; 0 plunges on the path. " + plain + ".";
  }
  return {};
}

std::string diameterRefusal(float diameter) {
  if (diameter < 0) return generalText(diameter) + " is negative";
  return {};
}

float convertedLength(float value, bool toMillimetres) {
  constexpr double kMillimetresPerInch = 25.4;
  constexpr double kDecimals = 10000;
  const double converted = toMillimetres ? static_cast<double>(value) * kMillimetresPerInch
                                         : static_cast<double>(value) / kMillimetresPerInch;
  return static_cast<float>(std::round(converted * kDecimals) / kDecimals);
}

std::string CommitReport::summary() const {
  std::string text;
  for (const std::string* error :
       {&diameterError, &feedError, &speedError, &cutDepthError, &clearanceError, &passDepthError,
        &plungeFeedError, &settingsError, &leadError}) {
    if (error->empty()) continue;
    if (!text.empty()) text += ". ";
    text += *error;
  }
  return text;
}

std::string CommitReport::boxError(MachiningSetting setting) const {
  if (setting == MachiningSetting::Lead) return leadError;
  for (const MachiningBox& box : kMachiningBoxes) {
    if (box.setting == setting && !(this->*box.error).empty()) return this->*box.error;
  }
  if (settingsFault && (settingsFault->setting == setting || settingsFault->against == setting)) {
    return settingsError;
  }
  return {};
}

void ToolDialogLogic::load() {
  job_.toolRadius = job_.toolDiameter / 2.0F;
  showJob();
}

void ToolDialogLogic::showJob() {
  controls_.offsetLeft = job_.offsetSide == kOffsetLeft;
  controls_.roundCorners = job_.corners == CornerStyle::Round;
  fillToolBoxes();
  fillMachiningBoxes();
}

void ToolDialogLogic::fillToolBoxes() {
  controls_.diameter = generalText(job_.toolDiameter);
  controls_.feed = generalText(job_.feedRate);
  controls_.speed = generalText(job_.spindleSpeed);
  controls_.millimetres = job_.isMetric();
}

void ToolDialogLogic::fillMachiningBoxes() {
  const MachiningSettings settings = machiningSettingsOf(job_);
  for (const MachiningBox& box : kMachiningBoxes) {
    controls_.*box.text = generalText(settings.*box.value);
  }
  controls_.lead = generalText(settings.lead);
}

CommitReport ToolDialogLogic::commit() {
  CommitReport report;
  job_.offsetSide = controls_.offsetLeft ? kOffsetLeft : kOffsetRight;
  job_.corners = controls_.roundCorners ? CornerStyle::Round : CornerStyle::Sharp;

  // A box that does not hold a number keeps its field's old value, so a typing
  // slip never turns into a zero diameter or feed.
  if (auto diameter = strictNumber(controls_.diameter)) {
    if (std::string why = diameterRefusal(diameter.value()); why.empty()) {
      job_.toolDiameter = diameter.value();
    } else {
      report.diameterError = rejection("Diameter", why, job_.toolDiameter);
    }
  } else {
    report.diameterError = rejection("Diameter", diameter.error(), job_.toolDiameter);
  }
  job_.toolRadius = job_.toolDiameter / 2.0F;
  if (auto feed = strictNumber(controls_.feed)) {
    job_.feedRate = feed.value();
  } else {
    report.feedError = rejection("Horizontal Feed", feed.error(), job_.feedRate);
  }
  if (auto speed = strictNumber(controls_.speed)) {
    job_.spindleSpeed = speed.value();
  } else {
    report.speedError = rejection("Speed RPM", speed.error(), job_.spindleSpeed);
  }

  // The Z settings only make a program together (the clearance above the first
  // cut, a bounded number of passes), so the values read are checked as a set
  // and reach the job all four or not at all.
  MachiningSettings read = machiningSettingsOf(job_);
  for (const MachiningBox& box : kMachiningBoxes) {
    if (auto value = strictNumber(controls_.*box.text)) {
      read.*box.value = value.value();
    } else {
      report.*box.error = rejection(box.caption, value.error(), read.*box.value);
    }
  }
  if (std::optional<MachiningFault> fault = checkMachiningSettings(read)) {
    report.settingsError = sentence(fault->text) + "; the Z settings were kept";
    report.settingsFault = std::move(fault);
  } else {
    applyMachiningSettings(read, job_);
  }

  // The lead on its own, checked with the settings the job now holds: a refused
  // lead keeps the old one and leaves the Z settings as they came out above.
  if (auto lead = strictNumber(controls_.lead)) {
    MachiningSettings withLead = machiningSettingsOf(job_);
    withLead.lead = lead.value();
    const std::optional<MachiningFault> fault = checkMachiningSettings(withLead);
    if (fault &&
        (fault->setting == MachiningSetting::Lead || fault->against == MachiningSetting::Lead)) {
      report.leadError = sentence(fault->text) + "; kept " + generalText(job_.lead);
    } else {
      job_.lead = lead.value();
    }
  } else {
    report.leadError = rejection("Lead", lead.error(), job_.lead);
  }
  return report;
}

void ToolDialogLogic::cornersClicked(bool round) {
  controls_.roundCorners = round;
  job_.corners = round ? CornerStyle::Round : CornerStyle::Sharp;
}

void ToolDialogLogic::sideClicked(bool offsetLeft) {
  controls_.offsetLeft = offsetLeft;
  job_.offsetSide = offsetLeft ? kOffsetLeft : kOffsetRight;
}

std::string ToolDialogLogic::unitClicked(bool millimetres) {
  // Clicking the unit the job already has is no switch: the committed tool and
  // whatever the boxes hold stay as they are.
  if (job_.isMetric() == millimetres) return {};
  // A depth or clearance typed for this job is no tool default: it keeps its
  // size, in the new unit's numbers. The job's settings and the boxes (which may
  // hold numbers typed since the last commit) are converted alike.
  MachiningSettings converted = machiningSettingsOf(job_);
  for (float MachiningSettings::*setting : kConvertedSettings) {
    converted.*setting = convertedLength(converted.*setting, millimetres);
  }
  const std::string unit = millimetres ? "millimetres" : "inches";
  std::string note;
  if (std::optional<MachiningFault> fault = checkMachiningSettings(converted)) {
    note = "In " + unit + " " + fault->text + ", so " + std::string(kConvertedCaptions) +
           " keep their numbers";
  } else {
    applyMachiningSettings(converted, job_);
    for (std::string ToolDialogControls::*box : kConvertedBoxes) {
      // A number too large to convert stays as typed, for the commit to refuse.
      auto value = strictNumber(controls_.*box);
      if (!value) continue;
      if (const float inNewUnit = convertedLength(value.value(), millimetres);
          std::isfinite(inNewUnit)) {
        controls_.*box = generalText(inNewUnit);
      }
    }
    note = std::string(kConvertedCaptions) + " converted to " + unit +
           (millimetres ? " (x 25.4" : " (/ 25.4") + ", to 4 decimals)";
  }
  controls_.millimetres = millimetres;
  job_.metric = millimetres ? kTrue : kFalse;
  job_.toolDiameter = millimetres ? kMetricDiameter : kInchDiameter;
  job_.toolRadius = job_.toolDiameter / 2.0F;
  job_.feedRate = millimetres ? kMetricFeed : kInchFeed;
  // Only the zoom factor is reset; the zoom indicator keeps its caption and the
  // plot is not redrawn until the next Path view command or zoom.
  job_.zoomFactor = 1;
  controls_.offsetLeft = job_.offsetSide == kOffsetLeft;
  fillToolBoxes();
  return note + "; Diameter and Horizontal Feed are the " + (millimetres ? "millimetre" : "inch") +
         " defaults.";
}

}  // namespace vantrel
