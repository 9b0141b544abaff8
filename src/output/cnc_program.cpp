// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/cnc_program.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "geometry/holding_tabs.h"
#include "geometry/job_tool_path.h"
#include "geometry/pass_moves.h"
#include "geometry/tool_path.h"
#include "job/controller_profile.h"
#include "job/machining_settings.h"
#include "job/number_text.h"
#include "job/plain_text.h"
#include "output/program_check.h"

namespace vantrel {

namespace {

/// A Z word's number for a height that is not a cutting level: four decimals,
/// trailing zeros dropped, never "-0".
std::string zText(double z) {
  std::string out = patternText(z, "#0.0000");
  while (out.ends_with('0')) out.pop_back();
  if (out.ends_with('.')) out.pop_back();
  if (out == "-0") out = "0";
  return out;
}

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

/// The longest comment line written: grbl's line, so that even a controller
/// that counts the comment takes it.
constexpr std::size_t kCommentLineLimit = kGrblLineLimit;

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
  /// Over a holding tab the move runs at the tab's top (the rise up to it too).
  bool atTabTop = false;
  /// A move straight down onto the level after a tab, fed like a plunge.
  bool drops = false;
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

/// The words of `path`'s moves from the written point `first` (its lead-in
/// point or its start), split at the ends of `tabs`: over each tab the tool
/// rises straight up to the tab's top where the path reaches it, runs there, and
/// goes straight back down where the path leaves it.
std::vector<MoveWords> tabbedWords(const WrittenPoint& first, const ToolPath& path,
                                   const std::vector<TabPlace>& tabs) {
  std::vector<MoveWords> body;
  WrittenPoint at = first;
  auto lineTo = [&](PathPoint p, bool atTabTop) {
    const WrittenPoint end = writtenPoint(p);
    body.push_back({"G01 X" + end.x.text + " Y" + end.y.text, "", end, atTabTop, false});
    at = end;
  };
  auto upOrDown = [&](bool up) {
    body.push_back({"G01 X" + at.x.text + " Y" + at.y.text, "", at, up, !up});
  };
  auto leadTo = [&](const ToolMove& move) {
    if (move.kind == MoveKind::Arc) {
      body.push_back(arcWords(at, move));
      at = body.back().end;
    } else {
      lineTo(move.to, false);
    }
  };
  for (const ToolMove& move : leadInMoves(path)) leadTo(move);
  bool raised = false;
  for (const PathPiece& piece : piecesOverTabs(path, tabs)) {
    if (piece.overTab != raised) {
      upOrDown(piece.overTab);
      raised = piece.overTab;
    }
    if (piece.move.kind == MoveKind::Arc) {
      body.push_back(arcWords(at, piece.move));
      body.back().atTabTop = raised;
      at = body.back().end;
    } else {
      lineTo(piece.move.to, raised);
    }
  }
  // The pass ends at its level, where the next one may plunge.
  if (raised) upOrDown(false);
  for (const ToolMove& move : leadOutMoves(path)) leadTo(move);
  return body;
}

/// The words of one cut, worked out once: every pass cuts the same words.
struct CutWords {
  /// Where each pass plunges: the lead-in point or the start, and its X Y words.
  WrittenPoint first;
  std::string firstXY;
  /// The moves after the plunge: the lead-in, the path, the lead-out.
  std::vector<MoveWords> body;
  /// Whether each pass ends where the next one plunges (see `endsWhereItStarted`).
  bool plungesInPlace = false;
  /// The bytes of one pass's moves, less their level and feed words.
  std::size_t bytes = 0;
  /// With holding tabs, the moves of a pass deeper than the tabs' top: the path
  /// split at the tab ends, rising to the top over each tab and back down after.
  std::vector<MoveWords> tabbedBody;
  /// How each pass goes down from where it plunges: a helix, a ramp, or straight.
  CutEntry entry;
};

/// The words of `cut` of `job`. A pass without leads that ends on the words it
/// started on plunges to the next level where it stands: for a typed path as its
/// corners say (`endsWhereItStarted`), for a contour's tool path when the path is
/// closed.
CutWords cutWords(const JobState& job, const CutPath& cut, const ToolPath& path,
                  const std::vector<TabPlace>& tabs, CutEntry entry) {
  CutWords words;
  words.entry = std::move(entry);
  const PathPoint first = path.leadIn.value_or(path.start);
  words.first = writtenPoint(first);
  words.firstXY = "X" + words.first.x.text + " Y" + words.first.y.text;
  words.body.reserve(path.moves.size() + 2);
  WrittenPoint at = words.first;
  auto addMove = [&](const ToolMove& move) {
    if (move.kind == MoveKind::Arc) {
      words.body.push_back(arcWords(at, move));
      at = words.body.back().end;
    } else {
      const WrittenPoint end = writtenPoint(move.to);
      words.body.push_back({"G01 X" + end.x.text + " Y" + end.y.text, "", end});
      at = end;
    }
  };
  // The leads are written as the path's moves are: a quarter arc with its I J.
  for (const ToolMove& move : leadInMoves(path)) addMove(move);
  for (const ToolMove& move : path.moves) addMove(move);
  for (const ToolMove& move : leadOutMoves(path)) addMove(move);
  const std::string lastXY = "X" + at.x.text + " Y" + at.y.text;
  const bool endsOnFirstWords = job.hasContours() ? cut.closed && lastXY == words.firstXY
                                                  : endsWhereItStarted(job, words.firstXY, lastXY);
  words.plungesInPlace = !path.leadIn && endsOnFirstWords;
  for (const MoveWords& move : words.body) {
    words.bytes += move.beforeZ.size() + move.afterZ.size() + 2;
  }
  if (!tabs.empty()) {
    words.tabbedBody = tabbedWords(words.first, path, tabs);
  }
  return words;
}

/// The four-decimal text of a value just below zero, which a controller reads as 0.
constexpr std::string_view kNegativeZero = "-0.0000";

/// `words` with every "-0.0000" written "0.0000": the same number, as a
/// machinist expects to read it.
std::string withoutNegativeZeros(std::string_view words) {
  std::string out(words);
  for (std::size_t at = out.find(kNegativeZero); at != std::string::npos;
       at = out.find(kNegativeZero, at)) {
    const std::size_t end = at + kNegativeZero.size();
    if (end == out.size() || out[end] == ' ') {
      out.erase(at, 1);
    } else {
      at = end;
    }
  }
  return out;
}

/// Writes the moves of a program, one a line. The classic program writes every
/// move as it comes. A tidy one (grbl, LinuxCNC) writes no "-0.0000" and leaves
/// out a move to where the tool already stands, handing its feed word on to the
/// next feed move.
class MoveLines {
 public:
  MoveLines(std::string& text, bool tidy) : text_(text), tidy_(tidy) {}

