// The Compact5 controller file.

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "job/number_text.h"
#include "output/compact5_file.h"
#include "support/crlf_lines.h"
#include "support/output_checks.h"
#include "support/output_fields.h"

namespace vantrel::testing {
namespace {

using namespace fields;

/// A magnitude field of the Compact5 file: the whole number nearest
/// |value| x 1000 without leading zeros, empty when it is 0.
std::string magnitudeFault(std::string_view field, double value) {
  if (!field.empty() && (!allDigits(field) || field.front() == '0')) {
    return "magnitude " + shownField(field) + " is not a whole number";
  }
  const double shown = field.empty() ? 0.0 : valueOf(field);
  if (!near(shown, std::fabs(value * 1000.0), 0.5, 1e-14)) {
    return "magnitude " + shownField(field) + " does not show " + generalText(value) + " x 1000";
  }
  return {};
}

}  // namespace

std::string compact5Fault(const JobState& job, std::string_view file) {
  if (!everyLineEndsWithCrLf(file)) return "a Compact5 line is not ended by CR LF";
  const std::vector<std::string> lines = splitCrLfLines(file);
  if (lines.size() != static_cast<std::size_t>(kCompact5Lines)) {
    return "the Compact5 file has " + std::to_string(lines.size()) + " lines";
  }
  if (lines[0] != "0,24,0,0,0,0,0,0,0" || lines[1] != "0,90,0,0,0,0,0,0,0")
    return "wrong header lines";
  if (lines[221] != "8000,11000,4000,1000,2000,10000,1" || !lines[222].empty()) {
    return "wrong trailer";
  }
  auto position = [&](std::size_t index, int slot, std::string_view code,
                      bool move) -> std::string {
    const std::string where = "Compact5 line " + std::to_string(index + 1) + ": ";
    const std::vector<std::string_view> f = splitAt(lines[index], ',');
    if (f.size() != 9 || f[0] != "0" || f[1] != code || f[6] != "0" || f[8] != "0") {
      return where + shownField(lines[index]) + " is not a position line";
    }
    const double x = job.points.cutterX[slot];
    const double y = job.points.cutterY[slot];
    if (f[2] != (y > 0 ? "-1" : "0") || f[4] != (x < 0 ? "-1" : "0")) {
      return where + "wrong sign field in " + shownField(lines[index]);
    }
    std::string fault = magnitudeFault(f[3], y);
    if (fault.empty()) fault = magnitudeFault(f[5], x);
    if (!fault.empty()) return where + fault;
    if (!move) return f[7] == "0" ? std::string() : where + "the origin line has a feed";
    std::string_view feed = f[7];
    const bool negative = !feed.empty() && feed.front() == '-';
    if (negative) feed.remove_prefix(1);
    if ((negative && feed.empty()) || !allDigits(feed) || (!feed.empty() && feed.front() == '0')) {
      return where + "feed field " + shownField(f[7]) + " is not a whole number";
    }
    const double shown = feed.empty() ? 0.0 : valueOf(f[7]);
    if (!near(shown, static_cast<double>(job.feedRate) * 10.0, 0.5, 1e-6)) {
      return where + "feed field " + shownField(f[7]) + " does not show the feed " +
             generalText(job.feedRate) + " x 10";
    }
    return {};
  };
  std::string fault = position(2, 1, "92", false);
  if (!fault.empty()) return fault;
  for (int block = 1; block <= kCompact5Blocks; ++block) {
    const std::size_t index = static_cast<std::size_t>(block) + 2;
    if (block <= job.pointCount) {
      fault = position(index, block, "01", true);
      if (!fault.empty()) return fault;
    } else if (lines[index] !=
               (block == job.pointCount + 1 ? "1,30,0,0,0,0,0,0,0" : "2,-.001,0,0,0,0,0,0,0")) {
      return "Compact5 block " + std::to_string(block) + " is " + shownField(lines[index]);
    }
  }
  return {};
}

}  // namespace vantrel::testing
