// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/job_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "geometry/cutter_offset.h"
#include "geometry/job_tool_path.h"
#include "job/number_text.h"
#include "job/settings_table.h"
#include "output/cnc_program.h"
#include "support/crlf_lines.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

using testing::computedJob;
using testing::kOpenCornerEntry;
using testing::lineOfPointsEntry;
using testing::rectangleJob;

// --- a strict reader of the JSON grammar, enough to read the job back ---------

struct JsonMember;

/// One JSON value; a number keeps its text, so that the test converts it itself.
struct JsonValue {
  enum class Kind { Object, Array, String, Number, Literal };
  Kind kind = Kind::Literal;
  std::string text;                 ///< a string's characters, a number's or a literal's text
  std::vector<JsonMember> members;  ///< an object's, in order
  std::vector<JsonValue> items;     ///< an array's

  /// The member named `name`, or null when the object has none.
  const JsonValue* member(std::string_view name) const;
};

/// One member of an object: its name and its value. (A std::pair would need the
/// value's type complete where the object's type is declared.)
struct JsonMember {
  std::string first;
  JsonValue second;
};

const JsonValue* JsonValue::member(std::string_view name) const {
  for (const auto& [key, value] : members) {
    if (key == name) return &value;
  }
  return nullptr;
}

/// Reads one JSON text as RFC 8259 has it: nothing but white space around one
/// value, numbers of the JSON form only (no "+", no leading zeros, no "inf").
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : rest_(text) {}

  /// The value, or nothing when the text is not exactly one JSON value.
  std::optional<JsonValue> document() {
    std::optional<JsonValue> value = this->value();
    skipBlanks();
    if (!value || !rest_.empty()) return std::nullopt;
    return value;
  }

 private:
  void skipBlanks() {
    while (!rest_.empty() &&
           (rest_[0] == ' ' || rest_[0] == '\t' || rest_[0] == '\n' || rest_[0] == '\r')) {
      rest_.remove_prefix(1);
    }
  }
  bool take(char c) {
    skipBlanks();
    if (rest_.empty() || rest_[0] != c) return false;
    rest_.remove_prefix(1);
    return true;
  }
  static bool digit(char c) { return c >= '0' && c <= '9'; }
  std::size_t digitsAt(std::size_t at) const {
    std::size_t end = at;
    while (end < rest_.size() && digit(rest_[end])) ++end;
    return end - at;
  }

  std::optional<JsonValue> value() {
    skipBlanks();
    if (rest_.empty()) return std::nullopt;
    const char c = rest_[0];
    if (c == '{') return object();
    if (c == '[') return array();
    if (c == '"') {
      std::optional<std::string> text = string();
      if (!text) return std::nullopt;
      return JsonValue{JsonValue::Kind::String, *text, {}, {}};
    }
    if (c == '-' || digit(c)) return number();
    for (std::string_view literal : {"true", "false", "null"}) {
      if (rest_.starts_with(literal)) {
        rest_.remove_prefix(literal.size());
        return JsonValue{JsonValue::Kind::Literal, std::string(literal), {}, {}};
      }
    }
    return std::nullopt;
  }

  std::optional<JsonValue> object() {
    JsonValue result{JsonValue::Kind::Object, {}, {}, {}};
    take('{');
    if (take('}')) return result;
    do {
      skipBlanks();
      std::optional<std::string> key = string();
      if (!key || !take(':')) return std::nullopt;
      std::optional<JsonValue> member = value();
      if (!member) return std::nullopt;
      result.members.push_back({std::move(*key), std::move(*member)});
    } while (take(','));
    if (!take('}')) return std::nullopt;
    return result;
  }

  std::optional<JsonValue> array() {
    JsonValue result{JsonValue::Kind::Array, {}, {}, {}};
    take('[');
    if (take(']')) return result;
    do {
      std::optional<JsonValue> item = value();
      if (!item) return std::nullopt;
      result.items.push_back(std::move(*item));
    } while (take(','));
    if (!take(']')) return std::nullopt;
    return result;
  }

  // The writer's strings are plain names; an escape or a control character is
  // no part of them and is refused rather than decoded.
  std::optional<std::string> string() {
    if (rest_.empty() || rest_[0] != '"') return std::nullopt;
    const std::size_t end = rest_.find('"', 1);
    if (end == std::string_view::npos) return std::nullopt;
    std::string text(rest_.substr(1, end - 1));
    for (char c : text) {
      if (c == '\\' || static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    }
    rest_.remove_prefix(end + 1);
    return text;
  }

  // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
  std::optional<JsonValue> number() {
    std::size_t at = 0;
    if (rest_[at] == '-') ++at;
    const std::size_t whole = digitsAt(at);
    if (whole == 0 || (whole > 1 && rest_[at] == '0')) return std::nullopt;
    at += whole;
    if (at < rest_.size() && rest_[at] == '.') {
      const std::size_t fraction = digitsAt(at + 1);
      if (fraction == 0) return std::nullopt;
      at += 1 + fraction;
    }
    if (at < rest_.size() && (rest_[at] == 'e' || rest_[at] == 'E')) {
      ++at;
      if (at < rest_.size() && (rest_[at] == '+' || rest_[at] == '-')) ++at;
      const std::size_t exponent = digitsAt(at);
      if (exponent == 0) return std::nullopt;
      at += exponent;
    }
    JsonValue result{JsonValue::Kind::Number, std::string(rest_.substr(0, at)), {}, {}};
    rest_.remove_prefix(at);
    return result;
  }

  std::string_view rest_;
};