  /// One move: `beforeZ` its G code and any X Y words (ending at `end`, or
  /// straight up or down when null), `z` the number of its Z word, `afterZ` the
  /// words after it (I J), `feed` its F word with the blank before it, or empty.
  void move(std::string_view beforeZ, const WrittenPoint* end, std::string_view z,
            std::string_view afterZ, std::string_view feed) {
    if (!tidy_) {
      text_ += beforeZ;
      text_ += " Z";
      text_ += z;
      text_ += afterZ;
      text_ += feed;
      text_ += kCrLf;
      return;
    }
    std::string x = end != nullptr ? withoutNegativeZeros(end->x.text) : x_;
    std::string y = end != nullptr ? withoutNegativeZeros(end->y.text) : y_;
    const bool rapid = beforeZ.starts_with("G00");
    if (known_ && (end == nullptr || standsAt_) && x == x_ && y == y_ && z == z_) {
      if (!feed.empty()) pendingFeed_ = feed;
      return;
    }
    text_ += withoutNegativeZeros(beforeZ);
    text_ += " Z";
    text_ += z;
    text_ += withoutNegativeZeros(afterZ);
    if (!feed.empty()) {
      text_ += feed;
      pendingFeed_.clear();
    } else if (!rapid && !pendingFeed_.empty()) {
      text_ += pendingFeed_;
      pendingFeed_.clear();
    }
    text_ += kCrLf;
    // A move up or down before any across leaves X and Y unknown.
    known_ = true;
    standsAt_ = standsAt_ || end != nullptr;
    x_ = std::move(x);
    y_ = std::move(y);
    z_ = z;
  }

