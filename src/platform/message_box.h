// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace vantrel {

/// Shows a one-line text with an OK button and returns when the operator presses it.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual void show(std::string_view text) = 0;
};

}  // namespace vantrel
