// SPDX-License-Identifier: GPL-3.0-or-later
// Entry text and tool settings through the whole recalculation and every output:
// offset table, point printout, G-code program and its file and printout,
// Compact5 file and points file. Whatever the text and the settings, the job
// keeps at most 200 points in slots 1 to 200, every number it writes is a number
// of its field's form that shows the job's value, the Compact5 file has 223
// lines, and a saved points file opens again to the same job. The overcut check
// that follows every recalculation names only corners of the job, with finite
// depths, in one plain line each.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "geometry/cutter_offset.h"
#include "geometry/overcut_check.h"
#include "input/point_parser.h"
#include "output/cnc_program.h"
#include "output/offset_table.h"
#include "support/crlf_lines.h"
#include "support/output_checks.h"
#include "support/recording_printer.h"

namespace vantrel::fuzzing {
namespace {

/// How many points the entry text holds by the line rules alone: lines are cut
/// at line feeds, each losing the character before its line feed, and the list
/// ends at the first line shorter than 2 characters.
std::size_t pointLines(std::string_view text) {
  std::size_t lines = 0;
  std::size_t start = 0;  // where the current line begins
  for (;;) {
    const std::size_t feed =
        start + 1 < text.size() ? text.find('\n', start + 1) : std::string_view::npos;
    const bool last = feed == std::string_view::npos;
    const std::size_t length =
        last ? (start < text.size() ? text.size() - start : 0) : feed - start - 1;
    if (length < 2) return lines;
    ++lines;
    if (last) return lines;
    start = feed + 1;
  }
}

std::string countFault(std::string_view text, const ParseReport& report, const JobState& job) {
  const std::size_t lines = pointLines(text);
  const std::size_t kept = lines < static_cast<std::size_t>(kMaxPoints) ? lines : kMaxPoints;
  if (report.pointCount != job.pointCount || static_cast<std::size_t>(job.pointCount) != kept ||
      report.linesLeftOut != lines - kept) {
    return "the text has " + std::to_string(lines) + " point lines, the parse kept " +
           std::to_string(job.pointCount) + " and left out " + std::to_string(report.linesLeftOut);
  }
  return {};
}

/// Findings of the overcut check: corners within the job, a finite depth that is
/// 0 for a note, one line of text each that shows no "inf" or "nan".
std::string findingsFault(const JobState& job, const std::vector<OvercutFinding>& findings) {
  auto plainLine = [](std::string_view text) {
    if (text.empty() || text.find_first_of("\r\n") != std::string_view::npos) return false;
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower.find("inf") == std::string::npos && lower.find("nan") == std::string::npos;
  };
  for (const OvercutFinding& finding : findings) {
    // A stretch the tool cannot reach names its ends by their coordinates, not
    // by corners.
    const bool unreached = finding.firstCorner == 0 && finding.lastCorner == 0 &&
                           finding.kind == FindingKind::Problem && finding.depth == 0 &&
                           finding.text.rfind("The tool ", 0) == 0;
    if (!unreached && (finding.firstCorner < 1 || finding.firstCorner > finding.lastCorner ||
                       finding.lastCorner > job.pointCount)) {
      return "a finding names corners outside the job: " + finding.text;
    }
    if (!std::isfinite(finding.depth) || finding.depth < 0 ||
        (finding.kind == FindingKind::Note && finding.depth != 0)) {
      return "a finding has a depth that is not a finite, non-negative number: " + finding.text;
    }
    if (!plainLine(finding.text)) return "a finding is not one plain line: " + finding.text;
  }
  const std::string summary = overcutSummary(findings);
  if (!findings.empty() && !plainLine(summary)) return "the overcut summary is not one plain line";
  const std::string list = overcutList(findings);
  std::size_t lines = list.empty() ? 0 : 1;
  for (char c : list) lines += c == '\n' ? 1 : 0;
  if (lines != findings.size()) return "the overcut list does not have one line per finding";
  return {};
}

/// The lines that printing `program` gives: its CR LF lines, and one empty line
/// for an empty text.
std::vector<std::string> programLines(std::string_view program) {
  std::vector<std::string> lines = testing::splitCrLfLines(program);
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace
}  // namespace vantrel::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  using namespace vantrel::fuzzing;
  const FuzzInput input = splitInput({reinterpret_cast<const char*>(data), size});
  JobState job;
  applySettings(input.settings, job);

  std::size_t highestCount = 0;
  if (!input.earlierText.empty()) {
    const ParseReport earlier = parseEntryText(input.earlierText, job);
    computeOffsets(job);
    require(countFault(input.earlierText, earlier, job), "earlier parse");
    require(testing::outputsFault(job), "earlier job");
    highestCount = static_cast<std::size_t>(job.pointCount);
  }
  const ParseReport report = parseEntryText(input.entryText, job);
  const OffsetNotes notes = computeOffsets(job);
  require(countFault(input.entryText, report, job), "parse");
  if (static_cast<std::size_t>(job.pointCount) > highestCount)
    highestCount = static_cast<std::size_t>(job.pointCount);
  // No slot beyond the points ever read is written, and never one beyond 200.
  for (int i = static_cast<int>(highestCount) + 1; i < kPointSlots; ++i) {
    if (job.points.cornerX.written(i) || job.points.cutterX.written(i) ||
        job.points.offsetY.written(i)) {
      require("slot " + std::to_string(i) + " was written", "slots");
    }
  }
  require(testing::outputsFault(job), "outputs");
  require(findingsFault(job, checkOvercut(job, notes)), "overcut check");

  // The printouts print exactly the lines of the table and the program.
  const std::vector<std::string> table = offsetTableLines(job);
  RecordingPrinter pointPrinter;
  (void)printPointPrintout(job, table, pointPrinter);
  if (pointPrinter.printedLines() != pointPrintoutLines(job, table)) {
    require("the point printout differs from its lines", "printout");
  }
  const std::string program = cncProgram(job);
  RecordingPrinter programPrinter;
  (void)printCncProgram(program, programPrinter);
  if (programPrinter.printedLines() != programLines(program)) {
    require("the program printout differs from the program's lines", "printout");
  }
  return 0;
}
