#include "ui/picture1.h"

#include <QFocusEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "view/raster_surface.h"

namespace vantrel {

Picture1::Picture1(const RasterSurface& raster, QWidget* parent)
    : QWidget(parent), raster_(raster) {
  setObjectName(QStringLiteral("Picture1"));
  setFocusPolicy(Qt::StrongFocus);
  // The raster covers the whole widget, so nothing needs painting beneath it.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void Picture1::paintEvent(QPaintEvent*) {
  // The image wraps the raster's own buffer: no copy, and always the last redraw.
  const QImage image(reinterpret_cast<const uchar*>(raster_.pixels()), raster_.width(),
                     raster_.height(), raster_.bytesPerLine(), QImage::Format_RGB32);
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

void Picture1::mousePressEvent(QMouseEvent* event) {
  MouseButton button = MouseButton::Other;
  if (event->button() == Qt::LeftButton) button = MouseButton::Left;
  if (event->button() == Qt::RightButton) button = MouseButton::Right;
  const QPointF at = event->position();
  const DrawingPoint point = raster_.toDrawing(at.x(), at.y());
  emit mousePressed(button, point.x, point.y);
}

void Picture1::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Opening and closing a menu hands the focus away and back without the
  // operator moving it.
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::MenuBarFocusReason) {
    return;
  }
  emit focusGained();
}

}  // namespace vantrel
