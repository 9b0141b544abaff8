// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_printer.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include "job/message_text.h"
#include "ui/focus_return.h"

namespace vantrel {
namespace {

// A PDF page gets the margins a printer would leave, so the saved page looks
// like the printed one.
constexpr double kPdfMarginMillimetres = 15;
// The resolution of QPrinter::HighResolution for PDF output: fine enough that the
// line positions of the page are not visibly rounded.
constexpr int kPdfResolution = 1200;

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QtPrinter::QtPrinter() : QtPrinter(&QtPrinter::defaultPrinter, &QtPrinter::askForPdf) {}

QtPrinter::QtPrinter(PrinterSource source, PdfOffer offer)
    : source_(std::move(source)), offer_(std::move(offer)) {}

void QtPrinter::setFontName(std::string_view name) { fontName_ = fromUtf8(name); }

void QtPrinter::printLine(std::string_view text) {
  lines_.push_back({fromUtf8(text), fontName_, fontSize_});
}

std::unique_ptr<QPrinter> QtPrinter::defaultPrinter() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return nullptr;
  return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

std::optional<QString> QtPrinter::askForPdf(const QString& problem) {
  // Both dialogs hand the focus back to the window the print command came from.
  const FocusReturn focus;
  QWidget* over = focus.window();
  QMessageBox question(QMessageBox::Warning, QStringLiteral("Vantrel"),
                       problem + QStringLiteral("\nSave the printout as a PDF file instead?"),
                       QMessageBox::Save | QMessageBox::Cancel, over);
  question.setTextFormat(Qt::PlainText);
  if (question.exec() != QMessageBox::Save) return std::nullopt;
  QFileDialog dialog(over, QStringLiteral("Save Printout as PDF"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QStringLiteral("PDF files (*.pdf)"));
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

Status QtPrinter::endDocument() {
  const std::vector<Line> lines = std::move(lines_);
  lines_.clear();

  QString problem;
  std::unique_ptr<QPrinter> printer = source_ ? source_() : nullptr;
  std::optional<int> pages;
  if (!printer) {
    problem = QStringLiteral("No printer is available, so nothing was printed.");
  } else if (pages = render(*printer, lines); !pages ||
                                              printer->printerState() == QPrinter::Error ||
                                              printer->printerState() == QPrinter::Aborted) {
    const QString name = printer->printerName();
    problem = name.isEmpty()
                  ? QStringLiteral("The printer reported an error, so nothing was printed.")
                  : QStringLiteral("The printer \"%1\" reported an error, so nothing was printed.")
                        .arg(name);
  }
  if (problem.isEmpty()) {
    lastPrintout_ = Printout{*pages, {}};
    return Status::success();
  }

  const std::optional<QString> pdf = offer_ ? offer_(problem) : std::nullopt;
  if (!pdf) return Failure{""};
  const Result<int> saved = saveAsPdf(*pdf, lines);
  if (!saved) return saved.failure();
  lastPrintout_ = Printout{saved.value(), QFile::encodeName(*pdf).toStdString()};
  return Status::success();
}

std::optional<int> QtPrinter::render(QPagedPaintDevice& device,
                                     const std::vector<Line>& lines) const {
  QPainter painter;
  if (!painter.begin(&device)) return std::nullopt;
  const double pageHeight = device.height();
  double top = 0;
  int pages = 1;
  for (const Line& line : lines) {
    QFont font = line.fontName.isEmpty() ? QFont() : QFont(line.fontName);
    font.setPointSizeF(line.fontSize);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &device);
    // A page holds at least one line, so a page shorter than a line still ends.
    if (top > 0 && top + metrics.height() > pageHeight) {
      if (!device.newPage()) return std::nullopt;
      ++pages;
      top = 0;
    }
    if (!line.text.isEmpty()) painter.drawText(QPointF(0, top + metrics.ascent()), line.text);
    top += metrics.lineSpacing();
  }
  if (!painter.end()) return std::nullopt;
  return pages;
}

Result<int> QtPrinter::saveAsPdf(const QString& path, const std::vector<Line>& lines) const {
  // The PDF is written to a temporary file beside the target and renamed over it
  // at the end, so a failed save never leaves half a PDF in the operator's file.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return Failure{cannotSaveText(path.toStdString(), file.errorString().toStdString())};
  }
  std::optional<int> drawn;
  {
    QPdfWriter writer(&file);
    writer.setCreator(QStringLiteral("Vantrel"));
    writer.setResolution(kPdfResolution);
    writer.setPageMargins(QMarginsF(kPdfMarginMillimetres, kPdfMarginMillimetres,
                                    kPdfMarginMillimetres, kPdfMarginMillimetres),
                          QPageLayout::Millimeter);
    drawn = render(writer, lines);
  }
  if (!drawn) {
    file.cancelWriting();
    return Failure{cannotSaveText(path.toStdString(), "the PDF could not be drawn")};
  }
  if (!file.commit()) {
    return Failure{cannotSaveText(path.toStdString(), file.errorString().toStdString())};
  }
  return *drawn;
}

}  // namespace vantrel
