// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/points_file.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <utility>

#include "input/coordinate_range.h"
#include "input/decimal_scan.h"
#include "input/settings_lines.h"
#include "input/strict_number.h"
#include "job/message_text.h"
#include "job/number_text.h"
#include "job/plain_text.h"

namespace vantrel {
namespace {

/// One field of the file: its text without the blanks at its ends, and the line
/// (from 1) on which it stands.
struct Field {
  std::string_view text;
  std::size_t line = 0;
};

/// Walks the file field by field. Each byte is looked at once, so reading is
/// linear in the size of the file whatever it holds.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

  bool atEnd() const { return position_ >= bytes_.size(); }

  /// Everything after the line of the last field read, and that text's first line
  /// number; the rest of the last field's own line is passed over.
  std::pair<std::string_view, std::size_t> linesAfterField() const {
    std::size_t start = position_;
    std::size_t line = line_;
    if (!lineEnded_) {
      const std::size_t end = bytes_.find_first_of("\r\n", start);
      if (end == std::string_view::npos) return {std::string_view(), line};
      start = end + 1;
      if (bytes_[end] == '\r' && start < bytes_.size() && bytes_[start] == '\n') ++start;
      ++line;
    }
    return {bytes_.substr(std::min(start, bytes_.size())), line};
  }

  /// The next field, or nothing when the file has ended.
  std::optional<Field> next() {
    if (atEnd()) return std::nullopt;
    Field field{{}, line_};
    std::size_t end = position_;
    while (end < bytes_.size() && bytes_[end] != ',' && bytes_[end] != '\r' &&
           bytes_[end] != '\n') {
      ++end;
    }
    field.text = trimmed(bytes_.substr(position_, end - position_));

    position_ = end;
    lineEnded_ = true;
    if (end < bytes_.size()) {
      const char ending = bytes_[end];
      ++position_;
      lineEnded_ = ending != ',';
      if (ending != ',') {
        // CR LF, a lone CR and a lone LF each end one line.
        if (ending == '\r' && position_ < bytes_.size() && bytes_[position_] == '\n') {
          ++position_;
        }
        ++line_;
      }
    }
    return field;
  }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
  std::size_t line_ = 1;
  bool lineEnded_ = true;  ///< whether the last field read ended its line
};

std::string at(const Field& field) { return "line " + std::to_string(field.line) + ": "; }

std::string found(const Field& field) {
  if (field.text.empty()) return "found an empty field";
  return "found " + quotedText(field.text);
}

std::string pointField(char axis, std::size_t point) {
  return std::string("the ") + axis + " of point " + std::to_string(point);
}

/// Whole numbers of the count and side fields: a sign and digits, nothing else.
constexpr DecimalSyntax kWholeNumberSyntax{
    .ignoresBlanks = false, .point = false, .exponent = ExponentLetters::None};

/// A whole number field: nothing when it is not one, else its value, saturated
/// to the 64-bit range (any value there is already beyond what a field may hold).
std::optional<std::int64_t> wholeNumber(std::string_view text) {
  const DecimalScan scan = scanDecimal<kWholeNumberSyntax>(text);
  if (!scan.fills(text)) return std::nullopt;
  const std::string_view digits = scan.mantissa;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) value = std::numeric_limits<std::int64_t>::max();
  return scan.negative ? -value : value;
}

/// The file's contents as they are read, field after field, with the first
/// failure kept and every later step skipped.
class ContentReader {
 public:
  explicit ContentReader(std::string_view bytes) : fields_(bytes), empty_(bytes.empty()) {}

  Result<PointsFileContent> read() {
    readCount();
    for (std::size_t i = 1; ok() && i <= pointsToRead_; ++i) readCorner(i);
    readSide();
    readSetting("the tool diameter", content_.toolDiameter);
    readSetting("the tool radius", content_.toolRadius);
    readSetting("the spindle speed", content_.spindleSpeed);
    readSetting("the feed rate", content_.feedRate);
    readUnit();
    readSettingsLinesAfterUnit();
    if (failure_) return Failure{*failure_};
    return content_;
  }

 private:
  bool ok() const { return !failure_.has_value(); }

  std::optional<Field> field(const std::string& name) {
    if (!ok()) return std::nullopt;
    std::optional<Field> next = fields_.next();
    if (!next) failure_ = empty_ ? "the file is empty" : "the file ends before " + name;
    return next;
  }

