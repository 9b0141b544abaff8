// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/printer.h"

namespace vantrel {

/// One call made on a `RecordingPrinter`.
struct PrinterCall {
  enum class Kind { FontSize, FontName, Line, EndDocument };
  Kind kind;
  float fontSize = 0;  ///< for FontSize
  std::string text;    ///< the font name for FontName, the line for Line

  static PrinterCall size(float points) { return {Kind::FontSize, points, {}}; }
  static PrinterCall font(std::string_view name) { return {Kind::FontName, 0, std::string(name)}; }
  static PrinterCall line(std::string_view text) { return {Kind::Line, 0, std::string(text)}; }
  static PrinterCall end() { return {Kind::EndDocument, 0, {}}; }

  friend bool operator==(const PrinterCall&, const PrinterCall&) = default;
  /// Readable form for test failure messages.
  friend void PrintTo(const PrinterCall& call, std::ostream* os) {
    switch (call.kind) {
      case Kind::FontSize:
        *os << "setFontSize(" << call.fontSize << ")";
        break;
      case Kind::FontName:
        *os << "setFontName(\"" << call.text << "\")";
        break;
      case Kind::Line:
        *os << "printLine(\"" << call.text << "\")";
        break;
      case Kind::EndDocument:
        *os << "endDocument()";
        break;
    }
  }
};

/// A printer that records every call, in order, and prints nothing. Ending the
/// document succeeds unless the test has told it to fail; each document that
/// ends well counts as one page at the printer unless the test says otherwise.
class RecordingPrinter : public Printer {
 public:
  void setFontSize(float points) override { calls_.push_back(PrinterCall::size(points)); }
  void setFontName(std::string_view name) override { calls_.push_back(PrinterCall::font(name)); }
  void printLine(std::string_view text) override { calls_.push_back(PrinterCall::line(text)); }
  Status endDocument() override {
    calls_.push_back(PrinterCall::end());
    if (failure_) {
      return Failure{*failure_};
    }
    last_ = next_;
    return Status::success();
  }
  Printout lastPrintout() const override { return last_; }

  /// Makes every later document that ends well the printout `printout`.
  void printAs(Printout printout) { next_ = std::move(printout); }

  /// Makes every later `endDocument` fail with `description`.
  void failEndDocument(std::string description) { failure_ = std::move(description); }

  /// Every call so far, oldest first.
  const std::vector<PrinterCall>& calls() const { return calls_; }
  /// The texts of the printed lines only, in order.
  std::vector<std::string> printedLines() const {
    std::vector<std::string> lines;
    for (const PrinterCall& call : calls_) {
      if (call.kind == PrinterCall::Kind::Line) {
        lines.push_back(call.text);
      }
    }
    return lines;
  }

 private:
  std::vector<PrinterCall> calls_;
  std::optional<std::string> failure_;
  Printout next_{1, {}};
  Printout last_;
};

}  // namespace vantrel
