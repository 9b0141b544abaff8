// SPDX-License-Identifier: GPL-3.0-or-later
// The Compact5 controller file.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/job_tool_path.h"
#include "geometry/tool_path.h"
#include "job/machining_settings.h"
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
  // Zero has just one accepted form, the empty field: "0" fails here for its leading zero, as
  // "01250" does where 1.25 needs "1250".
  if (!field.empty() && (!allDigits(field) || field.front() == '0')) {
    return "magnitude " + shownField(field) + " is not a whole number";
  }
  const double shown = field.empty() ? 0.0 : valueOf(field);
  // The half unit allows for rounding to a whole number, so 0.0004, which scales to 0.4, may stand
  // as an empty field. The sign is dropped here; the position check compares it in a field of its
  // own.
  if (!near(shown, std::fabs(value * 1000.0), 0.5, 1e-14)) {
    return "magnitude " + shownField(field) + " does not show " + generalText(value) + " x 1000";
  }
  return {};
}

/// The position a well-formed position line stands for, in drawing units.
PathPoint linePosition(std::string_view line) {
  // The fields are read by index without a count, so the line must hold at least six.
  const std::vector<std::string_view> f = splitAt(line, ',');
  const double y = (f[3].empty() ? 0.0 : valueOf(f[3])) / 1000.0;
  const double x = (f[5].empty() ? 0.0 : valueOf(f[5])) / 1000.0;
  // The two sign fields run opposite ways: "-1" marks a negative x but a positive y. Fields 2 to 5
  // of "-1", "1250", "-1", "500" give x = -0.5 and y = 1.25.
  return {f[4] == "-1" ? -x : x, f[2] == "-1" ? y : -y};
}

/// How far a written position may stand from the point it shows: half a
/// thousandth on each axis.
constexpr double kWrittenDistance = 0.0005 * 1.4143;

bool writtenNear(PathPoint written, PathPoint p) {
  // The second term grows with the coordinates, because doubles lie further apart far from the
  // origin: at x = 1000000 it adds 0.000001 to the allowance.
  return std::hypot(written.x - p.x, written.y - p.y) <=
         kWrittenDistance + 1e-12 * (std::abs(p.x) + std::abs(p.y));
}

/// The moves of a path with round corners or leads: the first point as origin
/// and first move, then the path's points in order, each arc walked in chords
/// that stay within half a thousandth of it.
std::string shapedPositionsFault(const ToolPath& path, const std::vector<std::string>& lines,
                                 int& moves) {
  std::vector<PathPoint> written;
  // Two header lines and the origin come first, so block 1 is lines[3]. Reading stops at the first
  // line that is not an 01 move; what follows is left to the caller, which gets the number of
  // moves read through `moves`.
  for (std::size_t index = 3; index < 3 + static_cast<std::size_t>(kCompact5Blocks); ++index) {
    if (lines[index].substr(0, 5) != "0,01,") break;
    written.push_back(linePosition(lines[index]));
  }
  moves = static_cast<int>(written.size());
  const PathPoint first = path.leadIn.value_or(path.start);
  if (written.empty() || !writtenNear(linePosition(lines[2]), first) ||
      !writtenNear(written[0], first)) {
    return "the Compact5 file does not start at the path's first point";
  }
  // written[0] has been matched already, so `at`, the index of the next unread move, starts at 1.
  std::size_t at = 1;
  auto fault = [&](const std::string& what) {
    return "Compact5 move " + std::to_string(at + 1) + ": " + what;
  };
  // The lead-in, the path and the lead-out, each a line or arcs in chords.
  PathPoint from = first;
  // `at` and `from` live outside the lambda and carry over from one list of moves to the next, so
  // the lists must be walked in cutting order.
  const auto walk = [&](const std::vector<ToolMove>& moves) -> std::string {
    for (const ToolMove& move : moves) {
      if (move.kind == MoveKind::Line) {
        if (at >= written.size() || !writtenNear(written[at], move.to))
          return fault("not the path's point");
        ++at;
      } else {
        const double radius = std::hypot(from.x - move.centre.x, from.y - move.centre.y);
        PathPoint chordStart = from;
        // Only the number of chords is taken from here, to know how many written moves belong to
        // this arc. It must use the same tolerance as the writer, or the moves after the arc would
        // be matched to the wrong points.
        const std::size_t chords = arcChordPoints(from, move, kCompact5ChordTolerance).size();
        for (std::size_t c = 0; c < chords; ++c) {
          if (at >= written.size()) return fault("the file ends inside an arc");
          const PathPoint p = written[at++];
          const PathPoint middle{(p.x + chordStart.x) / 2, (p.y + chordStart.y) / 2};
          const double off =
              std::abs(std::hypot(p.x - move.centre.x, p.y - move.centre.y) - radius);
          const double midOff =
              radius - std::hypot(middle.x - move.centre.x, middle.y - move.centre.y);
          // Far out the chord's points carry the spacing of doubles there, as the
          // written positions do.
          const double spacing = 1e-9 + 1e-12 * (std::abs(p.x) + std::abs(p.y));
          // A chord's end must lie on the circle, and its middle, where it dips furthest inside,
          // may add the chord tolerance to the rounding. On radius 1 a chord 0.06 long dips
          // 0.00045 and passes; one 0.1 long dips 0.00125, over the limit of about 0.00121, and
          // fails.
          if (off > kWrittenDistance + spacing || midOff > 0.0005 + kWrittenDistance + spacing) {
            return fault("a chord strays from the arc");
          }
          chordStart = p;
          // The chord ends in between need only lie on the circle; the last one is tied to the
          // arc's own end point.
          if (c + 1 == chords && !writtenNear(p, move.to))
            return fault("an arc does not end at its end");
        }
      }
      // The next move starts from the exact point, not the written one, so rounding does not build
      // up along the path.
      from = move.to;
    }
    return {};
  };
  for (const std::vector<ToolMove>& moves : {leadInMoves(path), path.moves, leadOutMoves(path)}) {
    if (std::string f = walk(moves); !f.empty()) return f;
  }
  // Every point of the path is matched by now, so a move left over has nothing to stand for.
  if (at != written.size()) return fault("a move past the path's end");
  return {};
}

