// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vantrel {

/// The controller the program is written for: a preference of the operator's
/// machine, kept with the desktop's settings and never in a points file. Classic
/// writes the program as it always was; grbl and LinuxCNC write it with a comment
/// block, a full modal preamble on the G54 work offset (no G92), a spin-up dwell,
/// an optional tool change and coolant, and an end that stops spindle and coolant.
enum class ControllerProfile : std::int16_t { Classic = 0, Grbl = 1, LinuxCnc = 2 };

/// A profile as the command line, the desktop's settings and the JSON name it,
/// and as the tool dialog shows it.
struct ControllerName {
  ControllerProfile profile;
  std::string_view word;     ///< "classic", "grbl", "linuxcnc"
  std::string_view caption;  ///< "Classic", "grbl 1.1", "LinuxCNC"
};

/// Every profile, the default (classic) first.
std::span<const ControllerName> controllerNames();

/// The name of `profile`; the classic one for a value cast in from elsewhere.
const ControllerName& controllerName(ControllerProfile profile);

/// The profile `word` names exactly, or nothing.
std::optional<ControllerProfile> controllerNamed(std::string_view word);

}  // namespace vantrel
