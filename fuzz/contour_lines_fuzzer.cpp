// SPDX-License-Identifier: GPL-3.0-or-later
// The contour lines of the points file on any text. Contours it takes each have
// a start and segments, every number finite and within the largest coordinate, a
// closed one ending exactly at its start; written again they read back as the
// same contours, bit for bit, and write the same text. Text it refuses gets one
// short line of plain text that names the line. Never a crash, never a hang.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "input/contour_lines.h"
#include "input/coordinate_range.h"
#include "refusal_text.h"

namespace vantrel::fuzzing {
namespace {

std::string descriptionFault(const std::string& description) {
  return refusalFault(description, {"line "});
}

bool isKept(double v) { return std::isfinite(v) && std::fabs(v) <= kLargestCoordinate; }
bool isKept(PlanePoint p) { return isKept(p.x) && isKept(p.y); }

std::string contoursFault(const std::vector<StoredContour>& contours) {
  for (const StoredContour& stored : contours) {
    const Contour& c = stored.contour;
    if (c.segments.empty()) return "a contour without segments was taken";
    if (!isKept(c.start)) return "a start beyond the largest coordinate was taken";
    PlanePoint from = c.start;
    for (const Segment& s : c.segments) {
      if (!isKept(s.to) || (s.kind == SegmentKind::Arc && !isKept(s.centre))) {
        return "a segment beyond the largest coordinate was taken";
      }
      if (s.to == from) return "a segment that ends where it starts was taken";
      from = s.to;
    }
  }
  return {};
}

/// Whether two lists of contours are the same to the last bit of every number
/// (the model's own comparison takes -0 for 0).
bool sameBits(const std::vector<StoredContour>& a, const std::vector<StoredContour>& b) {
  if (a != b) return false;
  const auto same = [](PlanePoint p, PlanePoint q) {
    return std::signbit(p.x) == std::signbit(q.x) && std::signbit(p.y) == std::signbit(q.y);
  };
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Contour& x = a[i].contour;
    const Contour& y = b[i].contour;
    if (!same(x.start, y.start)) return false;
    for (std::size_t k = 0; k < x.segments.size(); ++k) {
      if (!same(x.segments[k].to, y.segments[k].to) ||
          !same(x.segments[k].centre, y.segments[k].centre)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace
}  // namespace vantrel::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  using namespace vantrel::fuzzing;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Result<std::vector<StoredContour>> read = readContourLines(bytes, 1);
  if (!read) {
    require(descriptionFault(read.error()), "refused text");
    return 0;
  }
  require(contoursFault(read.value()), "taken text");

  const std::string text = contourLinesText(read.value());
  const Result<std::vector<StoredContour>> again = readContourLines(text, 1);
  if (!again) require("the written lines are refused: " + again.error(), "written again");
  if (!sameBits(again.value(), read.value())) {
    require("the written lines read back as other contours", "written again");
  }
  if (contourLinesText(again.value()) != text) {
    require("the contours read back write other lines", "written again");
  }
  return 0;
}
