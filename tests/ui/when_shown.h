// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

namespace vantrel::testing {

/// Runs `answer` on the first modal dialog that opens, from the event loop that
/// its exec() runs. A watchdog rejects a dialog the answer did not close, so a
/// wrong answer fails the test instead of hanging it.
template <class Dialog>
void whenShown(std::function<void(Dialog&)> answer) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    poll->stop();
    poll->deleteLater();
    answer(*dialog);
    QTimer::singleShot(5000, dialog, [dialog] {
      ADD_FAILURE() << "the dialog was left open";
      dialog->reject();
    });
  });
  poll->start();
}

}  // namespace vantrel::testing
