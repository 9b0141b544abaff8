// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/path_json.h"

#include "job/number_text.h"

namespace vantrel {
namespace {

// Every coordinate of both members passes through here, so this one line sets how they are
// written.
void appendNumber(std::string& out, double value) { out += roundTripText(value); }

void appendPoint(std::string& out, PathPoint p) {
  out += '[';
  appendNumber(out, p.x);
  out += ", ";
  appendNumber(out, p.y);
  out += ']';
}

void appendPlanePoint(std::string& out, PlanePoint p) { appendPoint(out, {p.x, p.y}); }

// The comma goes before an element, not after it, so the list never ends in one; `first` is the
// caller's to keep.
void appendLine(std::string& out, PathPoint to, bool first) {
  if (!first) out += ", ";
  out += "{\"kind\": \"line\", \"to\": ";
  appendPoint(out, to);
  out += '}';
}

// A segment holds only its end, so the caller passes in the point where it begins.
void appendSegment(std::string& out, PlanePoint from, const Segment& segment) {
  out += segment.kind == SegmentKind::Line ? "{\"kind\": \"line\", \"from\": "
                                           : "{\"kind\": \"arc\", \"from\": ";
  appendPlanePoint(out, from);
  out += ", \"to\": ";
  appendPlanePoint(out, segment.to);
  if (segment.kind == SegmentKind::Arc) {
    out += ", \"centre\": ";
    appendPlanePoint(out, segment.centre);
    out += segment.clockwise ? ", \"clockwise\": true" : ", \"clockwise\": false";
  }
  out += '}';
}

}  // namespace

std::string movesJson(const ToolPath& path) {
  // A job of no points has no start to name.
  if (path.startCorner == 0 && path.moves.empty()) return "\"moves\": []";
  std::string out = "\"start\": ";
  // With a lead-in the tool begins at the lead-in's point, and the first move listed brings it to
  // `path.start`.
  appendPoint(out, path.leadIn.value_or(path.start));
  out += ", \"moves\": [";
  bool first = true;
  // `first` is captured by reference and shared by the three loops below, so the commas come out
  // right even when a path has no lead-in.
  const auto append = [&](const ToolMove& move) {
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
  };
  // A move names only where it ends and begins where the one before it ended, so these loops must
  // stay in this order.
  for (const ToolMove& move : leadInMoves(path)) append(move);
  for (const ToolMove& move : path.moves) append(move);
  for (const ToolMove& move : leadOutMoves(path)) append(move);
  out += ']';
  return out;
}

std::string contoursJson(const JobToolPath& path) {
  std::string out = "\"contours\": [";
  // Runs once through `path.cuts` over all contours and is never set back, which relies on the
  // cuts' contour numbers not decreasing.
  std::size_t cut = 0;
  for (std::size_t k = 0; k < path.plan.contours.size(); ++k) {
    const PlannedContour& planned = path.plan.contours[k];
    const int number = static_cast<int>(k + 1);
    if (k > 0) out += ", ";
    out += "{\"number\": " + std::to_string(number);
    out += planned.contour.isClosed() ? ", \"closed\": true" : ", \"closed\": false";
    out += ", \"cut\": \"";
    out += contourCutWord(planned.cut);
    out += "\", \"segments\": [";
    // Each segment's end becomes the next one's `from`: a start of (0, 0) with ends (4, 0) and (4,
    // 3) gives the second segment from (4, 0).
    PlanePoint from = planned.contour.start;
    for (std::size_t s = 0; s < planned.contour.segments.size(); ++s) {
      if (s > 0) out += ", ";
      appendSegment(out, from, planned.contour.segments[s]);
      from = planned.contour.segments[s].to;
    }
    out += "], \"toolPath\": [";
    // The cuts come in cutting order, so a contour's own follow one another.
    while (cut < path.cuts.size() && path.cuts[cut].contour < number) ++cut;
    // With cuts of contours 1, 1 and 3, contour 1 takes two, contour 2 stops at the 3 and gets an
    // empty list, and contour 3 takes the last.
    for (bool first = true; cut < path.cuts.size() && path.cuts[cut].contour == number; ++cut) {
      if (!first) out += ", ";
      out += '{' + movesJson(path.cuts[cut].path) + '}';
      first = false;
    }
    out += "]}";
  }
  out += ']';
  return out;
}

}  // namespace vantrel
