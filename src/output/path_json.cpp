// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/path_json.h"

#include "job/number_text.h"

namespace vantrel {
namespace {

void appendNumber(std::string& out, double value) { out += roundTripText(value); }

void appendPoint(std::string& out, PathPoint p) {
  out += '[';
  appendNumber(out, p.x);
  out += ", ";
  appendNumber(out, p.y);
  out += ']';
}

void appendLine(std::string& out, PathPoint to, bool first) {
  if (!first) out += ", ";
  out += "{\"kind\": \"line\", \"to\": ";
  appendPoint(out, to);
  out += '}';
}

}  // namespace

std::string movesJson(const ToolPath& path) {
  // A job of no points has no start to name.
  if (path.startCorner == 0 && path.moves.empty()) return "\"moves\": []";
  // The result is a fragment without outer braces, so the caller has to place it inside an object.
  std::string out = "\"start\": ";
  // With a lead-in at (0, 0) and a path start of (1, 0), "start" is (0, 0) and the first move is a
  // line to (1, 0); without a lead-in, "start" is (1, 0) itself and is not repeated as a move.
  appendPoint(out, path.leadIn.value_or(path.start));
  out += ", \"moves\": [";
  bool first = true;
  if (path.leadIn) {
    appendLine(out, path.start, first);
    first = false;
  }
  for (const ToolMove& move : path.moves) {
    if (move.kind == MoveKind::Line) {
      appendLine(out, move.to, first);
    } else {
      if (!first) out += ", ";
      out += "{\"kind\": \"arc\", \"to\": ";
      appendPoint(out, move.to);
      out += ", \"centre\": ";
      appendPoint(out, move.centre);
      out += move.clockwise ? ", \"clockwise\": true}" : ", \"clockwise\": false}";
    }
    first = false;
  }
  // `first` is still true here when there was neither a lead-in nor a move, so a lone lead-out
  // gets no comma before it.
  if (path.leadOut) appendLine(out, *path.leadOut, first);
  out += ']';
  return out;
}

}  // namespace vantrel
