// SPDX-License-Identifier: GPL-3.0-or-later
// The DXF import on any bytes, as a file chosen by mistake or damaged on its way
// gives them. A drawing it takes has 2 to 200 corners, each finite and within the
// largest coordinate, a closed one ending on its first corner, and its entry text
// reads back as exactly those corners. A file it refuses gets one short line of
// plain text that says why. Never a crash, never a hang.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "input/coordinate_range.h"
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

}  // namespace
}  // namespace vantrel::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Result<DxfDrawing> drawing = importDxf(bytes);
  if (!drawing) {
    fuzzing::require(fuzzing::textFault(drawing.error(), "the refusal"), "refusal");
    return 0;
  }
  fuzzing::require(fuzzing::drawingFault(drawing.value()), "imported drawing");
  return 0;
}
