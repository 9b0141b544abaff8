// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace vantrel {

// A part as machinists draw it: contours, each a chain of straight lines and
// circular arcs. A segment starts where the one before it ended (the first at the
// contour's start), so a chain can never come apart.

/// A point in the drawing's plane, drawing units.
struct PlanePoint {
  double x = 0, y = 0;

  bool operator==(const PlanePoint&) const = default;
};

/// Whether a segment is straight or an arc about a centre.
enum class SegmentKind { Line, Arc };

/// One segment of a contour, from where the segment before it ended.
struct Segment {
  SegmentKind kind = SegmentKind::Line;
  PlanePoint to;           ///< where the segment ends
  PlanePoint centre;       ///< the arc's centre; unused on a line
  bool clockwise = false;  ///< the arc's turn, seen from above; unused on a line

  bool operator==(const Segment&) const = default;
};

/// Where the tool goes on a contour. Outside and Inside are seen from the
/// material a closed contour bounds; On puts the tool centre on the contour;
/// Left and Right are seen along the contour's drawn direction; Off leaves it
/// uncut; Pocket clears all the material inside a closed contour, leaving the
/// closed contours directly inside it standing as islands. A contour holds no cut of its own: the
/// nesting gives each one, and the operator's choice, where made, is kept beside the contour.
enum class ContourCut { Outside, Inside, On, Left, Right, Off, Pocket };

/// A cut and its word, as the points file, the command line, the JSON and the
/// contour list spell it.
struct ContourCutWord {
  ContourCut cut;
  std::string_view word;
};

/// Every cut in the order the contour list offers them.
inline constexpr std::array<ContourCutWord, 7> kContourCutWords{{{ContourCut::Outside, "outside"},
                                                                 {ContourCut::Inside, "inside"},
                                                                 {ContourCut::On, "on"},
                                                                 {ContourCut::Left, "left"},
                                                                 {ContourCut::Right, "right"},
                                                                 {ContourCut::Pocket, "pocket"},
                                                                 {ContourCut::Off, "off"}}};

/// The word of `cut`.
constexpr std::string_view contourCutWord(ContourCut cut) {
  for (const ContourCutWord& w : kContourCutWords) {
    if (w.cut == cut) return w.word;
  }
  return "off";
}

/// The cut spelt `word` exactly, or nothing.
constexpr std::optional<ContourCut> contourCutNamed(std::string_view word) {
  for (const ContourCutWord& w : kContourCutWords) {
    if (w.word == word) return w.cut;
  }
  return std::nullopt;
}

/// A chain of segments from `start`. It is closed when its last segment ends
/// exactly at its start (chaining and reading snap the ends together first).
struct Contour {
  PlanePoint start;
  std::vector<Segment> segments;

  /// Where the chain ends: the last segment's end, or `start` when it has none.
  PlanePoint end() const { return segments.empty() ? start : segments.back().to; }
  /// Whether the chain has segments and ends exactly where it starts.
  bool isClosed() const { return !segments.empty() && end() == start; }

  bool operator==(const Contour&) const = default;
};

}  // namespace vantrel
