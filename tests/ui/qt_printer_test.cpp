// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_printer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/recalculation.h"
#include "output/offset_table.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

/// Runs a poppler tool on `pdf` and returns what it printed; nothing when the
/// tool is not installed.
std::optional<QString> poppler(const char* tool, const QStringList& arguments) {
  // A missing tool and a failing one give different results: nullopt when the program is not
  // found, an empty string when it is found but does not do its work. Callers can pass over a
  // check in the first case and still fail in the second.
  const QString program = QStandardPaths::findExecutable(QLatin1String(tool));
  if (program.isEmpty()) return std::nullopt;
  QProcess process;
  process.start(program, arguments);
  // waitForFinished is false both when the tool never started and when it is still running after
  // 30 seconds.
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

/// The text lines of each page of `pdf`, every run of blanks made one blank
/// (the text tool places words by their position, so it only approximates the
/// blanks between them), empty lines dropped.
std::vector<std::vector<std::string>> pdfPages(const QString& pdf) {
  std::vector<std::vector<std::string>> pages;
  // The final "-" sends the text to standard output, where poppler() reads it; -layout keeps the
  // columns of a table row on one line.
  const std::optional<QString> text = poppler("pdftotext", {"-layout", pdf, "-"});
  if (!text) return pages;
  // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
  // page.
  for (const QString& page : text->split('\f')) {
    std::vector<std::string> lines;
    for (const QString& line : page.split('\n')) {
      if (!line.trimmed().isEmpty()) lines.push_back(line.simplified().toStdString());
    }
    // Drops that empty piece, but a page without text goes with it, so the size of the result
    // counts pages that have text.
    if (!lines.empty()) pages.push_back(lines);
  }
  return pages;
}

/// A printer with no device behind it whose PDF offer is answered by the test.
class QtPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here keeps the test body from running. Only pdftotext is checked, so the tests that
    // call pdffonts must allow for its absence themselves.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) {
      GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    ASSERT_TRUE(dir.isValid());
  }

  QtPrinter printerWith(QtPrinter::PrinterSource source) {
    // The callback holds the fixture and reads `answer` when it is called, so a test may change
    // the answer after the printer is made. The printer must not outlive the fixture.
    return QtPrinter(std::move(source), [this](const QString& problem) -> std::optional<QString> {
      problems.push_back(problem.toStdString());
      return answer;
    });
  }
  static std::unique_ptr<QPrinter> noPrinter() { return nullptr; }

  QTemporaryDir dir;
  // Uses `dir`, so it has to be declared after it: members are initialised in order of
  // declaration. Without a value it stands for an operator who declines the PDF.
  std::optional<QString> answer = dir.filePath("printout.pdf");
  std::vector<std::string> problems;
};

TEST_F(QtPrinterTest, PointPrintoutGoesToAPdfWhenNoPrinterIsAvailable) {
  const JobState job = testing::rectangleJob();
  QtPrinter printer = printerWith(&QtPrinterTest::noPrinter);

  const Status printed = printPointPrintout(job, offsetTableLines(job), printer);

  ASSERT_TRUE(printed.ok()) << printed.error();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr("No printer is available"));
  // Each cutter position is the corner plus its offset: 2.0000 with -.2500 gives 1.7500, where .25
  // is half the 0.5 tool. The first corner comes again as the last row because the contour closes.
  EXPECT_THAT(
      pdfPages(*answer),
      ElementsAre(ElementsAre(
          "X-Corner Y-Corner X-Offset Y-Offset X-Cutter Y-Cutter",
          ".0000, .0000, .2500, .2500, .2500, .2500", "2.0000, .0000, -.2500, .2500, 1.7500, .2500",
          "2.0000, 1.0000, -.2500, -.2500, 1.7500, .7500",
          ".0000, 1.0000, .2500, -.2500, .2500, .7500", ".0000, .0000, .2500, .2500, .2500, .2500",
          "Diameter of Tool= 0.5", "Speed= 1200", "Feed= 15", "Offset Left")));
  const std::optional<QString> fonts = poppler("pdffonts", {*answer});
  if (fonts) {
    EXPECT_THAT(fonts->toStdString(), HasSubstr("LiberationMono"));
  }
}

TEST_F(QtPrinterTest, ThePrintersFontCarriesOverToTheNextDocument) {
  QtPrinter printer = printerWith(&QtPrinterTest::noPrinter);
  printer.setFontSize(14);
  printer.setFontName("Courier New");
  printer.printLine("first");
  ASSERT_TRUE(printer.endDocument().ok());

  // The font is deliberately not set again, and the new file name keeps the first document from
  // being read in place of the second.
  answer = dir.filePath("second.pdf");
  printer.printLine("second");
  ASSERT_TRUE(printer.endDocument().ok());
  EXPECT_THAT(pdfPages(*answer), ElementsAre(ElementsAre("second")));
  const std::optional<QString> fonts = poppler("pdffonts", {*answer});
  if (fonts) {
    EXPECT_THAT(fonts->toStdString(), HasSubstr("LiberationMono"));
  }
}

