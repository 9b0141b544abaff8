// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/printer.h"

class QPagedPaintDevice;
class QPrinter;

namespace vantrel {

/// The platform's default printer on QPrinter. Lines are collected until the
/// document ends; then they go to the printer, top to bottom, a new page whenever
/// the next line would pass the page's foot. The font size and name are the
/// printer's state and carry over from one document to the next, as on a real
/// printer.
///
/// When there is no printer, or the printer reports an error, the operator is
/// told so and offered to save the same page as a PDF file instead.
class QtPrinter : public Printer {
 public:
  /// Opens the printer a document goes to; nothing when there is none.
  using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;
  /// Tells the operator `problem` and asks for a PDF file to take the printout
  /// instead; nothing when the operator declines.
  using PdfOffer = std::function<std::optional<QString>(const QString& problem)>;

  /// The system's default printer, and the question as a message box followed by
  /// a save dialog.
  QtPrinter();
  /// Other sources and offers, so that a test can run without any dialog.
  QtPrinter(PrinterSource source, PdfOffer offer);

  void setFontSize(float points) override { fontSize_ = points; }
  void setFontName(std::string_view name) override;
  void printLine(std::string_view text) override;
  /// Prints the collected lines. Succeeds when they reached the printer or a PDF
  /// file; fails with an empty description when the operator was told of the
  /// printer's trouble and declined the PDF, and with a description naming the
  /// file when the PDF could not be written.
  Status endDocument() override;
  Printout lastPrintout() const override { return lastPrintout_; }

  /// The default printer of the system, or nothing when none is set up.
  static std::unique_ptr<QPrinter> defaultPrinter();
  /// The message box and save dialog of the PDF offer.
  static std::optional<QString> askForPdf(const QString& problem);

  /// The point size until a document sets one: a usual text size. Every printout
  /// of a job sets its own size first, so it only shows in a stray document.
  static constexpr float kStartFontSize = 12;

 private:
  struct Line {
    QString text;
    QString fontName;  ///< empty: the toolkit's default face
    float fontSize;
  };

  /// Draws `lines` onto `device`: the pages drawn, or nothing when it failed.
  std::optional<int> render(QPagedPaintDevice& device, const std::vector<Line>& lines) const;
  /// Saves `lines` as the PDF file at `path`: the pages drawn, or why it failed.
  Result<int> saveAsPdf(const QString& path, const std::vector<Line>& lines) const;

  PrinterSource source_;
  PdfOffer offer_;
  QString fontName_;
  float fontSize_ = kStartFontSize;
  std::vector<Line> lines_;
  Printout lastPrintout_;
};

}  // namespace vantrel