// --- reading the job back -----------------------------------------------------

/// The value of a JSON number read in the kind `T`, or nothing when the text is
/// not wholly a number of that kind's range.
template <class T>
std::optional<T> numberOf(const JsonValue* value) {
  if (value == nullptr || value->kind != JsonValue::Kind::Number) return std::nullopt;
  T number{};
  const char* first = value->text.data();
  const char* last = first + value->text.size();
  const auto [end, error] = std::from_chars(first, last, number);
  if (error != std::errc() || end != last) return std::nullopt;
  return number;
}

/// Bit for bit, so that -0 is told from 0.
bool sameBits(std::optional<double> read, double value) {
  return read.has_value() &&
         std::bit_cast<std::uint64_t>(*read) == std::bit_cast<std::uint64_t>(value);
}

bool sameBits(std::optional<float> read, float value) {
  return read.has_value() &&
         std::bit_cast<std::uint32_t>(*read) == std::bit_cast<std::uint32_t>(value);
}

/// Whether `value` is the pair [x, y] of JSON numbers that read back to x and y
/// bit for bit.
bool holdsPair(const JsonValue* value, double x, double y) {
  return value != nullptr && value->kind == JsonValue::Kind::Array && value->items.size() == 2 &&
         sameBits(numberOf<double>(&value->items[0]), x) &&
         sameBits(numberOf<double>(&value->items[1]), y);
}

