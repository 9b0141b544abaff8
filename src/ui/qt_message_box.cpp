// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace vantrel {

void QtMessageBox::show(std::string_view text) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Vantrel"),
                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                  QMessageBox::Ok, QApplication::activeWindow());
  // The description is plain text: a file name holding "<" must not turn into markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace vantrel
