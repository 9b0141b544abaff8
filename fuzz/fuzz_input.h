// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a fuzz input becomes a job: the first line holds the tool settings as the
// operator would type them into the tool dialog's boxes, the rest is point entry
// text. A byte 0 in the rest splits it into an earlier entry text, recalculated
// first so that its corners and tool centres stay behind in the slots above the
// later count (nothing clears the point columns), and the entry text of the job
// itself. Seeds stay readable: "0.5|15|1200||L|in" then the points.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "input/strict_number.h"
#include "job/job_state.h"
#include "job/machining_settings.h"

namespace vantrel::fuzzing {

/// Stops the run with `what` when `fault` is not empty: libFuzzer records the
/// input that did it.
inline void require(const std::string& fault, const char* what) {
  if (fault.empty()) return;
  std::fprintf(stderr, "%s: %s\n", what, fault.c_str());
  std::abort();
}

/// The pieces of one fuzz input.
struct FuzzInput {
  std::string_view settings;
  std::string_view earlierText;  ///< empty when the input holds no byte 0
  std::string_view entryText;
  std::string_view rest;  ///< after a second byte 0: for targets that want more
};

inline FuzzInput splitInput(std::string_view bytes) {
  FuzzInput input;
  const std::size_t lineEnd = bytes.find('\n');
  input.settings = bytes.substr(0, lineEnd);
  std::string_view text =
      lineEnd == std::string_view::npos ? std::string_view() : bytes.substr(lineEnd + 1);
  const std::size_t split = text.find('\0');
  if (split != std::string_view::npos) {
    input.earlierText = text.substr(0, split);
    text.remove_prefix(split + 1);
    const std::size_t second = text.find('\0');
    if (second != std::string_view::npos) {
      input.rest = text.substr(second + 1);
      text = text.substr(0, second);
    }
  }
  input.entryText = text;
  return input;
}

/// The start-up job with the settings line applied as the tool dialog commits
/// it: "diameter|feed|speed|radius|side|unit|corners|lead". Each box goes through
/// `strictNumber` and a rejected one keeps its value, as in the dialog; the
/// diameter sets the radius to half of it, unless a radius of its own follows
/// (as a points file can hold). Side "R" is offset right, unit "mm" millimetres,
/// corners "round" round; a lead that the machining check refuses stays 0.
inline void applySettings(std::string_view line, JobState& job) {
  applyStartUpDefaults(job);
  std::string_view fields[8];
  for (std::string_view& field : fields) {
    const std::size_t bar = line.find('|');
    field = line.substr(0, bar);
    line = bar == std::string_view::npos ? std::string_view() : line.substr(bar + 1);
  }
  if (auto diameter = strictNumber(fields[0])) job.toolDiameter = diameter.value();
  job.toolRadius = job.toolDiameter / 2.0F;
  if (auto feed = strictNumber(fields[1])) job.feedRate = feed.value();
  if (auto speed = strictNumber(fields[2])) job.spindleSpeed = speed.value();
  if (auto radius = strictNumber(fields[3])) job.toolRadius = radius.value();
  job.offsetSide = fields[4] == "R" ? kOffsetRight : kOffsetLeft;
  job.metric = fields[5] == "mm" ? kTrue : kFalse;
  job.machining.corners = fields[6] == "round" ? CornerStyle::Round : CornerStyle::Sharp;
  if (auto lead = strictNumber(fields[7])) {
    MachiningSettings settings = job.machining;
    settings.lead = lead.value();
    if (!checkMachiningSettings(settings)) job.machining.lead = lead.value();
  }
}

}  // namespace vantrel::fuzzing
