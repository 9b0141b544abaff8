// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/focus_return.h"

#include <QApplication>

namespace vantrel {

FocusReturn::FocusReturn()
    : window_(QApplication::activeWindow()),
      focus_(window_ != nullptr ? window_->focusWidget() : nullptr) {}

FocusReturn::~FocusReturn() {
  if (window_ == nullptr || !window_->isVisible()) return;
  window_->activateWindow();
  // A control that is no longer shown leaves the focus where the window puts
  // it (its first visible control after the one hidden).
  if (focus_ != nullptr && focus_->isVisible() && focus_->window() == window_) {
    focus_->setFocus(Qt::ActiveWindowFocusReason);
  }
}

}  // namespace vantrel
