// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_message_box.h"

#include <QMessageBox>
#include <QString>

#include "ui/focus_return.h"

namespace vantrel {

// Shows a warning, or asks a question and maps the button pressed to a Choice. Both methods block
// in exec and parent the box to the window that FocusReturn supplies. The FocusReturn is declared
// first, so it outlives the box.
void QtMessageBox::show(std::string_view text) {
  const FocusReturn focus;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Vantrel"),
                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                  QMessageBox::Ok, focus.window());
  // The description is plain text: a file name holding "<" must not turn into markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

Choice QtMessageBox::ask(std::string_view text, Buttons buttons) {
  const FocusReturn focus;
  const bool saveQuestion = buttons == Buttons::SaveDiscardCancel;
  QMessageBox box(QMessageBox::Question, QStringLiteral("Vantrel"),
                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                  saveQuestion ? QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel
                               : QMessageBox::Yes | QMessageBox::No,
                  focus.window());
  box.setTextFormat(Qt::PlainText);
  // A yes-or-no question comes before a program that cuts into the part: Return
  // alone answers No.
  box.setDefaultButton(saveQuestion ? QMessageBox::Save : QMessageBox::No);
  box.setEscapeButton(saveQuestion ? QMessageBox::Cancel : QMessageBox::No);
  switch (box.exec()) {
    case QMessageBox::Save:
      return Choice::Save;
    case QMessageBox::Discard:
      return Choice::Discard;
    case QMessageBox::Yes:
      return Choice::Yes;
    case QMessageBox::No:
      return Choice::No;
    default:
      return saveQuestion ? Choice::Cancel : Choice::No;
  }
}

}  // namespace vantrel
