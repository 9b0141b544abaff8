// SPDX-License-Identifier: GPL-3.0-or-later
// The points file: saved from a job, opened again and saved once more.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "input/point_parser.h"
#include "input/points_file.h"
#include "input/settings_lines.h"
#include "input/strict_number.h"
#include "job/machining_settings.h"
#include "job/number_text.h"
#include "support/output_checks.h"
#include "support/output_fields.h"

namespace vantrel::testing {

using fields::near;

namespace {

// Checks that a job survives its points file, returning an empty text or one line on the first
// difference. The job is saved to text and opened, and its parts are compared with the job, each
// as strictly as its written form allows: contour numbers bit for bit, corners as text, the four
// settings as floats. The opened content is then applied to a fresh job and saved twice more, to
// show that the text settles. Last, the entry text rebuilt from that content goes through the
// parser and must give the job's corners again.
bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Stricter than ==: a coordinate saved as -0.0 and opened as 0.0 counts as changed.
bool sameBits(PlanePoint a, PlanePoint b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y); }

/// What differs between the contours and cuts a job was saved with and those its
/// file opens with: every number must come back to the bit, every cut as chosen.
std::string contoursFault(const PointsFileContent& content, const JobState& job) {
  // The counts must agree first, since the loop indexes the opened contours by the job's count.
  if (content.contours.size() != job.contours.size()) {
    return "the opened points file has " + std::to_string(content.contours.size()) +
           " contours, saved with " + std::to_string(job.contours.size());
  }
  for (std::size_t k = 0; k < job.contours.size(); ++k) {
    const Contour& saved = job.contours[k];
    const Contour& opened = content.contours[k].contour;
    const std::string name = "contour " + std::to_string(k + 1);
    // The list of cuts may be shorter than the contours. With three contours and two entries, the
    // third counts as having no cut, and the file must open it that way too.
    const std::optional<ContourCut> cut =
        k < job.contourCuts.size() ? job.contourCuts[k] : std::nullopt;
    if (content.contours[k].cut != cut) return name + " opens with another cut";
    if (!sameBits(opened.start, saved.start)) return name + " opens with another start";
    if (opened.segments.size() != saved.segments.size()) {
      return name + " opens with " + std::to_string(opened.segments.size()) + " segments";
    }
    for (std::size_t i = 0; i < saved.segments.size(); ++i) {
      const Segment& a = opened.segments[i];
      const Segment& b = saved.segments[i];
      // A line has no use for a centre or a direction, so these are compared only for other kinds
      // of segment.
      const bool same = a.kind == b.kind && sameBits(a.to, b.to) &&
                        (a.kind == SegmentKind::Line ||
                         (sameBits(a.centre, b.centre) && a.clockwise == b.clockwise));
      if (!same) return name + ": segment " + std::to_string(i + 1) + " opens changed";
    }
  }
  return {};
}

}  // namespace

std::string pointsFileFault(const JobState& job) {
  const std::string saved = pointsFileText(job);
  Result<PointsFileContent> read = readPointsFile(saved);
  if (!read) return "a saved points file does not open: " + read.error();
  const PointsFileContent& content = read.value();
  if (content.pointCount != job.pointCount ||
      content.corners.size() != static_cast<std::size_t>(job.pointCount)) {
    return "the opened points file has " + std::to_string(content.corners.size()) + " points";
  }
  // The job's slots count from 1 and the opened corners from 0, so slot 1 is checked against
  // corners[0].
  for (int i = 1; i <= job.pointCount; ++i) {
    const PointsFileContent::Corner& corner = content.corners[static_cast<std::size_t>(i - 1)];
    if (generalText(corner.x) != generalText(job.points.cornerX[i]) ||
        generalText(corner.y) != generalText(job.points.cornerY[i])) {
      return "corner " + std::to_string(i) + " opens as " + generalText(corner.x) + "," +
             generalText(corner.y) + ", saved from " + generalText(job.points.cornerX[i]) + "," +
             generalText(job.points.cornerY[i]);
    }
  }
  if (content.offsetSide != job.offsetSide || content.metric != (job.isMetric() ? kTrue : kFalse)) {
    return "the side or the unit of the opened points file differs from the saved one";
  }
  struct Setting {
    const char* name;
    float opened, saved;
  };
  const Setting settings[] = {{"diameter", content.toolDiameter, job.toolDiameter},
                              {"radius", content.toolRadius, job.toolRadius},
                              {"speed", content.spindleSpeed, job.spindleSpeed},
                              {"feed", content.feedRate, job.feedRate}};
  for (const Setting& setting : settings) {
    float nearest = 0;
    const std::string written = generalText(setting.saved);
    // The opened float must be exactly what the written text reads as. That alone would also pass
    // a text with too few digits, so the value must stay near the saved one as well: for 1200
    // within about 0.00072. The tiny absolute part matters only close to zero.
    if (readDecimal(written, nearest) != DecimalFault::None || nearest != setting.opened ||
        !near(setting.opened, setting.saved, 1.5e-45, 6e-7)) {
      return std::string("the ") + setting.name + " saved as " + written + " opens as " +
             generalText(setting.opened);
    }
  }
  if (settingsLinesText(content.machining) != settingsLinesText(job.machining)) {
    return "the Z settings of the opened points file differ from the saved ones";
  }
  if (std::string fault = contoursFault(content, job); !fault.empty()) return fault;
  JobState opened;
  applyPointsFile(content, opened);
  const std::string savedAgain = pointsFileText(opened);
  // The count, the corner lines and the side line come first.
  std::size_t cornerBytes = 0;
  // Each step moves just past one CR LF. With four corners that is six steps, so the comparison
  // below covers the first six lines and leaves out the settings, whose text may still change on
  // this first saving.
  for (int line = 0; line < job.pointCount + 2; ++line)
    cornerBytes = saved.find("\r\n", cornerBytes) + 2;
  if (savedAgain.compare(0, cornerBytes, saved, 0, cornerBytes) != 0) {
    return "saving the opened job gives other corner lines";
  }
  Result<PointsFileContent> readAgain = readPointsFile(savedAgain);
  if (!readAgain)
    return "a points file saved from an opened one does not open: " + readAgain.error();
  JobState openedAgain;
  applyPointsFile(readAgain.value(), openedAgain);
  // Measured against the second text, not the first: from here on every byte must stay.
  if (pointsFileText(openedAgain) != savedAgain) {
    return "a points file saved from an opened one changes when it is opened and saved again";
  }
  JobState reparsed;
  const ParseReport report = parseEntryText(entryTextFor(content), reparsed);
  // The message names only the count, so a fault that shows the right number of points means that
  // lines were left out.
  if (report.pointCount != job.pointCount || report.linesLeftOut != 0) {
    return "the rebuilt entry text parses to " + std::to_string(report.pointCount) + " points";
  }
  for (int i = 1; i <= job.pointCount; ++i) {
    if (generalText(reparsed.points.cornerX[i]) != generalText(job.points.cornerX[i]) ||
        generalText(reparsed.points.cornerY[i]) != generalText(job.points.cornerY[i])) {
      return "the rebuilt entry text parses corner " + std::to_string(i) + " differently";
    }
  }
  return {};
}

}  // namespace vantrel::testing
