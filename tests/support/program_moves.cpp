// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/program_moves.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace vantrel::testing {
namespace {

// Turns program text into moves, and moves into points. The reader goes line by line and carries
// the current X, Y and Z across lines, so each move starts where the last one ended. The first
// unreadable word, or an arc without a centre, stops it, and the moves read before that line stay
// beside the fault. Moves can then be cut into runs at one exactly matched level, and a run
// flattened to a polyline whose arcs become chords.
bool readNumber(std::string_view text, double& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The words are views into the caller's text and last only as long as it does. Runs of spaces are
// skipped, so no word is empty and its first character can be read unchecked.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = line.find(' ');
    words.push_back(line.substr(0, end));
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  }
  return words;
}

}  // namespace

ProgramReading readProgramMoves(std::string_view program) {
  ProgramReading reading;
  double x = 0, y = 0, z = 0;
  int number = 0;
  while (!program.empty()) {
    const std::size_t end = program.find('\n');
    std::string_view line = program.substr(0, end);
    program.remove_prefix(end == std::string_view::npos ? program.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    const std::vector<std::string_view> words = wordsOf(line);
    // Only the exact forms G00 to G03 count as moves: a line starting with G1 is passed over, and
    // its coordinates leave the position as it was.
    if (words.empty() || words[0].size() != 3 || words[0][0] != 'G' || words[0][1] != '0' ||
        words[0][2] < '0' || words[0][2] > '3') {
      continue;
    }
    ProgramMove move;
    move.code = words[0][2] - '0';
    move.from = {x, y};
    move.fromZ = z;
    double i = 0, j = 0;
    bool hasCentre = false;
    for (std::size_t k = 1; k < words.size(); ++k) {
      const char letter = words[k][0];
      std::string_view digits = words[k].substr(1);
      if (digits.empty() && k + 1 < words.size()) digits = words[++k];
      double value = 0;
      if (!readNumber(digits, value)) {
        reading.fault = "line " + std::to_string(number) + ": no number in " + std::string(line);
        return reading;
      }
      switch (letter) {
        case 'X':
          x = value;
          break;
        case 'Y':
          y = value;
          break;
        case 'Z':
          z = value;
          break;
        case 'I':
          i = value;
          hasCentre = true;
          break;
        case 'J':
          j = value;
          hasCentre = true;
          break;
        case 'F':
          break;
        default:
          reading.fault =
              "line " + std::to_string(number) + ": unknown word in " + std::string(line);
          return reading;
      }
    }
    if (move.isArc() && !hasCentre) {
      reading.fault = "line " + std::to_string(number) + ": an arc without I J";
      return reading;
    }
    move.to = {x, y};
    move.toZ = z;
    move.centre = {move.from.x + i, move.from.y + j};
    reading.moves.push_back(move);
  }
  return reading;
}

std::vector<std::vector<ProgramMove>> runsAtLevel(const std::vector<ProgramMove>& moves, double z) {
  std::vector<std::vector<ProgramMove>> runs;
  bool inRun = false;
  for (const ProgramMove& m : moves) {
    const bool cutsAtLevel = m.code != 0 && m.fromZ == z && m.toZ == z;
    if (!cutsAtLevel) {
      inRun = false;
      continue;
    }
    if (!inRun) runs.emplace_back();
    runs.back().push_back(m);
    inRun = true;
  }
  return runs;
}

Polyline pointsAlong(const std::vector<ProgramMove>& run, double sagitta) {
  Polyline points;
  if (run.empty()) return points;
  points.push_back(run.front().from);
  for (const ProgramMove& m : run) {
    if (!m.isArc()) {
      points.push_back(m.to);
      continue;
    }
    const double radius = std::hypot(m.from.x - m.centre.x, m.from.y - m.centre.y);
    const double start = std::atan2(m.from.y - m.centre.y, m.from.x - m.centre.x);
    double sweep = std::atan2(m.to.y - m.centre.y, m.to.x - m.centre.x) - start;
    // The sweep in the arc's turn, from above 0 to a whole turn.
    const double turn = 2 * std::numbers::pi;
    // Both turns are measured as a positive sweep: clockwise from 90 to 0 degrees gives -90,
    // negated to 90. Equal ends give 0, which is raised to a whole turn.
    if (m.code == 2) sweep = -sweep;
    while (sweep <= 0) sweep += turn;
    while (sweep > turn) sweep -= turn;
    // A chord over angle a lies at most radius * (1 - cos(a / 2)) off its arc. Radius 10 and
    // sagitta 0.1 give 0.283 radians, so a quarter turn of 1.571 takes 6 steps. A sagitta not
    // below the radius gives a single chord.
    const double widest = radius > sagitta ? 2 * std::acos(1 - sagitta / radius) : sweep;
    const int steps = std::max(1, static_cast<int>(std::ceil(sweep / widest)));
    const double step = (m.code == 2 ? -sweep : sweep) / steps;
    for (int k = 1; k < steps; ++k) {
      const double angle = start + step * k;
      points.push_back(
          {m.centre.x + radius * std::cos(angle), m.centre.y + radius * std::sin(angle)});
    }
    points.push_back(m.to);
  }
  return points;
}

}  // namespace vantrel::testing
