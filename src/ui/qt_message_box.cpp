// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_message_box.h"

#include <QMessageBox>
#include <QString>

#include "ui/focus_return.h"

namespace vantrel {

void QtMessageBox::show(std::string_view text) {
  const FocusReturn focus;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Vantrel"),
                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                  QMessageBox::Ok, focus.window());
  // The description is plain text: a file name holding "<" must not turn into markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace vantrel
