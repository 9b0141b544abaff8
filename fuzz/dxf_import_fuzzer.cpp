// SPDX-License-Identifier: GPL-3.0-or-later
// The DXF import on any bytes, as a file chosen by mistake or damaged on its way
// gives them. A drawing it takes has 2 to 200 corners, each finite and within the
// largest coordinate, a closed one ending on its first corner, and its entry text
// reads back as exactly those corners. A file it refuses gets one short line of
// plain text that says why. Never a crash, never a hang.
//
// The same bytes through the reader of the whole model space (blocks placed),
// whose segments are then chained into contours: every point it gives is finite
// and within the largest coordinate, its report is plain text, and the chaining
// accounts for every segment.
//
// The same bytes through the import of the whole part (ellipses and splines
// fitted, the segments chained into contours): every contour it gives has
// segments, every point finite and within the largest coordinate, and every
// line of its report is plain text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "input/contour_chaining.h"
#include "input/coordinate_range.h"
#include "input/drawing_import.h"
#include "input/drawing_reader.h"
#include "input/dxf_import.h"
#include "input/point_parser.h"
#include "job/job_state.h"

namespace vantrel::fuzzing {
namespace {

constexpr std::size_t kLongestMessage = 400;

std::string textFault(const std::string& text, const char* what) {
  if (text.empty()) return std::string(what) + " is empty";
  if (text.size() > kLongestMessage) return std::string(what) + " is too long: " + text;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return std::string(what) + " holds a control byte: " + text;
  }
  return {};
}

std::string drawingFault(const DxfDrawing& drawing) {
  const std::vector<ImportedCorner>& corners = drawing.corners;
  if (corners.size() < 2) return "a path of fewer than 2 corners was taken";
  if (corners.size() > kMostImportedCorners) {
    return "a path of " + std::to_string(corners.size()) + " corners was taken";
  }
  for (const ImportedCorner& corner : corners) {
    if (!std::isfinite(corner.x) || !std::isfinite(corner.y) ||
        std::fabs(corner.x) > kLargestCoordinate || std::fabs(corner.y) > kLargestCoordinate) {
      return "a corner beyond the largest coordinate was taken";
    }
  }
  if (drawing.closed && !(corners.front() == corners.back())) {
    return "a closed path does not end on its first corner";
  }
  for (const std::string& notice : drawing.notices) {
    if (std::string fault = textFault(notice, "a notice"); !fault.empty()) return fault;
  }
  JobState job;
  applyStartUpDefaults(job);
  const ParseReport report = parseEntryText(entryTextOf(corners), job);
  if (report.pointCount != static_cast<int>(corners.size()) || report.linesLeftOut != 0) {
    return "the entry text reads back as " + std::to_string(report.pointCount) + " corners";
  }
  for (int i = 1; i <= report.pointCount; ++i) {
    const ImportedCorner& corner = corners[static_cast<std::size_t>(i - 1)];
    if (job.points.cornerX[i] != corner.x || job.points.cornerY[i] != corner.y) {
      return "corner " + std::to_string(i) + " of the entry text reads back as another number";
    }
  }
  return {};
}

bool withinRange(PlanePoint p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kLargestCoordinate &&
         std::fabs(p.y) <= kLargestCoordinate;
}

std::string segmentsFault(const DrawingSegments& drawing) {
  const std::size_t entities =
      drawing.segments.size() + drawing.ellipses.size() + drawing.splines.size();
  if (entities > kMostDrawingSegments) {
    return std::to_string(entities) + " segments, ellipses and splines were taken";
  }
  for (const DrawnSegment& drawn : drawing.segments) {
    if (!withinRange(drawn.start) || !withinRange(drawn.segment.to) ||
        (drawn.segment.kind == SegmentKind::Arc && !withinRange(drawn.segment.centre))) {
      return "a segment beyond the largest coordinate was taken";
    }
  }
  for (const DrawnEllipse& ellipse : drawing.ellipses) {
    if (!withinRange(ellipse.centre) || !withinRange(ellipse.majorAxis) ||
        !withinRange(ellipse.minorAxis)) {
      return "an ellipse beyond the largest coordinate was taken";
    }
    if (!(ellipse.endParameter > ellipse.startParameter)) {
      return "an ellipse ends before it starts";
    }
  }
  if (drawing.notCut[UncutKind::Ellipse] != drawing.ellipses.size() ||
      drawing.notCut[UncutKind::Spline] != drawing.splines.size()) {
    return "the report counts other ellipses or splines than were taken";
  }
  // The notice may name every kind with its count, longer than a refusal.
  const std::string notice = drawing.notCut.notice();
  for (char c : notice) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return "the notice holds a control byte: " + notice;
  }
  const ChainedContours chained = chainSegments(drawing.segments, kMillimetreGapTolerance);
  std::size_t chainedSegments = 0;
  for (const Contour& contour : chained.contours) chainedSegments += contour.segments.size();
  const ChainingReport& report = chained.report;
  if (chainedSegments + report.duplicatesDropped + report.zeroLengthDropped !=
      drawing.segments.size()) {
    return "the chaining lost or made up segments";
  }
  return {};
}

std::string partFault(const ImportedDrawing& part) {
  if (part.contours.empty()) return "a part without contours was taken";
  for (const Contour& contour : part.contours) {
    if (contour.segments.empty()) return "a contour without segments was taken";
    if (!withinRange(contour.start)) return "a contour beyond the largest coordinate was taken";
    for (const Segment& s : contour.segments) {
      if (!withinRange(s.to) || (s.kind == SegmentKind::Arc && !withinRange(s.centre))) {
        return "a segment beyond the largest coordinate was taken";
      }
    }
  }
  // Each line may name many kinds with their counts, longer than a refusal.
  for (const std::string& line : part.report.lines()) {
    if (line.empty()) return "the report holds an empty line";
    for (char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F) return "the report holds a control byte: " + line;
    }
  }
  return {};
}

}  // namespace
}  // namespace vantrel::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Result<DxfDrawing> drawing = importDxf(bytes);
  if (!drawing) {
    fuzzing::require(fuzzing::textFault(drawing.error(), "the refusal"), "refusal");
  } else {
    fuzzing::require(fuzzing::drawingFault(drawing.value()), "imported drawing");
  }
  Result<DrawingSegments> segments = readDrawingSegments(bytes);
  if (!segments) {
    fuzzing::require(fuzzing::textFault(segments.error(), "the refusal"), "refusal");
  } else {
    fuzzing::require(fuzzing::segmentsFault(segments.value()), "drawing segments");
  }
  Result<ImportedDrawing> part = importDrawing(bytes, {});
  if (!part) {
    // The refusal of a drawing with nothing to cut names what it holds instead.
    for (char c : part.error()) {
      const auto byte = static_cast<unsigned char>(c);
      fuzzing::require(byte < 0x20 || byte == 0x7F ? "the refusal holds a control byte" : "",
                       "part refusal");
    }
    fuzzing::require(part.error().empty() ? "the refusal is empty" : "", "part refusal");
  } else {
    fuzzing::require(fuzzing::partFault(part.value()), "imported part");
  }
  return 0;
}