  void readCount() {
    const std::string name = "the point count";
    std::optional<Field> count = field(name);
    if (!count) return;
    std::optional<std::int64_t> value = wholeNumber(count->text);
    if (!value) {
      failure_ = at(*count) + "expected a whole number for " + name + ", " + found(*count);
    } else if (*value < std::numeric_limits<std::int16_t>::min() ||
               *value > std::numeric_limits<std::int16_t>::max()) {
      failure_ = at(*count) + name + " " + shownText(count->text) +
                 " is beyond the range of a count (-32768 to 32767)";
    } else if (*value > kMaxPoints) {
      failure_ = at(*count) + name + " " + shownText(count->text) + " is more than the " +
                 std::to_string(kMaxPoints) + " points a job holds";
    } else {
      content_.pointCount = static_cast<std::int16_t>(*value);
      pointsToRead_ = static_cast<std::size_t>(std::max<std::int64_t>(*value, 0));
      content_.corners.reserve(pointsToRead_);
    }
  }

  void readCorner(std::size_t point) {
    PointsFileContent::Corner corner;
    if (!readCoordinateField(pointField('X', point), corner.x)) return;
    if (!readCoordinateField(pointField('Y', point), corner.y)) return;
    content_.corners.push_back(corner);
  }

  bool readCoordinateField(const std::string& name, double& value) {
    std::optional<Field> coordinate = field(name);
    if (!coordinate) return false;
    DecimalFault fault = readCoordinate(coordinate->text, value);
    if (fault == DecimalFault::NotANumber) {
      failure_ = at(*coordinate) + "expected a number for " + name + ", " + found(*coordinate);
    } else if (fault == DecimalFault::TooLarge) {
      failure_ = at(*coordinate) + name + " is " + shownText(coordinate->text) +
                 ", beyond the largest coordinate " + generalText(kLargestCoordinate);
    }
    return ok();
  }

  void readSide() {
    const std::string name = "the offset side";
    std::optional<Field> side = field(name);
    if (!side) return;
    // Only the two sides are meaningful: 0 would cut on the path itself and 2 twice
    // the tool radius away from it.
    std::optional<std::int64_t> value = wholeNumber(side->text);
    if (value && (*value == kOffsetLeft || *value == kOffsetRight)) {
      content_.offsetSide = static_cast<std::int16_t>(*value);
    } else {
      failure_ = at(*side) + "expected -1 (offset left) or 1 (offset right) for " + name + ", " +
                 found(*side);
    }
  }

  void readSetting(const std::string& name, float& value) {
    std::optional<Field> setting = field(name);
    if (!setting) return;
    DecimalFault fault = readDecimal(setting->text, value);
    if (fault == DecimalFault::NotANumber) {
      failure_ = at(*setting) + "expected a number for " + name + ", " + found(*setting);
    } else if (fault == DecimalFault::TooLarge) {
      failure_ = at(*setting) + name + " " + shownText(setting->text) +
                 " is beyond the range of a tool setting (about 3.4E+38)";
    }
  }

  void readUnit() {
    const std::string name = "the unit";
    std::optional<Field> unit = field(name);
    if (!unit) return;
    auto lower = [](std::string_view text) {
      std::string folded(text);
      for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
      return folded;
    };
    // Only a field as short as "false" can be one of the words; a longer one is
    // not folded at all, so a huge last field costs no copy.
    const std::string word = unit->text.size() <= 5 ? lower(unit->text) : std::string();
    if (word == "true") {
      content_.metric = kTrue;
    } else if (word == "false") {
      content_.metric = kFalse;
    } else if (isDecimalNumber(unit->text)) {
      content_.metric = isDecimalZero(unit->text) ? kFalse : kTrue;
    } else {
      failure_ = at(*unit) + "expected True, False or a number for " + name + ", " + found(*unit);
    }
  }

