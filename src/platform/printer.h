// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "job/result.h"

namespace vantrel {

/// Where a document that ended well went.
struct Printout {
  int pages = 0;        ///< the pages it took
  std::string pdfFile;  ///< the PDF file that took it in the printer's place; empty: the printer
};

/// The platform's default printer: a document of text lines in one font.
class Printer {
 public:
  virtual ~Printer() = default;
  /// Font size in points for the lines printed after it.
  virtual void setFontSize(float points) = 0;
  /// Font face for the lines printed after it.
  virtual void setFontName(std::string_view name) = 0;
  /// Prints one line (no line end inside); an empty text prints an empty line.
  virtual void printLine(std::string_view text) = 0;
  /// Ends the document and releases it to the printer; a failure says why
  /// (no printer, the printer reported an error). A failure with an empty
  /// description means the printer has already told the operator.
  virtual Status endDocument() = 0;
  /// Where the last document that ended well went, for the status line.
  virtual Printout lastPrintout() const = 0;
};

}  // namespace vantrel