 private:
  std::string& text_;
  bool tidy_;
  bool known_ = false;     ///< a move was written: Z is known
  bool standsAt_ = false;  ///< X and Y are known from a move across
  std::string x_, y_, z_;
  std::string pendingFeed_;
};

/// `text` as a comment a controller reads as one: printable ASCII only, no
/// parenthesis inside (LinuxCNC refuses a nested comment), and with its
/// parentheses no longer than grbl's line.
std::string commentLine(std::string_view text) {
  std::string comment = "(";
  for (const char c : text) {
    if (comment.size() + 1 >= kCommentLineLimit) break;
    if (c == '(') {
      comment += '[';
    } else if (c == ')') {
      comment += ']';
    } else if (c >= ' ' && c <= '~') {
      comment += c;
    } else {
      comment += '?';
    }
  }
  comment += ')';
  return comment;
}

/// A length of the job with its unit: "6 mm", "0.2 in".
std::string lengthText(const JobState& job, float value) {
  return generalText(value) + (job.isMetric() ? " mm" : " in");
}

/// The comment block and the set-up of a grbl or LinuxCNC program, up to the
/// first move across.
void appendControllerStart(std::string& text, const JobState& job, ControllerProfile controller,
                           std::string_view jobName, std::size_t passes, bool finishing,
                           MoveLines& moves) {
  const MachiningSettings& m = job.machining;
  const std::string clearance = generalText(m.clearance);
  const std::string tool = generalText(m.toolNumber);
  const bool changesTool = m.toolNumber > 0;
  appendCrLfLine(text,
                 commentLine("Job: " + std::string(jobName.empty() ? "Vantrel job" : jobName)));
  appendCrLfLine(text,
                 commentLine("Controller: " + std::string(controllerName(controller).caption) +
                             ", units " + (job.isMetric() ? "mm" : "in")));
  appendCrLfLine(text, commentLine("Tool: " + lengthText(job, job.toolDiameter) + " diameter, " +
                                   (changesTool ? "T" + tool : std::string("no tool change"))));
  appendCrLfLine(text, commentLine("Depth: " + lengthText(job, m.cutDepth) + " in " +
                                   std::to_string(passes) + (passes == 1 ? " pass" : " passes") +
                                   (finishing ? " and a finishing pass" : "") + ", clearance " +
                                   lengthText(job, m.clearance)));
  // Every modal group the moves rely on is set, whatever an earlier program left:
  // the XY plane, the unit, no compensation, no tool length, no canned cycle,
  // absolute moves, arc centres from the arc's start, feed per minute.
  appendCrLfLine(text, job.isMetric() ? "G17 G21 G40 G49 G80 G90 G91.1 G94"
                                      : "G17 G20 G40 G49 G80 G90 G91.1 G94");
  // The work offset the operator set on the machine, which it keeps: no G92.
  appendCrLfLine(text, "G54");
  if (changesTool) {
    appendCrLfLine(text, "T" + tool + " M06");
    if (controller == ControllerProfile::LinuxCnc) appendCrLfLine(text, "G43 H" + tool);
  }
  moves.move("G00", nullptr, clearance, "", "");
  appendCrLfLine(text, "S" + generalText(job.spindleSpeed) + " M03");
  // The spindle comes up to speed before the tool moves towards the work.
  if (m.spinUpSeconds > 0) appendCrLfLine(text, "G04 P" + generalText(m.spinUpSeconds));
  if (m.coolant == Coolant::Mist) appendCrLfLine(text, "M07");
  if (m.coolant == Coolant::Flood) appendCrLfLine(text, "M08");
  appendCrLfLine(text, "F" + generalText(job.feedRate));
}

}  // namespace

std::string cncProgram(const JobState& job, ControllerProfile controller,
                       std::string_view jobName) {
  const bool classic = controller == ControllerProfile::Classic;
  const JobToolPath toolPaths = jobToolPath(job);
  const MachiningSettings& settings = job.machining;
  std::vector<CutWords> cuts;
  std::vector<std::optional<CutWords>> finishes;
  cuts.reserve(toolPaths.cuts.size());
  finishes.reserve(toolPaths.cuts.size());
  std::size_t passBytes = 0;
  std::size_t passMoves = 0;
  std::vector<std::vector<TabPlace>> tabs;
  tabs.reserve(toolPaths.cuts.size());
  for (const CutPath& cut : toolPaths.cuts) tabs.push_back(tabPlaces(job, toolPaths, cut));
  std::vector<CutEntry> entries = cutEntries(job, toolPaths, tabs);
  for (std::size_t k = 0; k < toolPaths.cuts.size(); ++k) {
    const CutPath& cut = toolPaths.cuts[k];
    cuts.push_back(cutWords(job, cut, cut.path, tabs[k], std::move(entries[k])));
    passBytes += cuts.back().bytes + 2 * cuts.back().firstXY.size();
    passMoves += cuts.back().body.size() + 3;
    finishes.emplace_back();
    if (cut.finish) {
      // The finishing pass keeps the same tabs, placed along its own path.
      const CutPath finishing{cut.contour, cut.closed, *cut.finish, std::nullopt};
      // It goes down in the slot the passes left: straight, with nothing to fall.
      CutEntry plunge;
      plunge.from = cut.finish->leadIn.value_or(cut.finish->start);
      finishes.back() = cutWords(job, finishing, *cut.finish, tabPlaces(job, toolPaths, finishing),
                                 std::move(plunge));
    }
  }
  const std::vector<float> levels = cuttingLevels(settings);
  const std::string clearance = generalText(settings.clearance);
  const std::string feed = generalText(job.feedRate);
  // With a plunge feed of its own, each plunge names it and the cutting move after
  // it names the horizontal feed again; without one, no move names a feed.
  const bool ownPlungeFeed = settings.plungeFeed > 0;
  const std::string plungeFeedWord = ownPlungeFeed ? " F" + generalText(settings.plungeFeed) : "";
  const std::string cuttingFeedWord = ownPlungeFeed ? " F" + feed : "";
  const double feedHeight = settings.feedHeight > 0 ? settings.feedHeight : 0;
  const double tabTop = -static_cast<double>(settings.cutDepth) + tabHeightOf(job);
  const std::string tabTopText = zText(tabTop);
  // A pass this little below the tab's top is at it, not deeper.
  const double tabTopTolerance = 1e-6 * std::max(1.0, std::abs(tabTop));

  std::string text;
  text.reserve(160 + levels.size() * (passBytes + passMoves * 24));
  MoveLines moves(text, !classic);
  if (classic) {
    appendCrLfLine(text, job.isMetric() ? "G21 G40 G80 G90" : "G20 G40 G80 G90");
    appendCrLfLine(text, "G92 X0 Y0 Z0");
    appendCrLfLine(text, "S" + generalText(job.spindleSpeed));
    moves.move("G00", nullptr, clearance, "", "");
    appendCrLfLine(text, "M03 F" + feed);
  } else {
    const bool finishing = std::any_of(toolPaths.cuts.begin(), toolPaths.cuts.end(),
                                       [](const CutPath& cut) { return cut.finish.has_value(); });
    appendControllerStart(text, job, controller, jobName, levels.size(), finishing, moves);
  }
  std::string beforeZ;
  const CutWords* rampOf = nullptr;
  double rampFall = 0;
  std::vector<std::pair<MoveWords, double>> rampWords;
  // The moves of one pass of `cut` at `levelZ` (written `level`) after the tool
  // has gone down at its start: the cutting feed named again on the first when
  // `feedAgain` (after a plunge), and after every drop behind a holding tab.
  auto writeBody = [&](const CutWords& cut, double levelZ, const std::string& level,
                       bool feedAgain) {
    const bool belowTabs = !cut.tabbedBody.empty() && levelZ < tabTop - tabTopTolerance;
    const std::vector<MoveWords>& body = belowTabs ? cut.tabbedBody : cut.body;
    for (const MoveWords& move : body) {
      std::string_view feedWord;
      if (move.drops) {
        feedWord = plungeFeedWord;
      } else if (feedAgain) {
        feedWord = cuttingFeedWord;
      }
      moves.move(move.beforeZ, &move.end, move.atTabTop ? std::string_view(tabTopText) : level,
                 move.afterZ, feedWord);
      feedAgain = move.drops;
    }
  };
  // One pass of `cut` at `levelZ` (written `level`), from `top` (written
  // `topText`), the level the material stands at above it: from above the
  // plunge point at the clearance height, or where the tool stands when
  // `inPlace`. Feeds down straight, on a ramp along its track or on a helix
  // beside it, then cuts.
  auto writePass = [&](const CutWords& cut, double top, const std::string& topText, double levelZ,
                       const std::string& level, bool inPlace) {
    if (!inPlace) {
      beforeZ = "G00 " + cut.firstXY;
      moves.move(beforeZ, &cut.first, clearance, "", "");
      // With a feed height the tool rapids down to just above the material and
      // feeds only from there.
      if (feedHeight > 0 && top + feedHeight < static_cast<double>(settings.clearance)) {
        moves.move(beforeZ, &cut.first, zText(top + feedHeight), "", "");
      }
    }
    // The passes of a cut fall alike but for the last, so a ramp's or helix's
    // words are worked out again only where its fall differs from the pass before.
    const double fall = top - levelZ;
    if (rampOf != &cut || rampFall != fall) {
      rampOf = &cut;
      rampFall = fall;
      rampWords.clear();
      WrittenPoint at = cut.first;
      for (const RampMove& step : entryMoves(cut.entry, fall, settings.rampAngle)) {
        if (step.move.kind == MoveKind::Arc) {
          rampWords.emplace_back(arcWords(at, step.move), step.drop);
        } else {
          const WrittenPoint end = writtenPoint(step.move.to);
          rampWords.emplace_back(MoveWords{"G01 X" + end.x.text + " Y" + end.y.text, "", end},
                                 step.drop);
        }
        at = rampWords.back().first.end;
      }
    }
    const bool ramped = !rampWords.empty();
    beforeZ = "G01 " + cut.firstXY;
    if (!ramped) {
      // The plunge: straight down where the pass starts.
      moves.move(beforeZ, &cut.first, level, "", plungeFeedWord);
    } else {
      if (!inPlace) moves.move(beforeZ, &cut.first, topText, "", plungeFeedWord);
      for (std::size_t i = 0; i < rampWords.size(); ++i) {
        const MoveWords& words = rampWords[i].first;
        const bool last = i + 1 == rampWords.size();
        moves.move(words.beforeZ, &words.end,
                   last ? level : zText(top + (levelZ - top) * rampWords[i].second), words.afterZ,
                   i == 0 ? std::string_view(cuttingFeedWord) : std::string_view());
      }
      // An arc's end may be written a grid step beside the plunge point.
      const WrittenPoint& at = rampWords.back().first.end;
      if (at.x.text != cut.first.x.text || at.y.text != cut.first.y.text) {
        moves.move(beforeZ, &cut.first, level, "", "");
      }
    }
    writeBody(cut, levelZ, level, !ramped);
  };
  std::string level;
  std::string topText;
  // The rings of a pocket, from the ring at `first` up to before `end`, cut level
  // by level: at each level the tool goes down at the first ring's start and
  // cuts it, then comes to each ring after it by a feed at the level where the
  // ring is linked so (inside what the rings before it cleared), or else by a
  // retract, a rapid above its start and its own entry; after the last ring it
  // retracts and goes down to the next level at the first ring's start.
  auto writePocket = [&](std::size_t first, std::size_t end) {
    topText = "0";
    double top = 0;
    for (std::size_t pass = 0; pass < levels.size(); ++pass) {
      level = generalText(-levels[pass]);
      const double levelZ = -static_cast<double>(levels[pass]);
      for (std::size_t k = first; k < end; ++k) {
        const CutWords& ring = cuts[k];
        if (k > first && toolPaths.cuts[k].pocketRing->fedFromBefore) {
          moves.move("G01 " + ring.firstXY, &ring.first, level, "", "");
          writeBody(ring, levelZ, level, false);
          continue;
        }
        if (k > first || pass > 0) moves.move("G00", nullptr, clearance, "", "");
        writePass(ring, top, topText, levelZ, level, false);
      }
      top = levelZ;
      topText = level;
    }
  };
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    const CutWords& cut = cuts[k];
    // The tool leaves the cut before at the clearance height.
    if (k > 0) moves.move("G00", nullptr, clearance, "", "");
    // A pocket of more than one ring is cut level by level.
    std::size_t ringsEnd = k + 1;
    while (toolPaths.cuts[k].pocketRing && ringsEnd < cuts.size() &&
           toolPaths.cuts[ringsEnd].pocketRing &&
           toolPaths.cuts[ringsEnd].contour == toolPaths.cuts[k].contour) {
      ++ringsEnd;
    }
    if (ringsEnd > k + 1) {
      writePocket(k, ringsEnd);
      k = ringsEnd - 1;
      continue;
    }
    topText = "0";
    double top = 0;
    for (std::size_t pass = 0; pass < levels.size(); ++pass) {
      level = generalText(-levels[pass]);
      // Where the last pass did not end on the plunge point, the tool retracts
      // and returns above it at the clearance height.
      const bool inPlace = pass > 0 && cut.plungesInPlace;
      if (pass > 0 && !inPlace) moves.move("G00", nullptr, clearance, "", "");
      const double levelZ = -static_cast<double>(levels[pass]);
      writePass(cut, top, topText, levelZ, level, inPlace);
      top = levelZ;
      topText = level;
    }
    // The finishing pass at full depth, in the slot the passes left: it goes
    // down from the last pass's level.
    if (finishes[k] && !levels.empty()) {
      moves.move("G00", nullptr, clearance, "", "");
      writePass(*finishes[k], top, topText, top, topText, false);
    }
  }
  if (classic) {
    text += "G00 Z ";
    appendCrLfLine(text, clearance);
    // The return to the origin writes the integer 0, not a coordinate.
    text += "G00 X" + patternText(0, "#0.0000") + " Y" + patternText(0, "#0.0000") + " Z ";
    appendCrLfLine(text, clearance);
  } else {
    // The tool ends above the work, spindle and coolant off.
    moves.move("G00", nullptr, clearance, "", "");
    appendCrLfLine(text, "M05");
    appendCrLfLine(text, "M09");
  }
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
