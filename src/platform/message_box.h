// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace vantrel {

/// The operator's answer to a question.
enum class Choice { Save, Discard, Cancel, Yes, No };

/// The buttons a question offers, in the order they stand.
enum class Buttons {
  SaveDiscardCancel,  ///< Save, Discard and Cancel; Save is the default, closing the box is Cancel
  /// Yes and No, asked before something that may harm the part ("Save anyway?"):
  /// No is the default, so Return alone never says yes, and closing the box is No
  YesNo,
};

/// Modal boxes over the active window: a one-line text with an OK button, or a
/// question with a set of buttons.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  /// Shows `text` and returns when the operator presses OK.
  virtual void show(std::string_view text) = 0;
  /// Asks `text` with `buttons` and returns the button pressed: always one of
  /// `buttons`' choices.
  virtual Choice ask(std::string_view text, Buttons buttons) = 0;
};

}  // namespace vantrel