  void readSettingsLinesAfterUnit() {
    if (!ok()) return;
    const auto [rest, firstLine] = fields_.linesAfterField();
    const LinesAfterUnit lines = splitAtContourLines(rest, firstLine);
    Result<MachiningSettings> settings =
        readSettingsLines(lines.settings, firstLine, &content_.linesNotRead);
    if (!settings) {
      failure_ = settings.error();
      return;
    }
    content_.machining = settings.value();
    if (lines.contoursFirstLine == 0) return;
    if (!content_.corners.empty()) {
      // A typed path with a part's contours after it is no job: which of the two
      // to cut cannot be told.
      failure_ = "line " + std::to_string(lines.contoursFirstLine) + ": contours after " +
                 std::to_string(content_.corners.size()) +
                 (content_.corners.size() == 1 ? " corner" : " corners") +
                 "; a job holds either typed corners (a count above 0) or contours (a count of 0)";
      return;
    }
    Result<std::vector<StoredContour>> contours =
        readContourLines(lines.contours, lines.contoursFirstLine);
    if (!contours) {
      failure_ = contours.error();
      return;
    }
    content_.contours = std::move(contours).value();
  }

  FieldReader fields_;
  bool empty_;
  PointsFileContent content_;
  std::size_t pointsToRead_ = 0;
  std::optional<std::string> failure_;
};

}  // namespace

std::string pointsFileText(const JobState& job) {
  // The job holds at most 200 points; the count written is the number of point
  // lines that follow, so the file always reads back whole. A job of contours
  // has no corners of its own.
  const auto count = static_cast<std::int16_t>(
      job.hasContours() ? 0 : std::clamp<int>(job.pointCount, 0, kMaxPoints));
  std::string text;
  appendPrintLine(text, {count});
  for (int i = 1; i <= count; ++i) {
    appendPrintLine(text, {job.points.cornerX[i], ",", job.points.cornerY[i]});
  }
  text += pointsFileSettingsText(job);
  return text;
}

std::string pointsFileSettingsText(const JobState& job) {
  std::string text;
  appendPrintLine(text, {job.offsetSide});
  appendPrintLine(text, {job.toolDiameter});
  appendPrintLine(text, {job.toolRadius});
  appendPrintLine(text, {job.spindleSpeed});
  appendPrintLine(text, {job.feedRate});
  appendPrintLine(text, {PrintItem::truth(job.isMetric())});
  text += settingsLinesText(job.machining);
  text += contourLinesText(job.contours, job.contourCuts);
  return text;
}

Result<PointsFileContent> readPointsFile(std::string_view bytes) {
  return ContentReader(bytes).read();
}

std::string linesNotReadNotice(const PointsFileContent& content) {
  const std::vector<std::size_t>& lines = content.linesNotRead;
  if (lines.empty()) return {};
  if (lines.size() == 1) {
    return "Line " + std::to_string(lines[0]) +
           " of the points file is not a setting and was not read";
  }
  // A few line numbers are named; a file of many such lines names the first ones
  // and counts the rest, so the status line stays one line.
  constexpr std::size_t kLinesNamed = 3;
  const std::size_t named = lines.size() <= kLinesNamed + 1 ? lines.size() : kLinesNamed;
  std::string text = "Lines ";
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) text += i + 1 == named && named == lines.size() ? " and " : ", ";
    text += std::to_string(lines[i]);
  }
  if (named < lines.size()) text += " and " + std::to_string(lines.size() - named) + " more";
  return text + " of the points file are not settings and were not read";
}

void applyPointsFile(const PointsFileContent& content, JobState& job) {
  const auto count = static_cast<int>(std::min<std::size_t>(content.corners.size(), kMaxPoints));
  for (int i = 1; i <= count; ++i) {
    job.points.cornerX.set(i, content.corners[static_cast<std::size_t>(i - 1)].x);
    job.points.cornerY.set(i, content.corners[static_cast<std::size_t>(i - 1)].y);
  }
  job.pointCount = static_cast<std::int16_t>(count);
  job.offsetSide = content.offsetSide;
  job.toolDiameter = content.toolDiameter;
  job.toolRadius = content.toolRadius;
  job.spindleSpeed = content.spindleSpeed;
  job.feedRate = content.feedRate;
  job.metric = content.metric;
  job.machining = content.machining;
  job.contours.clear();
  job.contourCuts.clear();
  job.contours.reserve(content.contours.size());
  job.contourCuts.reserve(content.contours.size());
  for (const StoredContour& stored : content.contours) {
    job.contours.push_back(stored.contour);
    job.contourCuts.push_back(stored.cut);
  }
}

std::string entryTextFor(const PointsFileContent& content) {
  std::string text;
  for (const PointsFileContent::Corner& corner : content.corners) {
    text += generalText(corner.x);
    text += ',';
    text += generalText(corner.y);
    text += "\r\n";
  }
  return text;
}

}  // namespace vantrel
