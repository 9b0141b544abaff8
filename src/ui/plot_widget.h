// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QWidget>

#include "commands/main_window_logic.h"

namespace vantrel {

class RasterSurface;

/// The plot area of the main window. It shows the raster that the Path view's
/// redraws paint and never draws the job itself; it reports mouse presses, in
/// drawing units of the window in force, and its gaining the keyboard focus.
class PlotWidget : public QWidget {
  Q_OBJECT

 public:
  /// Shows `raster`, which must outlive the widget.
  PlotWidget(const RasterSurface& raster, QWidget* parent);

 signals:
  /// A mouse button went down at (x, y) in drawing units.
  void mousePressed(vantrel::PlotButton button, float x, float y);
  /// The operator moved the keyboard focus onto the plot area (not a menu, nor
  /// the window becoming active again, handing the focus back).
  void focusGained();
  /// The mouse moved over the plot area to `at`, device pixels from its top-left.
  void mouseMoved(QPointF at);
  /// The mouse left the plot area.
  void mouseLeft();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  const RasterSurface& raster_;
};

}  // namespace vantrel
