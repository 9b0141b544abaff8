// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/contour_lines.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "input/coordinate_range.h"
#include "input/strict_number.h"
#include "job/message_text.h"
#include "job/number_text.h"
#include "job/plain_text.h"

namespace vantrel {
namespace {

// Writes contours as name=value lines and reads such lines back, refusing the whole text at the
// first fault found. Reading takes two passes: readContourLines goes through the text once,
// hanging each cut, start and segment on the latest contour, and checkContours then measures the
// geometry, since its tolerance depends on the coordinates of the whole drawing. ContourBeingRead
// carries line numbers from the first pass to the second, so that late faults can still name the
// line they come from. Helpers return a fault without its "line N: " prefix, and their callers add
// it.
constexpr std::string_view kKnownNames = "contour, cut, start, line, arc";

std::string at(std::size_t line) { return "line " + std::to_string(line) + ": "; }

std::string placeText(PlanePoint p) { return generalText(p.x) + ", " + generalText(p.y); }

std::string foundText(std::string_view text) {
  return text.empty() ? std::string("an empty value") : quotedText(text);
}

/// The fields of a value between its commas, blanks around each left out.
std::vector<std::string_view> fieldsOf(std::string_view value) {
  // Empty fields are kept, so the number of fields is the number of commas plus one: "1,,2" gives
  // three, and an empty value gives one empty field. The caller can therefore check the form by
  // the count alone.
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t comma = value.find(',');
    fields.push_back(trimmed(value.substr(0, comma)));
    if (comma == std::string_view::npos) return fields;
    value.remove_prefix(comma + 1);
  }
}

/// The words of a value between its blanks.
std::vector<std::string_view> wordsOf(std::string_view value) {
  std::vector<std::string_view> words;
  // The loop relies on trimmed() and isBlank() agreeing on what a blank is: each pass then starts
  // at a non-blank character, takes at least that one and shortens the value.
  value = trimmed(value);
  while (!value.empty()) {
    std::size_t end = 0;
    while (end < value.size() && !isBlank(value[end])) ++end;
    words.push_back(value.substr(0, end));
    value = trimmed(value.substr(end));
  }
  return words;
}

/// Reads one coordinate of a line into `value`, or says why it cannot, after
/// "line N: ".
std::optional<std::string> readNumber(std::string_view field, std::string_view what,
                                      double& value) {
  switch (readCoordinate(field, value)) {
    case DecimalFault::None:
      return std::nullopt;
    case DecimalFault::NotANumber:
      return "expected a number for " + std::string(what) + ", found " + foundText(field);
    case DecimalFault::TooLarge:
      // Leaves the switch for the message below, so every path of the function returns something.
      break;
  }
  return std::string(what) + " " + shownText(field) + " is beyond the largest coordinate (" +
         generalText(kLargestCoordinate) + ")";
}

/// A contour as it is read, with the lines its parts stood on for the checks
/// made once all are read.
struct ContourBeingRead {
  StoredContour stored;
  bool markedClosed = false;
  std::size_t contourLine = 0;
  std::size_t startLine = 0;  ///< 0 while it has no start
  std::size_t cutLine = 0;    ///< 0 while it has no cut
  // Runs parallel to the contour's segments: entry k is the line of segment k, so both must grow
  // together.
  std::vector<std::size_t> segmentLines;
};

/// Which way an arc that ends (nearly) where it starts turns: a full turn when
/// its end lies just behind its start in its direction, else hardly at all.
bool isFullCircle(PlanePoint from, const Segment& arc) {
  const double ax = from.x - arc.centre.x, ay = from.y - arc.centre.y;
  const double bx = arc.to.x - arc.centre.x, by = arc.to.y - arc.centre.y;
  const double turn = ax * by - ay * bx;  // positive when the end lies counter-clockwise on
  // Take a start at 10,0 about the centre 0,0 and an end at 10,0.000000005: the cross product is
  // positive, so a clockwise arc goes nearly all the way round, while a counter-clockwise one
  // hardly moves. A product of 0, where the ends coincide, counts as a full turn in either
  // direction.
  return arc.clockwise ? turn >= 0 : turn <= 0;
}

/// What is wrong with one segment from `from`, or nothing; `tol` is the
/// drawing's same-place distance and `size` its largest coordinate magnitude.
std::optional<std::string> segmentFault(PlanePoint from, const Segment& segment, double tol,
                                        double size) {
  const double chord = std::hypot(segment.to.x - from.x, segment.to.y - from.y);
  if (segment.kind == SegmentKind::Line) {
    // The comparison includes equality because tol is 0 when all starts and ends lie at 0,0; a
    // line from there to itself must still be refused.
    if (chord <= tol) return "a line of no length at " + placeText(from);
    return std::nullopt;
  }
  const double startRadius = std::hypot(from.x - segment.centre.x, from.y - segment.centre.y);
  const double endRadius =
      std::hypot(segment.to.x - segment.centre.x, segment.to.y - segment.centre.y);
  // The smaller radius is tested, so a centre on either end is reported as this fault rather than
  // as ends that are not on one circle.
  if (std::min(startRadius, endRadius) <= tol) return "an arc of zero radius at " + placeText(from);
  const double scale = std::max({size, startRadius, endRadius});
  // For an arc from 35,0 to 40,5 about 35,5 in a drawing of size 40, both radii are 5 and the
  // scale is 40, so they may differ by 4e-8. The radii belong in the scale because a flat arc can
  // have a centre far beyond the drawing's largest coordinate.
  if (std::abs(startRadius - endRadius) > kArcRadiusAgreementFraction * scale) {
    return "the arc's ends lie " + generalText(startRadius) + " and " + generalText(endRadius) +
           " from its centre, not on one circle";
  }
  if (chord <= tol) {
    if (isFullCircle(from, segment)) {
      return "a full circle as one arc at " + placeText(from) + "; give it as two half arcs";
    }
    return "an arc of no length at " + placeText(from);
  }
  return std::nullopt;
}

/// The checks of whole contours, once every line is read: each has a start and
/// segments, ends as it is marked, and every segment describes one.
std::optional<Failure> checkContours(std::vector<ContourBeingRead>& read) {
  // One size serves all contours, so it must be complete before any of them is checked; a small
  // contour is judged by the tolerance of the largest. Arc centres do not count towards it. A
  // largest magnitude of 40 gives a same-place distance of 4e-8.
  double size = 0;
  for (const ContourBeingRead& r : read) {
    const Contour& c = r.stored.contour;
    size = std::max({size, std::abs(c.start.x), std::abs(c.start.y)});
    for (const Segment& s : c.segments) size = std::max({size, std::abs(s.to.x), std::abs(s.to.y)});
  }
  const double tol = kContourSamePlaceFraction * size;

  for (std::size_t i = 0; i < read.size(); ++i) {
    ContourBeingRead& r = read[i];
    Contour& contour = r.stored.contour;
    const std::string name = "contour " + std::to_string(i + 1);
    if (r.startLine == 0) return Failure{at(r.contourLine) + name + " has no start"};
    // Taking segments.back() further down needs at least one segment, so this has to be ruled out
    // first.
    if (contour.segments.empty()) return Failure{at(r.contourLine) + name + " has no segments"};
    const PlanePoint end = contour.end();
    if (r.markedClosed && !(end == contour.start)) {
      if (std::hypot(end.x - contour.start.x, end.y - contour.start.y) > tol) {
        return Failure{at(r.contourLine) + name + " is marked closed but ends at " +
                       placeText(end) + ", not at its start " + placeText(contour.start)};
      }
      // Within the same-place distance the ends are one: the contour closes
      // exactly, as the nesting and the offsets take a closed contour.
      contour.segments.back().to = contour.start;
    }
    // This comparison is exact, unlike the one for closed contours: an open contour that ends
    // within the tolerance of its start, but not on it, is accepted and stays open.
    if (!r.markedClosed && end == contour.start) {
      return Failure{at(r.contourLine) + name + " is marked open but ends at its start"};
    }
    // The segments are measured only after the closing step, so a last end that was moved onto the
    // start is checked where it now lies.
    PlanePoint from = contour.start;
    for (std::size_t k = 0; k < contour.segments.size(); ++k) {
      if (std::optional<std::string> fault = segmentFault(from, contour.segments[k], tol, size)) {
        return Failure{at(r.segmentLines[k]) + *fault};
      }
      from = contour.segments[k].to;
    }
  }
  return std::nullopt;
}

/// Reads the value of one start=, line= or arc= line into `segment` (a start
/// into its end), or says why it cannot, after "line N: ".
std::optional<std::string> readPlace(std::string_view name, std::string_view value,
                                     std::string_view content, Segment& segment) {
  const std::vector<std::string_view> fields = fieldsOf(value);
  const bool arc = name == "arc";
  // The count must match exactly, which also ensures that the indexes used below exist.
  if (fields.size() != (arc ? 5U : 2U)) {
    const std::string_view form = arc              ? "arc=X,Y,CX,CY,cw|ccw"
                                  : name == "line" ? "line=X,Y"
                                                   : "start=X,Y";
    return "expected " + std::string(form) + ", found " + quotedText(content);
  }
  const std::string_view of = name == "start" ? "the start's "
                              : arc           ? "the arc's end "
                                              : "the line's end ";
  // A fault may leave the segment partly filled; the caller drops it in that case.
  if (auto fault = readNumber(fields[0], std::string(of) + "X", segment.to.x)) return fault;
  if (auto fault = readNumber(fields[1], std::string(of) + "Y", segment.to.y)) return fault;
  if (!arc) return std::nullopt;
  if (auto fault = readNumber(fields[2], "the arc's centre X", segment.centre.x)) return fault;
  if (auto fault = readNumber(fields[3], "the arc's centre Y", segment.centre.y)) return fault;
  if (fields[4] == "cw") {
    segment.clockwise = true;
  } else if (fields[4] == "ccw") {
    segment.clockwise = false;
  } else {
    return "expected cw or ccw for the arc's turn, found " + foundText(fields[4]);
  }
  // The kind is set for arcs alone; a line or a start keeps the kind a new Segment has.
  segment.kind = SegmentKind::Arc;
  return std::nullopt;
}

/// Adds the lines of contour `number`: its contour line, its cut line where it
/// has a cut, its start and its segments.
void appendContourLines(std::string& text, std::size_t number, const Contour& contour,
                        const std::optional<ContourCut>& cut) {
  const auto place = [&text](PlanePoint p) {
    text += roundTripText(p.x);
    text += ',';
    text += roundTripText(p.y);
  };
  // Reading compares the contour's end with its start to judge this word, so isClosed() has to
  // agree with that comparison for the written lines to be accepted unchanged.
  text += "contour=" + std::to_string(number) + (contour.isClosed() ? " closed" : " open");
  text += kCrLf;
  if (cut) {
    text += "cut=";
    text += contourCutWord(*cut);
    text += kCrLf;
  }
  text += "start=";
  place(contour.start);
  text += kCrLf;
  for (const Segment& segment : contour.segments) {
    if (segment.kind == SegmentKind::Line) {
      text += "line=";
      place(segment.to);
    } else {
      text += "arc=";
      place(segment.to);
      text += ',';
      place(segment.centre);
      text += segment.clockwise ? ",cw" : ",ccw";
    }
    text += kCrLf;
  }
}

}  // namespace

