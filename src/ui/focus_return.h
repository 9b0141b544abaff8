// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

namespace vantrel {

/// Hands the keyboard focus back to the main window, and to its control that
/// had the focus, when a modal dialog of a command closes. Left
/// to the window manager, the activation can go to another top-level window of
/// the program instead (the tool dialog, open behind the main window), where
/// the next keys would land unseen. Made just before the dialog is shown; the
/// focus goes back when it is destroyed.
class FocusReturn {
 public:
  FocusReturn();
  ~FocusReturn();
  FocusReturn(const FocusReturn&) = delete;
  FocusReturn& operator=(const FocusReturn&) = delete;

  /// The owner of the dialog: the active window when it is a main window, else
  /// the main window shown, else the active window; null when there is none.
  QWidget* window() const { return window_.data(); }

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
};

}  // namespace vantrel
