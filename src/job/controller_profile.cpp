// SPDX-License-Identifier: GPL-3.0-or-later
#include "job/controller_profile.h"

namespace vantrel {
namespace {

// Holds one table of controller names and answers lookups from profile to name and from word to
// profile by scanning it, so a new profile needs a row here.
constexpr ControllerName kNames[] = {
    {ControllerProfile::Classic, "classic", "Classic"},
    {ControllerProfile::Grbl, "grbl", "grbl 1.1"},
    {ControllerProfile::LinuxCnc, "linuxcnc", "LinuxCNC"},
};

}  // namespace

std::span<const ControllerName> controllerNames() { return kNames; }

const ControllerName& controllerName(ControllerProfile profile) {
  for (const ControllerName& name : kNames) {
    if (name.profile == profile) return name;
  }
  // Reached only by a value without a row, such as a cast 7; relies on Classic standing first.
  return kNames[0];
}

std::optional<ControllerProfile> controllerNamed(std::string_view word) {
  for (const ControllerName& name : kNames) {
    if (name.word == word) return name.profile;
  }
  return std::nullopt;
}

}  // namespace vantrel