/// Reads `json` back and checks that it holds exactly the job: the members in
/// their order and kind, the settings as the job's floats, every point's three
/// pairs as the job's doubles, bit for bit, and the moves of a job with sharp
/// corners and no lead: from tool centre 1 a line to each further tool centre.
void expectHoldsJob(const std::string& json, const JobState& job) {
  ASSERT_TRUE(json.ends_with("}\n")) << json;
  const std::optional<JsonValue> read = JsonReader(json).document();
  ASSERT_TRUE(read.has_value()) << "not one JSON value: " << json;
  ASSERT_EQ(read->kind, JsonValue::Kind::Object);

  std::vector<std::string> names;
  for (const auto& [name, value] : read->members) names.push_back(name);
  std::vector<std::string> expected{"units",        "offsetSide", "toolDiameter", "toolRadius",
                                    "spindleSpeed", "feedRate",   "cutDepth",     "clearance",
                                    "passDepth",    "plungeFeed", "corners",      "lead",
                                    "points"};
  // A job of no points has moves but no start.
  if (job.pointCount > 0) expected.push_back("start");
  expected.push_back("moves");
  EXPECT_EQ(names, expected);

  const JsonValue* units = read->member("units");
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(units->kind, JsonValue::Kind::String);
  EXPECT_EQ(units->text, job.isMetric() ? "mm" : "in");

  const JsonValue* side = read->member("offsetSide");
  ASSERT_NE(side, nullptr);
  const std::optional<int> sideValue = numberOf<int>(side);  // a whole number, no point
  ASSERT_TRUE(sideValue.has_value()) << side->text;
  EXPECT_EQ(*sideValue, job.offsetSide);

  const std::pair<const char*, float> settings[] = {
      {"toolDiameter", job.toolDiameter},     {"toolRadius", job.toolRadius},
      {"spindleSpeed", job.spindleSpeed},     {"feedRate", job.feedRate},
      {"cutDepth", job.machining.cutDepth},   {"clearance", job.machining.clearance},
      {"passDepth", job.machining.passDepth}, {"plungeFeed", job.machining.plungeFeed}};
  for (const auto& [name, value] : settings) {
    const JsonValue* setting = read->member(name);
    ASSERT_NE(setting, nullptr) << name;
    EXPECT_TRUE(sameBits(numberOf<float>(setting), value))
        << name << " is " << setting->text << " for the float " << value;
  }

  const JsonValue* corners = read->member("corners");
  ASSERT_NE(corners, nullptr);
  EXPECT_EQ(corners->kind, JsonValue::Kind::String);
  EXPECT_EQ(corners->text, job.machining.corners == CornerStyle::Round ? "round" : "sharp");
  const JsonValue* lead = read->member("lead");
  ASSERT_NE(lead, nullptr);
  EXPECT_TRUE(sameBits(numberOf<float>(lead), job.machining.lead))
      << "lead is " << lead->text << " for the float " << job.machining.lead;

  const JsonValue* points = read->member("points");
  ASSERT_NE(points, nullptr);
  ASSERT_EQ(points->kind, JsonValue::Kind::Array);
  ASSERT_EQ(points->items.size(), static_cast<std::size_t>(job.pointCount));
  const PointTable& p = job.points;
  for (int i = 1; i <= job.pointCount; ++i) {
    SCOPED_TRACE(::testing::Message() << "point " << i);
    const JsonValue& point = points->items[static_cast<std::size_t>(i - 1)];
    ASSERT_EQ(point.kind, JsonValue::Kind::Object);
    ASSERT_EQ(point.members.size(), 3u);
    const std::pair<const char*, std::pair<double, double>> pairs[] = {
        {"corner", {p.cornerX[i], p.cornerY[i]}},
        {"offset", {p.offsetX[i], p.offsetY[i]}},
        {"cutter", {p.cutterX[i], p.cutterY[i]}}};
    for (std::size_t k = 0; k < 3; ++k) {
      const auto& [name, xy] = pairs[k];
      EXPECT_EQ(point.members[k].first, name);
      const JsonValue& pair = point.members[k].second;
      ASSERT_EQ(pair.kind, JsonValue::Kind::Array) << name;
      ASSERT_EQ(pair.items.size(), 2u) << name;
      EXPECT_TRUE(sameBits(numberOf<double>(&pair.items[0]), xy.first))
          << name << " x is " << pair.items[0].text;
      EXPECT_TRUE(sameBits(numberOf<double>(&pair.items[1]), xy.second))
          << name << " y is " << pair.items[1].text;
    }
  }

  // The moves of other corner styles and leads are read against the program.
  if (job.machining.corners != CornerStyle::Sharp || job.machining.lead != 0) return;
  if (job.pointCount > 0) {
    EXPECT_TRUE(holdsPair(read->member("start"), p.cutterX[1], p.cutterY[1]));
  }
  const JsonValue* moves = read->member("moves");
  ASSERT_NE(moves, nullptr);
  ASSERT_EQ(moves->kind, JsonValue::Kind::Array);
  ASSERT_EQ(moves->items.size(), static_cast<std::size_t>(std::max(job.pointCount - 1, 0)));
  for (int i = 2; i <= job.pointCount; ++i) {
    SCOPED_TRACE(::testing::Message() << "move to point " << i);
    const JsonValue& move = moves->items[static_cast<std::size_t>(i - 2)];
    ASSERT_EQ(move.members.size(), 2u);
    EXPECT_EQ(move.members[0].first, "kind");
    EXPECT_EQ(move.members[0].second.text, "line");
    EXPECT_EQ(move.members[1].first, "to");
    EXPECT_TRUE(holdsPair(&move.members[1].second, p.cutterX[i], p.cutterY[i]));
  }
}

/// A job of one point whose six columns hold the given values, with the
/// start-up settings.
JobState onePoint(double cornerX, double cornerY, double offsetX, double offsetY, double cutterX,
                  double cutterY) {
  JobState job;
  applyStartUpDefaults(job);
  job.pointCount = 1;
  job.points.cornerX.set(1, cornerX);
  job.points.cornerY.set(1, cornerY);
  job.points.offsetX.set(1, offsetX);
  job.points.offsetY.set(1, offsetY);
  job.points.cutterX.set(1, cutterX);
  job.points.cutterY.set(1, cutterY);
  return job;
}

// --- the tests ---------------------------------------------------------------

