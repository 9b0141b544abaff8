#include "output/compact5_file.h"

#include <cmath>
#include <string_view>

#include "job/number_text.h"

namespace vantrel {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kHeaderLine1 = "0,24,0,0,0,0,0,0,0";
constexpr std::string_view kHeaderLine2 = "0,90,0,0,0,0,0,0,0";
constexpr std::string_view kEndLine = "1,30,0,0,0,0,0,0,0";
constexpr std::string_view kFillerLine = "2,-.001,0,0,0,0,0,0,0";
constexpr std::string_view kTrailerLine = "8000,11000,4000,1000,2000,10000,1";
/// Tool centres are written in thousandths of the drawing unit.
constexpr double kThousandths = 1000.0;
/// The feed is written in tenths.
constexpr float kFeedTenths = 10.0F;

void addLine(std::string& file, std::string_view line) {
  file += line;
  file += kCrLf;
}

/// The origin line (code "92", feed "0") or a move line (code "01", the feed
/// field) for the tool centre of `slot`. The controller marks a positive Y and a
/// negative X with -1, so the two sign fields mean opposite things; an exact 0 is
/// unsigned on both axes. A magnitude that rounds to 0 leaves its field empty.
std::string positionLine(const JobState& job, int slot, std::string_view code,
                         std::string_view feedField) {
  const double x = job.points.cutterX[slot];
  const double y = job.points.cutterY[slot];
  std::string line = "0,";
  line += code;
  line += y > 0 ? ",-1," : ",0,";
  line += patternText(std::abs(y * kThousandths), "####");
  line += x < 0 ? ",-1," : ",0,";
  line += patternText(std::abs(x * kThousandths), "#####");
  line += ",0,";
  line += feedField;
  line += ",0";
  return line;
}

}  // namespace

std::string compact5File(const JobState& job) {
  // The feed setting is a 32-bit float and its product with ten stays one, so the
  // field is rounded from the float's seven digits (12.34 gives 123.4, then 123).
  const float feedTimesTen = job.feedRate * kFeedTenths;
  // A feed above a tenth of the float range has no float product; it is written
  // from the double product, never as the empty field of a zero feed.
  std::string feedField = std::isfinite(feedTimesTen)
                              ? patternText(feedTimesTen, "###")
                              : patternText(static_cast<double>(job.feedRate) * kFeedTenths, "###");
  // A negative feed that rounds to 0 tenths would leave its sign alone in the
  // field, which no controller reads as a number: it is the empty field of 0.
  if (feedField == "-") feedField.clear();

  std::string file;
  file.reserve(static_cast<std::size_t>(kCompact5Lines) * 32);
  addLine(file, kHeaderLine1);
  addLine(file, kHeaderLine2);
  addLine(file, positionLine(job, 1, "92", "0"));
  for (int block = 1; block <= kCompact5Blocks; ++block) {
    if (block <= job.pointCount) {
      addLine(file, positionLine(job, block, "01", feedField));
    } else if (block == job.pointCount + 1) {
      addLine(file, kEndLine);
    } else {
      addLine(file, kFillerLine);
    }
  }
  addLine(file, kTrailerLine);
  addLine(file, "");
  return file;
}

}  // namespace vantrel