TEST_F(QtPrinterTest, ALongPrintoutBreaksIntoPagesWithEveryLineWholeAndInOrder) {
  QtPrinter printer = printerWith(&QtPrinterTest::noPrinter);
  printer.setFontSize(14);
  printer.setFontName("Courier New");
  std::vector<std::string> expected;
  // The number in each line makes a lost, doubled or swapped line show up. Taking 14 as points,
  // 150 lines are at least 2100 points high, and an A4 page is 842, hence the three pages expected
  // below.
  for (int i = 1; i <= 150; ++i) {
    expected.push_back("line " + std::to_string(i) + " G01 X1.7500 Y0.2500 Z-0.2");
    printer.printLine(expected.back());
  }
  ASSERT_TRUE(printer.endDocument().ok());

  const auto pages = pdfPages(*answer);
  EXPECT_GE(pages.size(), 3u);
  std::vector<std::string> printed;
  for (const auto& page : pages) printed.insert(printed.end(), page.begin(), page.end());
  // The lines hold single blanks only, so the blank folding in pdfPages leaves them equal to what
  // was printed.
  EXPECT_EQ(printed, expected);
  // The status line learns the pages and the file that took them.
  EXPECT_EQ(static_cast<std::size_t>(printer.lastPrintout().pages), pages.size());
  EXPECT_EQ(printer.lastPrintout().pdfFile, answer->toStdString());
}

TEST_F(QtPrinterTest, APrintoutThatReachedThePrinterCountsItsPages) {
  const QString output = dir.filePath("printer.pdf");
  // A printer that writes its pages into a file, as a print-to-file queue does.
  QtPrinter printer = printerWith([output] {
    auto working = std::make_unique<QPrinter>(QPrinter::HighResolution);
    working->setOutputFormat(QPrinter::PdfFormat);
    working->setOutputFileName(output);
    return working;
  });
  printer.setFontSize(14);
  for (int i = 0; i < 150; ++i) printer.printLine("G01 X1.7500 Y0.2500 Z-0.2");
  ASSERT_TRUE(printer.endDocument().ok());
  // No problem recorded means the PDF was never offered.
  EXPECT_THAT(problems, IsEmpty());
  EXPECT_EQ(static_cast<std::size_t>(printer.lastPrintout().pages), pdfPages(output).size());
  EXPECT_GE(printer.lastPrintout().pages, 3);
  // The name is kept for the PDF that stands in for a printer; here the file belongs to the
  // printer itself, so it stays empty.
  EXPECT_EQ(printer.lastPrintout().pdfFile, "");
  // A declined PDF is no printout: the last one stays what it was.
  answer.reset();
  QtPrinter declined = printerWith(&QtPrinterTest::noPrinter);
  declined.printLine("M30");
  EXPECT_FALSE(declined.endDocument().ok());
  EXPECT_EQ(declined.lastPrintout().pages, 0);
}

TEST_F(QtPrinterTest, APrinterErrorIsSaidPlainlyAndOffersThePdf) {
  QtPrinter printer = printerWith([this] {
    // A printer whose output cannot be opened fails as soon as printing starts.
    auto failing = std::make_unique<QPrinter>(QPrinter::HighResolution);
    failing->setOutputFormat(QPrinter::PdfFormat);
    failing->setOutputFileName(dir.filePath("missing/folder/out.pdf"));
    return failing;
  });
  printer.printLine("G00 Z0.2");
  const Status printed = printer.endDocument();
  ASSERT_TRUE(printed.ok()) << printed.error();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr("reported an error"));
  // The line was printed before the failure, so it must be kept until the PDF has taken it.
  EXPECT_THAT(pdfPages(*answer), ElementsAre(ElementsAre("G00 Z0.2")));
}

TEST_F(QtPrinterTest, ADeclinedPdfEndsQuietlyAndWritesNothing) {
  answer.reset();
  QtPrinter printer = printerWith(&QtPrinterTest::noPrinter);
  printer.printLine("M30");
  const Status printed = printer.endDocument();
  EXPECT_FALSE(printed.ok());
  // Empty: the operator has already been told, so no second message follows.
  EXPECT_EQ(printed.error(), "");
  // Hidden files are listed too, so a temporary file left behind would fail the test.
  EXPECT_THAT(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), IsEmpty());
}

TEST_F(QtPrinterTest, APdfThatCannotBeSavedIsNamedAndLeavesNothingBehind) {
  answer = dir.filePath("missing/printout.pdf");
  QtPrinter printer = printerWith(&QtPrinterTest::noPrinter);
  printer.printLine("M30");
  const Status printed = printer.endDocument();
  EXPECT_FALSE(printed.ok());
  EXPECT_THAT(printed.error(), HasSubstr("missing/printout.pdf"));
  // The same form as every other file that cannot be saved.
  EXPECT_THAT(printed.error(), StartsWith("cannot save \"" + answer->toStdString() + "\": "));
  // AllEntries covers folders as well: the missing folder must not have been created on the way.
  EXPECT_THAT(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              IsEmpty());
}

TEST_F(QtPrinterTest, APdfReplacesAnExistingFileWhole) {
  QFile old(*answer);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old bytes that are not a PDF");
  old.close();
  QtPrinter printer = printerWith(&QtPrinterTest::noPrinter);
  printer.printLine("M30");
  ASSERT_TRUE(printer.endDocument().ok());
  EXPECT_THAT(pdfPages(*answer), ElementsAre(ElementsAre("M30")));
  // One entry means the replacement left neither a backup nor a temporary file beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"printout.pdf"});
}

}  // namespace
}  // namespace vantrel