TEST(JobJson, WritesTheFieldsInOrderOnOneLine) {
  EXPECT_EQ(jobJson(onePoint(2, -1, 0.25, 0.5, 2.25, -0.5)),
            "{\"units\": \"in\", \"offsetSide\": -1, \"toolDiameter\": 0.5, \"toolRadius\": 0.25, "
            "\"spindleSpeed\": 1200, \"feedRate\": 15, \"cutDepth\": 0.2, \"clearance\": 0.2, "
            "\"passDepth\": 0, \"plungeFeed\": 0, \"corners\": \"sharp\", \"lead\": 0, "
            "\"points\": [{\"corner\": [2, -1], "
            "\"offset\": [0.25, 0.5], \"cutter\": [2.25, -0.5]}], \"start\": [2.25, -0.5], "
            "\"moves\": []}\n");
  EXPECT_EQ(jobJson(computedJob("")),
            "{\"units\": \"in\", \"offsetSide\": -1, \"toolDiameter\": 0.5, \"toolRadius\": 0.25, "
            "\"spindleSpeed\": 1200, \"feedRate\": 15, \"cutDepth\": 0.2, \"clearance\": 0.2, "
            "\"passDepth\": 0, \"plungeFeed\": 0, \"corners\": \"sharp\", \"lead\": 0, "
            "\"points\": [], \"moves\": []}\n");
}

TEST(JobJson, ReadsBackToTheSameJobBitForBit) {
  JobState metricRight = rectangleJob(kOffsetRight);
  metricRight.metric = kTrue;
  metricRight.toolDiameter = 0.1F;
  metricRight.toolRadius = 3.4028235E+38F;  // a points file may hold any radius
  metricRight.spindleSpeed = 1.17549435E-38F;
  metricRight.feedRate = -0.0F;
  metricRight.machining.cutDepth = 6.35F;  // no short binary form: written with 9 digits or fewer
  metricRight.machining.clearance = 0.1F;
  metricRight.machining.passDepth = 1.5E-05F;
  metricRight.machining.plungeFeed = 3.4028235E+38F;

  JobState roundWithLead = rectangleJob(kOffsetRight);
  roundWithLead.machining.corners = CornerStyle::Round;
  roundWithLead.machining.lead = 0.3F;  // no short binary form either

  JobState afterLongerJob = rectangleJob();
  testing::computeFrom(kOpenCornerEntry, afterLongerJob);

  struct Case {
    const char* name;
    JobState job;
    int points;  // how many the dump must list
  };
  const Case cases[] = {
      {"the rectangle, offset left", rectangleJob(), 5},
      {"the rectangle in millimetres, offset right, extreme settings", metricRight, 5},
      {"the rectangle with round corners and a lead", roundWithLead, 5},
      {"no points", computedJob(""), 0},
      {"fewer points than an earlier job left in the slots", afterLongerJob, 3},
      {"a full table of 200 points", computedJob(lineOfPointsEntry(200)), 200},
      {"values of every magnitude",
       onePoint(1e300, -1e-300, std::numeric_limits<double>::denorm_min(),
                std::numeric_limits<double>::max(), 0.1 + 0.2, -0.0),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.job.pointCount, c.points);
    expectHoldsJob(jobJson(c.job), c.job);
  }
}

