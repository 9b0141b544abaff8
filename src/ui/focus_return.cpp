// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/focus_return.h"

#include <QApplication>
#include <QMainWindow>

namespace vantrel {

namespace {

/// The window the command came from. Commands come from the main window; the
/// active window stands for it only when it is one, since right after another
/// dialog closed the activation may be on its way, or gone to the tool dialog.
QWidget* commandWindow() {
  QWidget* active = QApplication::activeWindow();
  if (qobject_cast<QMainWindow*>(active) != nullptr) return active;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMainWindow*>(window) != nullptr && window->isVisible()) return window;
  }
  return active;
}

}  // namespace

FocusReturn::FocusReturn()
    : window_(commandWindow()), focus_(window_ != nullptr ? window_->focusWidget() : nullptr) {}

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
