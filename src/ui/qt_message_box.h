// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "platform/message_box.h"

namespace vantrel {

/// A modal "Vantrel" message box with the text and an OK button, or a question
/// with its buttons, over the window that is active when it is shown.
class QtMessageBox : public MessageBox {
 public:
  /// Shows `text` (UTF-8) and returns when the operator presses OK.
  void show(std::string_view text) override;
  /// Asks `text` (UTF-8) with `buttons`; Save or No is the default, and Escape
  /// or closing the box answers Cancel or No.
  Choice ask(std::string_view text, Buttons buttons) override;
};

}  // namespace vantrel
