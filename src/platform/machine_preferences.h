// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "job/controller_profile.h"

namespace vantrel {

/// What belongs to the operator's machine rather than to a job, kept between
/// runs with the user's settings: the controller the programs are written for.
class MachinePreferences {
 public:
  virtual ~MachinePreferences() = default;
  /// The controller as last stored; classic when none was, or what was stored
  /// names none.
  virtual ControllerProfile controller() const = 0;
  /// Keeps `controller` for the next run.
  virtual void storeController(ControllerProfile controller) = 0;
};

}  // namespace vantrel