TEST(JobJson, NumbersTakeTheirShortestFormThatReadsBack) {
  struct DoubleCase {
    const char* name;
    double value;
    const char* text;
  };
  const DoubleCase doubles[] = {
      {"a whole number has no point", 2.0, "2"},
      {"negative zero keeps its sign", -0.0, "-0"},
      {"a tenth", 0.1, "0.1"},
      {"a sum that needs 17 digits", 0.1 + 0.2, "0.30000000000000004"},
      {"a large power of ten", 1e300, "1e+300"},
      {"a small one", -1e-300, "-1e-300"},
      {"the smallest double", std::numeric_limits<double>::denorm_min(), "5e-324"},
      {"the largest double", std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {"a tiny tool-centre step", -0.00001, "-1e-05"},
  };
  for (const DoubleCase& c : doubles) {
    SCOPED_TRACE(c.name);
    const std::string json = jobJson(onePoint(c.value, 0, 0, 0, 0, 0));
    EXPECT_NE(json.find("\"corner\": [" + std::string(c.text) + ", 0]"), std::string::npos) << json;
  }

  struct FloatCase {
    const char* name;
    float value;
    const char* text;
  };
  const FloatCase floats[] = {
      {"a tenth as a float, not widened", 0.1F, "0.1"},
      {"the float nearest 12.34", 12.34F, "12.34"},
      {"the largest float", FLT_MAX, "3.4028235e+38"},
      {"a float that needs 9 digits", 0.100000024F, "0.100000024"},
      {"the smallest normal float", FLT_MIN, "1.1754944e-38"},
      {"negative zero", -0.0F, "-0"},
  };
  // Each float setting is written in its own kind, the Z settings and the lead as
  // the tool's.
  using Field = float& (*)(JobState&);
  const std::pair<const char*, Field> fields[] = {
      {"toolDiameter", [](JobState& j) -> float& { return j.toolDiameter; }},
      {"cutDepth", [](JobState& j) -> float& { return j.machining.cutDepth; }},
      {"clearance", [](JobState& j) -> float& { return j.machining.clearance; }},
      {"passDepth", [](JobState& j) -> float& { return j.machining.passDepth; }},
      {"plungeFeed", [](JobState& j) -> float& { return j.machining.plungeFeed; }},
      {"lead", [](JobState& j) -> float& { return j.machining.lead; }}};
  for (const auto& [name, field] : fields) {
    for (const FloatCase& c : floats) {
      SCOPED_TRACE(std::string(name) + ": " + c.name);
      JobState job = computedJob("");
      field(job) = c.value;
      EXPECT_NE(jobJson(job).find("\"" + std::string(name) + "\": " + c.text + ","),
                std::string::npos)
          << jobJson(job);
    }
  }
}

/// The value of the word of `letter` on a program line ("X1.2500"), or NaN.
double wordValue(const std::string& line, char letter) {
  const std::size_t at = line.find(std::string(" ") + letter);
  if (at == std::string::npos) return NAN;
  const std::size_t end = std::min(line.find(' ', at + 1), line.size());
  double value = NAN;
  std::from_chars(line.data() + at + 2, line.data() + end, value);
  return value;
}

/// The four-decimal word of `letter` on a program line, "" when there is none.
std::string wordText(const std::string& line, char letter) {
  const std::size_t at = line.find(std::string(" ") + letter);
  if (at == std::string::npos) return "";
  return line.substr(at + 2, line.find(' ', at + 1) - at - 2);
}

TEST(JobJson, TheMovesAreTheMovesTheProgramCutsInAPass) {
  // The JSON's start and moves, read back, against the program's first pass: the
  // plunge at the start, then one line per move. A straight move is a G01 to the
  // four-decimal words of its end; an arc a G02 (clockwise) or G03 whose end and
  // centre (from where the move before it stopped, plus I J) lie within the
  // grid steps the program may choose to keep the radii equal.
  auto job = [](std::string_view entry, std::int16_t side, CornerStyle corners, float lead = 0,
                float radius = 0.25F) {
    JobState j;
    applyStartUpDefaults(j);
    j.offsetSide = side;
    j.machining.corners = corners;
    j.machining.lead = lead;
    j.toolDiameter = 2 * radius;
    j.toolRadius = radius;
    testing::computeFrom(entry, j);
    return j;
  };
  struct Case {
    const char* name;
    JobState job;
    bool arcs;
  };
  const Case cases[] = {
      {"the rectangle, sharp, left", job(testing::kRectangleEntry, kOffsetLeft, CornerStyle::Sharp),
       false},
      {"the rectangle, sharp, right",
       job(testing::kRectangleEntry, kOffsetRight, CornerStyle::Sharp), false},
      {"an open corner with a repeated corner, sharp",
       job("0,0\r\n2,0\r\n2,0\r\n2,1\r\n", kOffsetLeft, CornerStyle::Sharp), false},
      {"a zigzag without an offset side",
       job("0,0\r\n1,1\r\n2,0\r\n3,1\r\n", 0, CornerStyle::Sharp), false},
      {"the narrow slot, sharp, with a lead",
       job(testing::kNarrowSlotEntry, kOffsetLeft, CornerStyle::Sharp, 0.3F), false},
      {"round corners on a tool too small to round them",
       job(testing::kRectangleEntry, kOffsetRight, CornerStyle::Round, 0, 0.0002F), false},
      {"the rectangle, round, right",
       job(testing::kRectangleEntry, kOffsetRight, CornerStyle::Round), true},
      {"a zigzag, round, left, with a lead",
       job("0,0\r\n1,1\r\n2,0\r\n3,1\r\n4,0\r\n", kOffsetLeft, CornerStyle::Round, 0.5F), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<JsonValue> read = JsonReader(jobJson(c.job)).document();
    ASSERT_TRUE(read.has_value());
    const JsonValue* start = read->member("start");
    const JsonValue* moves = read->member("moves");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(moves, nullptr);

    const std::vector<std::string> program = testing::splitCrLfLines(cncProgram(c.job));
    auto plunge = std::find_if(program.begin(), program.end(),
                               [](const std::string& line) { return line.starts_with("G01 "); });
    ASSERT_NE(plunge, program.end());
    auto written = [](const JsonValue& pair, std::size_t i) {
      return patternText(*numberOf<double>(&pair.items[i]), "#0.0000");
    };
    EXPECT_EQ(wordText(*plunge, 'X'), written(*start, 0)) << *plunge;
    EXPECT_EQ(wordText(*plunge, 'Y'), written(*start, 1)) << *plunge;

    double atX = wordValue(*plunge, 'X'), atY = wordValue(*plunge, 'Y');
    auto line = plunge + 1;
    bool anyArc = false;
    for (const JsonValue& move : moves->items) {
      ASSERT_NE(line, program.end());
      SCOPED_TRACE(*line);
      const JsonValue* kind = move.member("kind");
      const JsonValue* to = move.member("to");
      ASSERT_TRUE(kind != nullptr && to != nullptr);
      if (kind->text == "line") {
        EXPECT_EQ(move.members.size(), 2u);
        EXPECT_TRUE(line->starts_with("G01 "));
        EXPECT_EQ(wordText(*line, 'X'), written(*to, 0));
        EXPECT_EQ(wordText(*line, 'Y'), written(*to, 1));
      } else {
        ASSERT_EQ(kind->text, "arc");
        anyArc = true;
        const JsonValue* centre = move.member("centre");
        const JsonValue* clockwise = move.member("clockwise");
        ASSERT_TRUE(centre != nullptr && clockwise != nullptr);
        EXPECT_TRUE(line->starts_with(clockwise->text == "true" ? "G02 " : "G03 "));
        const double grid = 0.00015;
        EXPECT_NEAR(wordValue(*line, 'X'), *numberOf<double>(&to->items[0]), grid);
        EXPECT_NEAR(wordValue(*line, 'Y'), *numberOf<double>(&to->items[1]), grid);
        EXPECT_NEAR(atX + wordValue(*line, 'I'), *numberOf<double>(&centre->items[0]), grid);
        EXPECT_NEAR(atY + wordValue(*line, 'J'), *numberOf<double>(&centre->items[1]), grid);
      }
      atX = wordValue(*line, 'X');
      atY = wordValue(*line, 'Y');
      ++line;
    }
    // The pass ends with the last move: the retract follows.
    ASSERT_NE(line, program.end());
    EXPECT_TRUE(line->starts_with("G00 Z")) << *line;
    EXPECT_EQ(anyArc, c.arcs);
  }
}

// Every setting of the table is written under its name: a number as its float,
// a choice as its word.
TEST(JobJson, EverySettingOfTheTableIsWrittenUnderItsName) {
  for (const SettingRow& row : settingRows()) {
    SCOPED_TRACE(std::string(row.name));
    JobState job = testing::rectangleJob();
    job.machining = testing::withOnlyChanged(row);
    const std::string value = row.isChoice() ? "\"" + settingText(row, job.machining) + "\""
                                             : settingText(row, job.machining);
    const std::string member = "\"" + std::string(row.name) + "\": " + value + ",";
    // The tool change, spin-up and coolant are written for the controllers
    // that read them, and left out of a classic job's JSON.
    const std::string json =
        jobJson(job, row.controllerOnly ? ControllerProfile::LinuxCnc : ControllerProfile::Classic);
    EXPECT_NE(json.find(member), std::string::npos) << json;
    if (row.controllerOnly) {
      EXPECT_EQ(jobJson(job).find("\"" + std::string(row.name) + "\""), std::string::npos);
    }
    // A setting of cutting out of a sheet stands only where the job uses it, so a
    // job that uses none dumps as before, for every controller.
    if (row.sheetCutting) {
      for (const ControllerProfile profile :
           {ControllerProfile::Classic, ControllerProfile::Grbl, ControllerProfile::LinuxCnc}) {
        EXPECT_EQ(
            jobJson(testing::rectangleJob(), profile).find("\"" + std::string(row.name) + "\""),
            std::string::npos);
      }
    }
  }
}

// The JSON names the controller a grbl or LinuxCNC program is written for, after
// the settings; a classic job's JSON is as it always was.
TEST(JobJson, NamesTheControllerOfAGrblOrLinuxCncProgram) {
  const JobState job = testing::rectangleJob();
  EXPECT_EQ(jobJson(job).find("controller"), std::string::npos);
  for (const auto& [profile, word] : {std::pair{ControllerProfile::Grbl, "grbl"},
                                      std::pair{ControllerProfile::LinuxCnc, "linuxcnc"}}) {
    SCOPED_TRACE(word);
    const std::string json = jobJson(job, profile);
    EXPECT_NE(json.find("\"spinUpSeconds\": 2, \"coolant\": \"off\", \"controller\": \"" +
                        std::string(word) + "\", \"points\": ["),
              std::string::npos)
        << json;
  }
}

TEST(JobJson, APartWritesItsContoursInPlaceOfTheMoves) {
  // An open arc cut on the line (its tool path is the arc itself) and a line
  // turned off: each contour with its segments as drawn and its tool path.
  JobState job =
      testing::contourJob({testing::ContourDrawing(10, 0).arcTo(0, 10, 0, 0, false).contour(),
                           testing::ContourDrawing(20, 0).lineTo(30, 0).contour()});
  job.contourCuts = {std::nullopt, ContourCut::Off};
  EXPECT_EQ(jobJson(job),
            "{\"units\": \"mm\", \"offsetSide\": -1, \"toolDiameter\": 6, \"toolRadius\": 3, "
            "\"spindleSpeed\": 1200, \"feedRate\": 15, \"cutDepth\": 0.2, \"clearance\": 0.2, "
            "\"passDepth\": 0, \"plungeFeed\": 0, \"corners\": \"sharp\", \"lead\": 0, "
            "\"points\": [], \"contours\": ["
            "{\"number\": 1, \"closed\": false, \"cut\": \"on\", \"segments\": ["
            "{\"kind\": \"arc\", \"from\": [10, 0], \"to\": [0, 10], \"centre\": [0, 0], "
            "\"clockwise\": false}], "
            "\"toolPath\": [{\"start\": [10, 0], \"moves\": [{\"kind\": \"arc\", \"to\": [0, 10], "
            "\"centre\": [0, 0], \"clockwise\": false}]}]}, "
            "{\"number\": 2, \"closed\": false, \"cut\": \"off\", \"segments\": ["
            "{\"kind\": \"line\", \"from\": [20, 0], \"to\": [30, 0]}], \"toolPath\": []}]}\n");
}

/// Whether `value` is the JSON literal of `flag`.
bool holdsFlag(const JsonValue* value, bool flag) {
  return value != nullptr && value->kind == JsonValue::Kind::Literal &&
         value->text == (flag ? "true" : "false");
}

/// The names of an object's members, in order.
std::vector<std::string> memberNames(const JsonValue& object) {
  std::vector<std::string> names;
  for (const auto& [name, value] : object.members) names.push_back(name);
  return names;
}

TEST(JobJson, AnImportReportClosesTheObjectAsAnArrayOfItsLines) {
  const JobState job = testing::contourJob({testing::circle(0, 0, 5)});
  const std::vector<std::string> report{"1 closed contour.",
                                        "The drawing names no unit: read as millimetres."};
  const std::string withReport = jobJson(job, ControllerProfile::Classic, report);
  const std::string without = jobJson(job);
  // The job's own members as without a report, then the lines in their order.
  EXPECT_EQ(withReport, without.substr(0, without.size() - 2) +
                            ", \"import\": [\"1 closed contour.\", \"The drawing names no unit: "
                            "read as millimetres.\"]}\n");
  const std::optional<JsonValue> read = JsonReader(withReport).document();
  ASSERT_TRUE(read.has_value()) << withReport;
  EXPECT_EQ(memberNames(*read).back(), "import");
  const JsonValue* lines = read->member("import");
  ASSERT_EQ(lines->items.size(), 2U);
  EXPECT_EQ(lines->items[1].kind, JsonValue::Kind::String);
  EXPECT_EQ(lines->items[1].text, report[1]);

  // A layer's name may hold anything a drawing spells.
  struct Case {
    const char* name;
    std::string line;
    const char* written;
  };
  const Case cases[] = {
      {"quotes around a layer's name", "Layer \"NOTES\": 1 text not read.",
       "\"Layer \\\"NOTES\\\": 1 text not read.\""},
      {"a backslash", "Layer \"caf\\xE9\"", "\"Layer \\\"caf\\\\xE9\\\"\""},
      {"control characters, NUL among them", std::string("a\tb\x01\x1f\0", 6),
       "\"a\\u0009b\\u0001\\u001f\\u0000\""},
      {"UTF-8 as it is", "Layer \"Bohrungen \xC3\xBC\"", "\"Layer \\\"Bohrungen \xC3\xBC\\\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string json = jobJson(job, ControllerProfile::Classic, {c.line});
    EXPECT_EQ(json.substr(without.size() - 2), ", \"import\": [" + std::string(c.written) + "]}\n");
  }
}

TEST(JobJson, APartsContoursReadBackToItsPlanAndCutsBitForBit) {
  // The plate with four holes and a slot, cut with a lead, one hole turned off:
  // every contour in cutting order, each segment's ends from the drawing and
  // each cut from its lead-in through its moves to its lead-out.
  JobState job = testing::contourJob(testing::plateWithHolesAndSlot());
  job.machining.lead = 1.5F;
  job.contourCuts = {std::nullopt, std::nullopt, ContourCut::Off};
  const JobToolPath path = jobToolPath(job);
  ASSERT_EQ(path.plan.contours.size(), 6U);
  const std::optional<JsonValue> read = JsonReader(jobJson(job)).document();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(
      memberNames(*read),
      (std::vector<std::string>{"units", "offsetSide", "toolDiameter", "toolRadius", "spindleSpeed",
                                "feedRate", "cutDepth", "clearance", "passDepth", "plungeFeed",
                                "corners", "lead", "points", "contours"}));
  const JsonValue* contours = read->member("contours");
  ASSERT_NE(contours, nullptr);
  ASSERT_EQ(contours->items.size(), path.plan.contours.size());
  const char* const cutWords[] = {"outside", "inside", "on", "left", "right", "off"};
  std::size_t cutAt = 0;
  for (std::size_t k = 0; k < contours->items.size(); ++k) {
    SCOPED_TRACE(::testing::Message() << "contour " << k + 1);
    const JsonValue& contour = contours->items[k];
    const PlannedContour& planned = path.plan.contours[k];
    EXPECT_EQ(memberNames(contour),
              (std::vector<std::string>{"number", "closed", "cut", "segments", "toolPath"}));
    EXPECT_EQ(numberOf<int>(contour.member("number")), static_cast<int>(k + 1));
    EXPECT_TRUE(holdsFlag(contour.member("closed"), planned.contour.isClosed()));
    ASSERT_NE(contour.member("cut"), nullptr);
    EXPECT_EQ(contour.member("cut")->text, cutWords[static_cast<int>(planned.cut)]);

    const JsonValue* segments = contour.member("segments");
    ASSERT_NE(segments, nullptr);
    ASSERT_EQ(segments->items.size(), planned.contour.segments.size());
    PlanePoint from = planned.contour.start;
    for (std::size_t s = 0; s < segments->items.size(); ++s) {
      SCOPED_TRACE(::testing::Message() << "segment " << s + 1);
      const JsonValue& segment = segments->items[s];
      const Segment& drawn = planned.contour.segments[s];
      const bool arc = drawn.kind == SegmentKind::Arc;
      ASSERT_NE(segment.member("kind"), nullptr);
      EXPECT_EQ(segment.member("kind")->text, arc ? "arc" : "line");
      EXPECT_TRUE(holdsPair(segment.member("from"), from.x, from.y));
      EXPECT_TRUE(holdsPair(segment.member("to"), drawn.to.x, drawn.to.y));
      EXPECT_EQ(segment.members.size(), arc ? 5U : 3U);
      if (arc) {
        EXPECT_TRUE(holdsPair(segment.member("centre"), drawn.centre.x, drawn.centre.y));
        EXPECT_TRUE(holdsFlag(segment.member("clockwise"), drawn.clockwise));
      }
      from = drawn.to;
    }

    const JsonValue* toolPath = contour.member("toolPath");
    ASSERT_NE(toolPath, nullptr);
    ASSERT_EQ(toolPath->kind, JsonValue::Kind::Array);
    for (const JsonValue& written : toolPath->items) {
      ASSERT_LT(cutAt, path.cuts.size());
      const CutPath& cut = path.cuts[cutAt++];
      EXPECT_EQ(cut.contour, static_cast<int>(k + 1));
      ASSERT_TRUE(cut.path.leadIn && cut.path.leadOut);
      EXPECT_TRUE(holdsPair(written.member("start"), cut.path.leadIn->x, cut.path.leadIn->y));
      const JsonValue* moves = written.member("moves");
      ASSERT_NE(moves, nullptr);
      ASSERT_EQ(moves->items.size(), cut.path.moves.size() + 2);
      EXPECT_TRUE(holdsPair(moves->items.front().member("to"), cut.path.start.x, cut.path.start.y));
      for (std::size_t m = 0; m < cut.path.moves.size(); ++m) {
        const ToolMove& move = cut.path.moves[m];
        const JsonValue& item = moves->items[m + 1];
        EXPECT_TRUE(holdsPair(item.member("to"), move.to.x, move.to.y));
        ASSERT_NE(item.member("kind"), nullptr);
        EXPECT_EQ(item.member("kind")->text, move.kind == MoveKind::Arc ? "arc" : "line");
        if (move.kind == MoveKind::Arc) {
          EXPECT_TRUE(holdsPair(item.member("centre"), move.centre.x, move.centre.y));
          EXPECT_TRUE(holdsFlag(item.member("clockwise"), move.clockwise));
        }
      }
      EXPECT_TRUE(
          holdsPair(moves->items.back().member("to"), cut.path.leadOut->x, cut.path.leadOut->y));
    }
    // The hole turned off is listed, last, with no cut.
    EXPECT_EQ(toolPath->items.empty(), !planned.isCut());
  }
  EXPECT_EQ(cutAt, path.cuts.size());
  EXPECT_EQ(path.plan.contours.back().cut, ContourCut::Off);
}

}  // namespace
}  // namespace vantrel
