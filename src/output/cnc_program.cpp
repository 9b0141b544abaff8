// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/cnc_program.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "geometry/job_tool_path.h"
#include "geometry/tool_path.h"
#include "job/machining_settings.h"
#include "job/number_text.h"
#include "job/plain_text.h"

namespace vantrel {

namespace {

/// The X and Y words of a move: four decimals, at least one digit before the point.
std::string xyWords(double x, double y) {
  return "X" + patternText(x, "#0.0000") + " Y" + patternText(y, "#0.0000");
}

/// One coordinate as the program writes it, and the value a controller reads.
struct WrittenNumber {
  std::string text;
  double value = 0;
};

WrittenNumber writtenNumber(double value) {
  WrittenNumber out{patternText(value, "#0.0000"), 0};
  std::from_chars(out.text.data(), out.text.data() + out.text.size(), out.value);
  return out;
}

struct WrittenPoint {
  WrittenNumber x, y;
};

WrittenPoint writtenPoint(PathPoint p) { return {writtenNumber(p.x), writtenNumber(p.y)}; }

/// One step of the four-decimal grid the coordinates are written on.
constexpr double kGridStep = 0.0001;
/// An arc whose radii from the written numbers differ by no more than this is
/// written with its nearest four-decimal words; grbl refuses 0.005 mm, and this
/// is well inside that in either unit.
constexpr double kCloseRadii = 0.00002;

/// Whether each pass ends where the next one plunges, so the tool goes down to the
/// next level where it stands instead of retracting and returning above the start:
/// the last corner repeats the first and the pass's last X Y words are its first.
/// This differs from `isClosedPath` on purpose. It is wider, as a single corner or
/// one corner repeated also ends where it started; and it is narrower, as a
/// controller goes by the written words, so a closed path whose last tool centre
/// is written apart from its first retracts.
bool endsWhereItStarted(const JobState& job, std::string_view firstXY, std::string_view lastXY) {
  return endsOnFirstCorner(job) && lastXY == firstXY;
}

/// The words of one move before its Z word (its G code and X Y words), the words
/// after the Z word, and the point the controller then stands at.
struct MoveWords {
  std::string beforeZ;
  std::string afterZ;
  WrittenPoint end;
};

/// The words of an arc from the written point `from`. A controller takes the
/// centre as `from` plus I J and checks that the end lies on the circle through
/// `from`: rounding the end and I J to four decimals can set the two radii apart
/// by almost three grid steps, which grbl refuses for a small tool in inches. So
/// the end is written on one of the grid points around it and I J on one of the
/// nine around the centre, choosing the pair whose radii agree best, the nearest
/// words first. An arc whose ends are written alike would be a full circle to
/// the controller; it is written as a straight move instead.
MoveWords arcWords(const WrittenPoint& from, const ToolMove& arc) {
  const WrittenPoint nearestEnd = writtenPoint(arc.to);
  if (nearestEnd.x.text == from.x.text && nearestEnd.y.text == from.y.text) {
    return {"G01 " + xyWords(arc.to.x, arc.to.y), "", nearestEnd};
  }
  auto around = [](double value, bool withCentre) {
    // The nearest grid value first, then its neighbours below and above.
    WrittenNumber nearest = writtenNumber(value);
    // I and J are the grid offsets chosen to the centre, so one that rounds to
    // zero is the offset 0 and written unsigned, not "-0.0000" from a centre a
    // little behind the written start.
    if (withCentre && nearest.value == 0) nearest = writtenNumber(0.0);
    std::vector<WrittenNumber> candidates{nearest};
    if (withCentre) {
      candidates.push_back(writtenNumber(nearest.value - kGridStep));
      candidates.push_back(writtenNumber(nearest.value + kGridStep));
    } else {
      candidates.push_back(
          writtenNumber(nearest.value + (value < nearest.value ? -kGridStep : kGridStep)));
    }
    return candidates;
  };
  const std::vector<WrittenNumber> endX = around(arc.to.x, false);
  const std::vector<WrittenNumber> endY = around(arc.to.y, false);
  const std::vector<WrittenNumber> offsetI = around(arc.centre.x - from.x.value, true);
  const std::vector<WrittenNumber> offsetJ = around(arc.centre.y - from.y.value, true);
  const WrittenNumber* best[4] = {};
  double bestDifference = std::numeric_limits<double>::infinity();
  for (const WrittenNumber& ex : endX) {
    for (const WrittenNumber& ey : endY) {
      if (ex.text == from.x.text && ey.text == from.y.text) continue;
      for (const WrittenNumber& i : offsetI) {
        for (const WrittenNumber& j : offsetJ) {
          const double cx = from.x.value + i.value;
          const double cy = from.y.value + j.value;
          const double difference =
              std::abs(std::hypot(i.value, j.value) - std::hypot(ex.value - cx, ey.value - cy));
          if (difference < bestDifference) {
            bestDifference = difference;
            best[0] = &ex;
            best[1] = &ey;
            best[2] = &i;
            best[3] = &j;
          }
          if (bestDifference <= kCloseRadii) break;
        }
        if (bestDifference <= kCloseRadii) break;
      }
      if (bestDifference <= kCloseRadii) break;
    }
    if (bestDifference <= kCloseRadii) break;
  }
  MoveWords words;
  words.beforeZ = (arc.clockwise ? "G02 X" : "G03 X") + best[0]->text + " Y" + best[1]->text;
  words.end = {*best[0], *best[1]};
  words.afterZ = " I" + best[2]->text + " J" + best[3]->text;
  return words;
}

/// The words of one cut, worked out once: every pass cuts the same words.
struct CutWords {
  /// The X Y words of where each pass plunges: the lead-in point or the start.
  std::string firstXY;
  /// The moves after the plunge: the lead-in, the path, the lead-out.
  std::vector<MoveWords> body;
  /// Whether each pass ends where the next one plunges (see `endsWhereItStarted`).
  bool plungesInPlace = false;
  /// The bytes of one pass's moves, less their level and feed words.
  std::size_t bytes = 0;
};

/// The words of `cut` of `job`. A pass without leads that ends on the words it
/// started on plunges to the next level where it stands: for a typed path as its
/// corners say (`endsWhereItStarted`), for a contour's tool path when the path is
/// closed.
CutWords cutWords(const JobState& job, const CutPath& cut) {
  const ToolPath& path = cut.path;
  CutWords words;
  const PathPoint first = path.leadIn.value_or(path.start);
  const WrittenPoint firstWritten = writtenPoint(first);
  words.firstXY = "X" + firstWritten.x.text + " Y" + firstWritten.y.text;
  words.body.reserve(path.moves.size() + 2);
  WrittenPoint at = firstWritten;
  auto addLineTo = [&](PathPoint p) {
    const WrittenPoint end = writtenPoint(p);
    words.body.push_back({"G01 X" + end.x.text + " Y" + end.y.text, "", end});
    at = end;
  };
  if (path.leadIn) addLineTo(path.start);
  for (const ToolMove& move : path.moves) {
    if (move.kind == MoveKind::Arc) {
      words.body.push_back(arcWords(at, move));
      at = words.body.back().end;
    } else {
      addLineTo(move.to);
    }
  }
  if (path.leadOut) addLineTo(*path.leadOut);
  const std::string lastXY = "X" + at.x.text + " Y" + at.y.text;
  const bool endsOnFirstWords = job.hasContours() ? cut.closed && lastXY == words.firstXY
                                                  : endsWhereItStarted(job, words.firstXY, lastXY);
  words.plungesInPlace = !path.leadIn && endsOnFirstWords;
  for (const MoveWords& move : words.body) {
    words.bytes += move.beforeZ.size() + move.afterZ.size() + 2;
  }
  return words;
}

}  // namespace

std::string cncProgram(const JobState& job) {
  const JobToolPath toolPaths = jobToolPath(job);
  std::vector<CutWords> cuts;
  cuts.reserve(toolPaths.cuts.size());
  std::size_t passBytes = 0;
  std::size_t passMoves = 0;
  for (const CutPath& cut : toolPaths.cuts) {
    cuts.push_back(cutWords(job, cut));
    passBytes += cuts.back().bytes + 2 * cuts.back().firstXY.size();
    passMoves += cuts.back().body.size() + 3;
  }
  const std::vector<float> levels = cuttingLevels(job.machining);
  const std::string clearance = generalText(job.machining.clearance);
  const std::string feed = generalText(job.feedRate);
  // With a plunge feed of its own, each plunge names it and the cutting move after
  // it names the horizontal feed again; without one, no move names a feed.
  const bool ownPlungeFeed = job.machining.plungeFeed > 0;
  const std::string plungeFeedWord =
      ownPlungeFeed ? " F" + generalText(job.machining.plungeFeed) : "";
  const std::string cuttingFeedWord = ownPlungeFeed ? " F" + feed : "";

  std::string text;
  text.reserve(160 + levels.size() * (passBytes + passMoves * 24));
  appendCrLfLine(text, job.isMetric() ? "G21 G40 G80 G90" : "G20 G40 G80 G90");
  appendCrLfLine(text, "G92 X0 Y0 Z0");
  appendCrLfLine(text, "S" + generalText(job.spindleSpeed));
  text += "G00 Z";
  appendCrLfLine(text, clearance);
  appendCrLfLine(text, "M03 F" + feed);
  std::string levelWord;
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    const CutWords& cut = cuts[k];
    // The tool leaves the cut before at the clearance height.
    if (k > 0) {
      text += "G00 Z";
      appendCrLfLine(text, clearance);
    }
    for (std::size_t pass = 0; pass < levels.size(); ++pass) {
      levelWord = " Z" + generalText(-levels[pass]);
      // Where the last pass did not end on the plunge point, the tool retracts
      // and returns above it at the clearance height.
      if (pass == 0 || !cut.plungesInPlace) {
        if (pass > 0) {
          text += "G00 Z";
          appendCrLfLine(text, clearance);
        }
        text += "G00 ";
        text += cut.firstXY;
        text += " Z";
        appendCrLfLine(text, clearance);
      }
      // The plunge: straight down where the pass starts.
      text += "G01 ";
      text += cut.firstXY;
      text += levelWord;
      appendCrLfLine(text, plungeFeedWord);
      for (std::size_t i = 0; i < cut.body.size(); ++i) {
        const MoveWords& move = cut.body[i];
        text += move.beforeZ;
        text += levelWord;
        if (!move.afterZ.empty()) text += move.afterZ;
        if (i == 0) text += cuttingFeedWord;
        text += kCrLf;
      }
    }
  }
  text += "G00 Z ";
  appendCrLfLine(text, clearance);
  // The return to the origin writes the integer 0, not a coordinate.
  text += "G00 X" + patternText(0, "#0.0000") + " Y" + patternText(0, "#0.0000") + " Z ";
  appendCrLfLine(text, clearance);
  appendCrLfLine(text, "M30");
  return text;
}

std::string cncFileBytes(std::string_view programText) {
  std::string bytes;
  bytes.reserve(programText.size() + kCrLf.size());
  appendPrintLine(bytes, {PrintItem(programText)});
  return bytes;
}

Status printCncProgram(std::string_view programText, Printer& printer) {
  printer.setFontSize(kProgramPrintoutFontSize);
  std::string_view rest = programText;
  do {
    const std::size_t end = rest.find(kCrLf);
    if (end == std::string_view::npos) {
      printer.printLine(rest);
      break;
    }
    printer.printLine(rest.substr(0, end));
    rest.remove_prefix(end + kCrLf.size());
  } while (!rest.empty());
  return printer.endDocument();
}

}  // namespace vantrel
