// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plot_widget.h"

#include <QFocusEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "view/raster_surface.h"

namespace vantrel {

PlotWidget::PlotWidget(const RasterSurface& raster, QWidget* parent)
    : QWidget(parent), raster_(raster) {
  setObjectName(QStringLiteral("Picture1"));
  setFocusPolicy(Qt::StrongFocus);
  // The raster covers the whole widget, so nothing needs painting beneath it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves without a button pressed report the cursor's place too.
  setMouseTracking(true);
}

void PlotWidget::paintEvent(QPaintEvent*) {
  // The image wraps the raster's own buffer: no copy, and always the last redraw.
  const QImage image(reinterpret_cast<const uchar*>(raster_.pixels()), raster_.width(),
                     raster_.height(), raster_.bytesPerLine(), QImage::Format_RGB32);
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

void PlotWidget::mousePressEvent(QMouseEvent* event) {
  PlotButton button = PlotButton::Other;
  if (event->button() == Qt::LeftButton) button = PlotButton::Left;
  if (event->button() == Qt::RightButton) button = PlotButton::Right;
  const QPointF at = event->position();
  const DrawingPoint point = raster_.toDrawing(at.x(), at.y());
  emit mousePressed(button, point.x, point.y);
}

void PlotWidget::mouseMoveEvent(QMouseEvent* event) { emit mouseMoved(event->position()); }

void PlotWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  emit mouseLeft();
}

void PlotWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Opening and closing a menu hands the focus away and back without the
  // operator moving it, and so does the window becoming active again: after a
  // command's file dialog or message box closes (under a window manager that
  // activation comes after the command has ended) or when the operator comes
  // back from another window. A redraw then would drop a click zoom's window.
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason ||
      reason == Qt::ActiveWindowFocusReason) {
    return;
  }
  emit focusGained();
}

}  // namespace vantrel