/// The count a refusal for too many moves gives, or -1 when it gives none.
double neededMoves(std::string_view refusal) {
  // The number is expected right after "needs ", which is six characters long: "needs 240 moves"
  // gives 240.
  const std::size_t needs = refusal.find("needs ");
  if (needs == std::string_view::npos) return -1;
  std::size_t end = needs + 6;
  while (end < refusal.size() && refusal[end] >= '0' && refusal[end] <= '9') ++end;
  return valueOf(refusal.substr(needs + 6, end - needs - 6));
}

/// A Compact5 file refused for a part of contours: the file is one run of
/// moves, so it takes one contour cut in one tool path and no pocket, of no more
/// moves than it holds.
std::string partRefusalFault(const JobState& job, std::string_view refusal) {
  const JobToolPath whole = jobToolPath(job);
  const auto expect = [&](const std::string& text) -> std::string {
    if (refusal == text) return {};
    return "the Compact5 file of this part should be refused with \"" + text + "\", not \"" +
           std::string(refusal) + "\"";
  };
  // The order of these checks decides which refusal is expected: a part with two contours, one of
  // them a pocket, must be refused for the pocket. Contours are numbered from 1 in the text, so k
  // = 1 reads "contour 2".
  for (std::size_t k = 0; k < whole.plan.contours.size(); ++k) {
    const PlannedContour& planned = whole.plan.contours[k];
    if (planned.isCut() && planned.cut == ContourCut::Pocket) {
      return expect("the Compact5 file holds no pocket; contour " + std::to_string(k + 1) +
                    " is cut as a pocket");
    }
  }
  // Several cuts may belong to one contour, so each contour is counted once: cuts of contours 0, 0
  // and 1 make two.
  std::vector<int> contours;
  for (const CutPath& cut : whole.cuts) {
    if (std::find(contours.begin(), contours.end(), cut.contour) == contours.end()) {
      contours.push_back(cut.contour);
    }
  }
  if (contours.size() != 1) {
    return expect("the Compact5 file holds one contour; this job cuts " +
                  (contours.empty() ? std::string("none") : std::to_string(contours.size())));
  }
  if (whole.cuts.size() != 1) {
    return expect("the Compact5 file holds one tool path; this job's contour is cut in " +
                  std::to_string(whole.cuts.size()));
  }
  // With one contour in one tool path, too many moves is the only reason left for a refusal.
  const double count = neededMoves(refusal);
  if (count < 0) return "the Compact5 refusal gives no count: " + std::string(refusal);
  const ToolPath& path = finalToolPath(whole.cuts.front());
  // This is a lower bound, since an arc counts as one move here but may be written as many chords.
  // Ten moves with a lead-in need at least 12.
  const double least = static_cast<double>(path.moves.size()) + (path.leadIn ? 2 : 0);
  if (!(count > kCompact5Moves) || count < least) {
    return "the Compact5 file is refused for a count it can hold: " + std::string(refusal);
  }
  return {};
}

}  // namespace

