// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_import_chooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <string>

#include "commands/main_window_logic.h"
#include "job/number_text.h"
#include "ui/focus_return.h"

namespace vantrel {
namespace {

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Stops at the first ticked row. A list without rows gives false, which would keep OK off.
bool anyTicked(const QListWidget& list) {
  for (int row = 0; row < list.count(); ++row) {
    if (list.item(row)->checkState() == Qt::Checked) return true;
  }
  return false;
}

}  // namespace

std::optional<ImportChoice> QtImportChooser::chooseImport(const std::vector<ImportLayer>& layers,
                                                          double defaultGap, bool millimetres) {
  const FocusReturn focus;
  QDialog dialog(focus.window());
  dialog.setObjectName(QStringLiteral("importDialog"));
  dialog.setWindowTitle(QStringLiteral("Import DXF File"));
  auto* column = new QVBoxLayout(&dialog);

  QListWidget* layerList = nullptr;
  // Without layers there is no tick list: `layerList` stays null, the later steps test for that,
  // and an accepted choice carries a gap but no layer names.
  if (!layers.empty()) {
    auto* caption = new QLabel(QStringLiteral("&Layers to read:"), &dialog);
    layerList = new QListWidget(&dialog);
    layerList->setObjectName(QStringLiteral("layerList"));
    caption->setBuddy(layerList);
    for (const ImportLayer& layer : layers) {
      // A layer's name is shown as the drawing spells it; the choice returns the
      // name given, whatever the widget made of its bytes.
      QString text = fromUtf8(layer.name);
      if (layer.hidden) text += QStringLiteral("  (frozen or off)");
      // Giving the list as parent appends the item, so row n stands for `layers[n]`. The accept
      // handler below looks names up by row and relies on this order; sorting the list would
      // return the wrong layers.
      auto* item = new QListWidgetItem(text, layerList);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      // Hidden layers start unticked, so a drawing whose layers are all hidden opens with OK off
      // until one is ticked.
      item->setCheckState(layer.hidden ? Qt::Unchecked : Qt::Checked);
    }
    layerList->setCurrentRow(0);
    column->addWidget(caption);
    column->addWidget(layerList);
  }

  // The unit changes the caption alone. Neither the default gap nor the typed one is converted
  // here, so both are in the unit the caption names.
  auto* gapCaption = new QLabel(millimetres ? QStringLiteral("&Gap closed between ends (mm):")
                                            : QStringLiteral("&Gap closed between ends (in):"),
                                &dialog);
  auto* gapBox = new QLineEdit(fromUtf8(generalText(defaultGap)), &dialog);
  gapBox->setObjectName(QStringLiteral("gapBox"));
  gapCaption->setBuddy(gapBox);
  auto* gapMessage = new QLabel(&dialog);
  gapMessage->setObjectName(QStringLiteral("gapMessage"));
  gapMessage->setTextFormat(Qt::PlainText);
  gapMessage->setStyleSheet(QStringLiteral("color: red"));
  gapMessage->hide();
  column->addWidget(gapCaption);
  column->addWidget(gapBox);
  column->addWidget(gapMessage);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  column->addWidget(buttons);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setDefault(true);
  if (layerList != nullptr) {
    // The rows were ticked before the signal is connected, so the first state of OK has to be
    // worked out by hand.
    ok->setEnabled(anyTicked(*layerList));
    QObject::connect(layerList, &QListWidget::itemChanged, &dialog,
                     [ok, layerList] { ok->setEnabled(anyTicked(*layerList)); });
  }

  // Both lambdas run inside `exec()` below, while the locals they capture by reference are still
  // alive.
  ImportChoice choice;
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    // A gap that cannot be read keeps the dialog open with what was typed.
    const QByteArray typed = gapBox->text().toUtf8();
    // The view points into `typed`, which therefore has to be a named variable that outlives the
    // call.
    const Result<double> gap = importGapFromText(
        std::string_view(typed.constData(), static_cast<std::size_t>(typed.size())));
    if (!gap) {
      // The error text is the middle of a sentence, completed here by "The gap " and the full
      // stop.
      gapMessage->setText(QStringLiteral("The gap ") + fromUtf8(gap.error()) + QStringLiteral("."));
      gapMessage->show();
      gapBox->setFocus();
      gapBox->selectAll();
      return;
    }
    // The choice is filled only once the gap has been read, and `accept()` then ends the dialog,
    // so a refused attempt leaves no layer names behind to be added twice.
    choice.gap = gap.value();
    if (layerList != nullptr) {
      for (int row = 0; row < layerList->count(); ++row) {
        if (layerList->item(row)->checkState() == Qt::Checked) {
          choice.layers.push_back(layers[static_cast<std::size_t>(row)].name);
        }
      }
    }
    dialog.accept();
  });

  if (layerList != nullptr) {
    layerList->setFocus();
  } else {
    gapBox->setFocus();
    gapBox->selectAll();
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return choice;
}

}  // namespace vantrel
