// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "job/result.h"

namespace vantrel {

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
};

}  // namespace vantrel