std::string compact5RefusalFault(const JobState& job, std::string_view refusal) {
  if (job.hasContours()) return partRefusalFault(job, refusal);
  if (!hasShapedPath(job))
    return "the Compact5 file of a plain job is refused: " + std::string(refusal);
  // With nothing to cut there is no count to give, so the exact wording is compared instead.
  if (jobToolPath(job).cuts.empty()) {
    if (refusal != "the tool fits nowhere along the path; there is nothing to cut") {
      return "a path the tool fits nowhere along is refused for another reason: " +
             std::string(refusal);
    }
    return {};
  }
  const double count = neededMoves(refusal);
  if (count < 0) return "the Compact5 refusal gives no count: " + std::string(refusal);
  const ToolPath path = toolPath(job);
  // One for the first point, one for each move and two for a lead-in: ten moves with a lead-in
  // need at least 13. Arcs can only raise the number.
  const double least = 1.0 + static_cast<double>(path.moves.size()) + (path.leadIn ? 2 : 0);
  if (!(count > kCompact5Moves) || count < least) {
    return "the Compact5 file is refused for a count it can hold: " + std::string(refusal);
  }
  return {};
}

std::string compact5Fault(const JobState& job, std::string_view file) {
  if (!everyLineEndsWithCrLf(file)) return "a Compact5 line is not ended by CR LF";
  const std::vector<std::string> lines = splitCrLfLines(file);
  // The checks below index lines up to 222 without looking at the size, so a wrong count must end
  // the check here.
  if (lines.size() != static_cast<std::size_t>(kCompact5Lines)) {
    return "the Compact5 file has " + std::to_string(lines.size()) + " lines";
  }
  if (lines[0] != "0,24,0,0,0,0,0,0,0" || lines[1] != "0,90,0,0,0,0,0,0,0")
    return "wrong header lines";
  if (lines[221] != "8000,11000,4000,1000,2000,10000,1" || !lines[222].empty()) {
    return "wrong trailer";
  }
  // Checks one position line against the cutter point in `slot`, which counts from 1. The origin
  // line (code 92) and the first move (code 01) both show slot 1; only a move carries a feed.
  auto position = [&](std::size_t index, int slot, std::string_view code,
                      bool move) -> std::string {
    const std::string where = "Compact5 line " + std::to_string(index + 1) + ": ";
    const std::vector<std::string_view> f = splitAt(lines[index], ',');
    if (f.size() != 9 || f[0] != "0" || f[1] != code || f[6] != "0" || f[8] != "0") {
      return where + shownField(lines[index]) + " is not a position line";
    }
    const double x = job.points.cutterX[slot];
    const double y = job.points.cutterY[slot];
    // The sign follows the unrounded value, so y = 0.0004 still needs "-1" beside an empty
    // magnitude, while an exact 0 needs "0".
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
    // An empty feed stands for 0, but a lone minus sign or a leading zero is refused.
    if ((negative && feed.empty()) || !allDigits(feed) || (!feed.empty() && feed.front() == '0')) {
      return where + "feed field " + shownField(f[7]) + " is not a whole number";
    }
    const double shown = feed.empty() ? 0.0 : valueOf(f[7]);
    // The feed is written in tenths: 12.5 must show as 125, give or take half a unit.
    if (!near(shown, static_cast<double>(job.feedRate) * 10.0, 0.5, 1e-6)) {
      return where + "feed field " + shownField(f[7]) + " does not show the feed " +
             generalText(job.feedRate) + " x 10";
    }
    return {};
  };
  // A path cut the other way round for its direction is written as it is cut.
  const bool turned = job.machining.direction != CutDirection::AsDrawn && job.pointCount > 0;
  // These jobs are compared with the computed tool path, because their moves need not match the
  // cutter points one for one.
  if ((hasShapedPath(job) && job.pointCount > 0) || job.hasContours() || turned) {
    // The file holds the job's one cut (a part of more is refused): the moves of
    // its last pass.
    const JobToolPath whole = jobToolPath(job);
    if (job.hasContours() && whole.cuts.size() != 1) {
      return "the Compact5 file of a part that cuts " + std::to_string(whole.cuts.size()) +
             " tool paths was written";
    }
    // The fallback serves a job without contours whose list of cuts is empty; a part has exactly
    // one cut by this point.
    const ToolPath path = whole.cuts.empty() ? toolPath(job) : finalToolPath(whole.cuts.front());
    int moves = 0;
    std::string fault = shapedPositionsFault(path, lines, moves);
    if (!fault.empty()) return fault;
    // After the last move comes one "1,30" line, then filler to the last block. With 5 moves,
    // block 6 in lines[8] is the end line and block 7 the first filler.
    for (int block = 1; block <= kCompact5Blocks; ++block) {
      const std::size_t index = static_cast<std::size_t>(block) + 2;
      if (block <= moves) continue;
      if (lines[index] != (block == moves + 1 ? "1,30,0,0,0,0,0,0,0" : "2,-.001,0,0,0,0,0,0,0")) {
        return "Compact5 block " + std::to_string(block) + " is " + shownField(lines[index]);
      }
    }
    return {};
  }
  std::string fault = position(2, 1, "92", false);
  if (!fault.empty()) return fault;
  // A plain job has one move for each point, in order. With no points, block 1 itself must be the
  // end line.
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