std::string contourLinesText(const std::vector<StoredContour>& contours) {
  std::string text;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    appendContourLines(text, i + 1, contours[i].contour, contours[i].cut);
  }
  return text;
}

std::string contourLinesText(const std::vector<Contour>& contours,
                             const std::vector<std::optional<ContourCut>>& cuts) {
  std::string text;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    // Contours past the end of the cuts are written without a cut line, just like those whose cut
    // is empty.
    appendContourLines(text, i + 1, contours[i], i < cuts.size() ? cuts[i] : std::nullopt);
  }
  return text;
}

// The number of the first line must be at least 1, because 0 in startLine and cutLine means that
// no such line has been read.
Result<std::vector<StoredContour>> readContourLines(std::string_view text, std::size_t firstLine) {
  std::vector<ContourBeingRead> read;
  std::size_t line = firstLine;
  while (!text.empty()) {
    const std::string_view content = takeTrimmedLine(text);
    // Counted before blank lines are skipped, so the numbers in messages match the file.
    const std::size_t thisLine = line++;
    if (content.empty()) continue;

    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
      return Failure{at(thisLine) + "expected a contour line (name=value), found " +
                     quotedText(content)};
    }
    const std::string_view name = trimmed(content.substr(0, equals));
    const std::string_view value = trimmed(content.substr(equals + 1));
    if (name == "contour") {
      const std::vector<std::string_view> words = wordsOf(value);
      const std::string number = std::to_string(read.size() + 1);
      // The number is compared as text with the next one due, so after one contour only "2" will
      // do: "02", "3" and a repeated "1" are all refused.
      if (words.size() != 2 || words[0] != number || (words[1] != "closed" && words[1] != "open")) {
        return Failure{at(thisLine) + "expected contour=" + number +
                       " closed or contour=" + number + " open, found " + quotedText(content)};
      }
      ContourBeingRead next;
      next.markedClosed = words[1] == "closed";
      next.contourLine = thisLine;
      read.push_back(std::move(next));
      continue;
    }
    if (name != "cut" && name != "start" && name != "line" && name != "arc") {
      return Failure{at(thisLine) + "unknown contour line " + quotedText(name) +
                     " (known: " + std::string(kKnownNames) + ")"};
    }
    // Taking read.back() below needs a contour to be there.
    if (read.empty()) {
      return Failure{at(thisLine) + std::string(name) + "= stands before any contour= line"};
    }
    ContourBeingRead& current = read.back();
    const std::string contourName = "contour " + std::to_string(read.size());
    // A cut is handled before the start is looked for, so it may stand before the start, after it
    // or among the segments.
    if (name == "cut") {
      if (current.cutLine != 0) {
        return Failure{at(thisLine) + contourName + " has its cut twice (first on line " +
                       std::to_string(current.cutLine) + ")"};
      }
      const std::optional<ContourCut> cut = contourCutNamed(value);
      if (!cut) {
        return Failure{at(thisLine) +
                       "expected outside, inside, on, left, right, pocket or off for the cut of " +
                       contourName + ", found " + foundText(value)};
      }
      current.stored.cut = *cut;
      current.cutLine = thisLine;
      continue;
    }
    if (name == "start") {
      if (current.startLine != 0) {
        return Failure{at(thisLine) + contourName + " has its start twice (first on line " +
                       std::to_string(current.startLine) + ")"};
      }
    } else if (current.startLine == 0) {
      return Failure{at(thisLine) + contourName + " has a segment before its start= line"};
    }
    Segment segment;
    // A start is read into a segment too, as its end point, which is then copied into the contour
    // instead of being added to the segments.
    if (std::optional<std::string> fault = readPlace(name, value, content, segment)) {
      return Failure{at(thisLine) + *fault};
    }
    if (name == "start") {
      current.stored.contour.start = segment.to;
      current.startLine = thisLine;
    } else {
      current.stored.contour.segments.push_back(segment);
      current.segmentLines.push_back(thisLine);
    }
  }

  // Must run before the contours are moved out, since it may still shift the last end of a closed
  // one.
  if (std::optional<Failure> failure = checkContours(read)) return *failure;
  std::vector<StoredContour> contours;
  contours.reserve(read.size());
  for (ContourBeingRead& r : read) contours.push_back(std::move(r.stored));
  return contours;
}

}  // namespace vantrel
