// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/drawing_import.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>

#include "geometry/curve_fitting.h"
#include "input/coordinate_range.h"
#include "input/counted_kinds.h"
#include "job/message_text.h"
#include "job/number_text.h"

namespace vantrel {
namespace {

// ---------------------------------------------------------------------------
// The unit of the part.

/// The unit a drawing's coordinates are read in, and the factor that takes them
/// into the part's unit.
struct UnitReading {
  double factor = 1;
  bool millimetres = false;
  std::string text;
};

/// A unit $INSUNITS names that a part can be converted from.
struct KnownUnit {
  int insunits;
  const char* name;
  double millimetres;  ///< how many millimetres one of it is
  bool metric;         ///< whether a part drawn in it is cut in millimetres
};

constexpr std::array<KnownUnit, 5> kKnownUnits{{
    {1, "inches", 25.4, false},
    {2, "feet", 304.8, false},
    {4, "millimetres", 1, true},
    {5, "centimetres", 10, true},
    {6, "metres", 1000, true},
}};

const char* unitName(bool millimetres) { return millimetres ? "millimetres" : "inches"; }

UnitReading unitOf(std::optional<int> insunits, const DrawingImportOptions& options) {
  const bool fallback = options.askedMillimetres.value_or(options.jobMillimetres);
  if (!insunits || *insunits == 0) {
    return {1, fallback,
            std::string("The drawing names no unit: read as ") + unitName(fallback) + "."};
  }
  const auto known = std::find_if(kKnownUnits.begin(), kKnownUnits.end(),
                                  [&](const KnownUnit& u) { return u.insunits == *insunits; });
  if (known == kKnownUnits.end()) {
    return {1, fallback,
            "The drawing's unit ($INSUNITS " + std::to_string(*insunits) +
                ") is none of inches, feet, millimetres, centimetres and metres: read as " +
                unitName(fallback) + "."};
  }
  const bool millimetres = options.askedMillimetres.value_or(known->metric);
  const double partUnit = millimetres ? 1.0 : 25.4;
  const double factor = known->millimetres / partUnit;
  if (factor == 1) return {1, millimetres, {}};
  return {factor, millimetres,
          std::string("The drawing is in ") + known->name + ": its coordinates were converted to " +
              unitName(millimetres) + "."};
}

PlanePoint scaled(PlanePoint p, double factor) {
  return {convertedCoordinate(p.x, factor), convertedCoordinate(p.y, factor)};
}

bool beyondRange(PlanePoint p) {
  return !std::isfinite(p.x) || !std::isfinite(p.y) || isBeyondLargestCoordinate(p.x) ||
         isBeyondLargestCoordinate(p.y);
}

// ---------------------------------------------------------------------------
// Ellipses and splines as arcs and lines.

double dot(PlanePoint a, PlanePoint b) { return a.x * b.x + a.y * b.y; }
double cross(PlanePoint a, PlanePoint b) { return a.x * b.y - a.y * b.x; }
PlanePoint combined(double a, PlanePoint u, double b, PlanePoint v) {
  return {a * u.x + b * v.x, a * u.y + b * v.y};
}

/// The ellipse as the fitting takes it: its axes perpendicular, the major one
/// first, run counter-clockwise. A drawn ellipse's axes are conjugate once a
/// block stretched it; turning its parameter by t0 makes them the principal
/// ones, and a quarter turn more swaps them when the second is the longer. A
/// clockwise ellipse is run the other way round: the same points.
EllipseArc fittedEllipse(const DrawnEllipse& drawn) {
  PlanePoint u = drawn.majorAxis, v = drawn.minorAxis;
  double start = drawn.startParameter, end = drawn.endParameter;
  const double t0 = 0.5 * std::atan2(2 * dot(u, v), dot(u, u) - dot(v, v));
  const double c = std::cos(t0), s = std::sin(t0);
  PlanePoint major = combined(c, u, s, v), minor = combined(-s, u, c, v);
  start -= t0;
  end -= t0;
  if (dot(minor, minor) > dot(major, major)) {
    // cos(t) M + sin(t) m = cos(t - pi/2) m + sin(t - pi/2) (-M)
    const PlanePoint turned{-major.x, -major.y};
    major = minor;
    minor = turned;
    start -= std::numbers::pi / 2;
    end -= std::numbers::pi / 2;
  }
  if (cross(major, minor) < 0) {
    // cos(t) M + sin(t) m = cos(-t) M + sin(-t) (-m), run from -end to -start.
    const double from = -end, to = -start;
    start = from;
    end = to;
  }
  const double majorLength = std::hypot(major.x, major.y);
  const double minorLength = std::hypot(minor.x, minor.y);
  EllipseArc ellipse;
  ellipse.centre = drawn.centre;
  ellipse.majorAxis = major;
  ellipse.ratio = majorLength > 0 ? std::min(minorLength / majorLength, 1.0) : 0.0;
  ellipse.startParameter = start;
  ellipse.endParameter = end;
  // A whole ellipse stays whole: the fitting takes an end at its start as a turn.
  if (drawn.endParameter - drawn.startParameter >= 2 * std::numbers::pi) {
    ellipse.endParameter = ellipse.startParameter;
  }
  return ellipse;
}

SplineCurve fittedSpline(const DrawnSpline& drawn) {
  SplineCurve spline;
  spline.degree = drawn.degree;
  spline.knots = drawn.knots;
  spline.controlPoints = drawn.controlPoints;
  spline.weights = drawn.weights;
  spline.fitPoints = drawn.fitPoints;
  return spline;
}

/// Appends the chain that starts at `start` to the loose segments.
void appendChain(PlanePoint start, const std::vector<Segment>& chain,
                 std::vector<DrawnSegment>& segments) {
  PlanePoint at = start;
  for (const Segment& segment : chain) {
    segments.push_back({at, segment});
    at = segment.to;
  }
}

// ---------------------------------------------------------------------------
// The report's words.

/// A number as the operator reads it in a report: rounded to the four decimals
/// the program gives the machine, without trailing zeros.
std::string fourDecimalsText(double value) { return generalText(std::round(value * 1e4) / 1e4); }

std::string placeText(PlanePoint p) { return fourDecimalsText(p.x) + ", " + fourDecimalsText(p.y); }

/// A width to three significant digits, with its unit.
std::string widthText(double width, bool millimetres) {
  std::array<char, 32> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), width,
                                     std::chars_format::general, 3);
  double rounded = width;
  std::from_chars(buffer.data(), written.ptr, rounded);
  return generalText(rounded) + (millimetres ? " mm" : " in");
}

std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

/// What a layer holds, its lines, arcs and curves first: "4 lines, 1 arc and 2 texts".
std::string layerHoldings(const LayerContent& layer, bool withGeometry) {
  std::vector<std::size_t> counts;
  std::vector<KindWords> words;
  if (withGeometry) {
    counts = {layer.lines, layer.arcs, layer.ellipses, layer.splines};
    words = {{"line", "lines"}, {"arc", "arcs"}, {"ellipse", "ellipses"}, {"spline", "splines"}};
  }
  const std::span<const KindWords> uncut = uncutKindWords();
  for (std::size_t kind = 0; kind < kUncutKindCount; ++kind) {
    if (static_cast<UncutKind>(kind) == UncutKind::PaperSpace) continue;
    counts.push_back(layer.notCut.counts[kind]);
    words.push_back(uncut[kind]);
  }
  return countedKindsText(counts, words);
}

/// Lists at most `most` places, then counts the rest.
template <class Item, class Line>
void listPlaces(const std::vector<Item>& items, std::size_t most, const char* restOne,
                const char* restMany, std::vector<std::string>& lines, Line line) {
  for (std::size_t i = 0; i < items.size() && i < most; ++i) lines.push_back(line(items[i]));
  if (items.size() > most) {
    lines.push_back("And " + counted(items.size() - most, restOne, restMany) + ".");
  }
}

}  // namespace

std::vector<std::string> DrawingImportReport::lines(std::size_t mostPlaces) const {
  std::vector<std::string> lines{chaining.summary()};
  if (!unit.empty()) lines.push_back(unit);
  listPlaces(chaining.gaps, mostPlaces, "more gap closed", "more gaps closed", lines,
             [&](const ClosedGap& gap) {
               return "A gap of " + widthText(gap.width, millimetres) + " closed at " +
                      placeText(gap.place) + ".";
             });
  listPlaces(chaining.openEnds, mostPlaces, "more open end", "more open ends", lines,
             [](PlanePoint end) { return "An open end at " + placeText(end) + "."; });
  listPlaces(chaining.branches, mostPlaces, "more branch", "more branches", lines,
             [](const ChainBranch& branch) {
               return std::to_string(branch.ends) + " ends meet at " + placeText(branch.place) +
                      ": the chains end there.";
             });
  const std::size_t fitted = fittedEllipses + fittedSplines;
  if (fitted > 0) {
    const std::array<std::size_t, 2> counts{fittedEllipses, fittedSplines};
    const std::array<KindWords, 2> words{{{"ellipse", "ellipses"}, {"spline", "splines"}}};
    lines.push_back(countedKindsText(counts, words) + (fitted == 1 ? " was" : " were") +
                    " fitted with " + counted(fittedSegments, "arc or line", "arcs and lines") +
                    " within " + generalText(fitTolerance) + (millimetres ? " mm." : " in."));
  }
  lines.insert(lines.end(), curvesNotRead.begin(), curvesNotRead.end());
  for (const LayerContent& layer : layers) {
    if (!layer.read) continue;
    const std::string held = layerHoldings(layer, false);
    if (!held.empty()) {
      lines.push_back("Layer " + quotedText(layer.name) + ": " + held + " not read.");
    }
  }
  if (paperSpace > 0) {
    lines.push_back(counted(paperSpace, "paper-space entity", "paper-space entities") +
                    (paperSpace == 1 ? " was" : " were") + " not read.");
  }
  for (const LayerContent& layer : layers) {
    if (layer.read) continue;
    const char* why = layer.frozen ? " is frozen" : layer.off ? " is off" : " was not asked for";
    lines.push_back("Layer " + quotedText(layer.name) + why + ": its " +
                    layerHoldings(layer, true) + " not read.");
  }
  for (const std::string& name : missingLayers) {
    lines.push_back("No entity lies on layer " + quotedText(name) + ".");
  }
  return lines;
}

Result<ImportedDrawing> importDrawing(std::string_view bytes, const DrawingImportOptions& options) {
  LayerChoice choice;
  choice.named = options.layers;
  Result<DrawingSegments> read = readDrawingSegments(bytes, choice);
  if (!read) return read.failure();
  DrawingSegments& drawing = read.value();

  ImportedDrawing imported;
  DrawingImportReport& report = imported.report;
  const UnitReading unit = unitOf(drawing.insunits, options);
  imported.millimetres = unit.millimetres;
  report.millimetres = unit.millimetres;
  report.unit = unit.text;
  report.gap = options.gap.value_or(unit.millimetres ? kMillimetreGapTolerance : kInchGapTolerance);
  report.fitTolerance = unit.millimetres ? kMillimetreFitTolerance : kInchFitTolerance;

  // The curves are fitted in the drawing's own unit, within the tolerance taken
  // back into it, and converted with the rest.
  std::vector<DrawnSegment>& segments = drawing.segments;
  const double drawingTolerance = report.fitTolerance / unit.factor;
  const auto tooManySegments = [] {
    return Failure{"the drawing holds more than " + std::to_string(kMostDrawingSegments) +
                   " segments with its ellipses and splines fitted"};
  };
  for (const DrawnEllipse& ellipse : drawing.ellipses) {
    // Refused as soon as the curves make too many: a block of curves placed a
    // million times is not fitted a million times first.
    if (segments.size() > kMostDrawingSegments) return tooManySegments();
    PlanePoint start;
    Result<std::vector<Segment>> chain =
        approximateEllipse(fittedEllipse(ellipse), drawingTolerance, &start);
    if (!chain) {
      report.curvesNotRead.push_back("An ellipse was not read: " + chain.error() + ".");
      continue;
    }
    appendChain(start, chain.value(), segments);
    report.fittedSegments += chain.value().size();
    ++report.fittedEllipses;
    --drawing.notCut[UncutKind::Ellipse];
  }
  for (const DrawnSpline& spline : drawing.splines) {
    if (segments.size() > kMostDrawingSegments) return tooManySegments();
    PlanePoint start;
    Result<std::vector<Segment>> chain =
        approximateSpline(fittedSpline(spline), drawingTolerance, &start);
    if (!chain) {
      report.curvesNotRead.push_back("A spline was not read: " + chain.error() + ".");
      continue;
    }
    appendChain(start, chain.value(), segments);
    report.fittedSegments += chain.value().size();
    ++report.fittedSplines;
    --drawing.notCut[UncutKind::Spline];
  }
  if (segments.size() > kMostDrawingSegments) return tooManySegments();

  if (unit.factor != 1) {
    for (DrawnSegment& drawn : segments) {
      drawn.start = scaled(drawn.start, unit.factor);
      drawn.segment.to = scaled(drawn.segment.to, unit.factor);
      if (drawn.segment.kind == SegmentKind::Arc) {
        drawn.segment.centre = scaled(drawn.segment.centre, unit.factor);
      }
      if (beyondRange(drawn.start) || beyondRange(drawn.segment.to) ||
          beyondRange(drawn.segment.centre)) {
        return Failure{std::string("the drawing, converted to ") + unitName(unit.millimetres) +
                       ", lies beyond the largest coordinate a job takes"};
      }
    }
  }

  ChainedContours chained = chainSegments(segments, report.gap);
  report.chaining = std::move(chained.report);
  report.paperSpace = drawing.notCut[UncutKind::PaperSpace];
  report.layers = std::move(drawing.layers);
  for (const std::string& name : options.layers) {
    const bool holds = std::any_of(report.layers.begin(), report.layers.end(), [&](const auto& l) {
      return l.read && l.name.size() == name.size() &&
             std::equal(name.begin(), name.end(), l.name.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) ==
                      std::toupper(static_cast<unsigned char>(b));
             });
    });
    if (!holds) report.missingLayers.push_back(name);
  }
  if (chained.contours.empty()) {
    std::string text = "the drawing has nothing to cut: ";
    if (const std::size_t dropped = report.chaining.zeroLengthDropped; dropped > 0) {
      text += counted(dropped, "segment", "segments") +
              (dropped == 1 ? " has its ends" : " have their ends") + " within the gap of " +
              widthText(report.gap, unit.millimetres);
    } else {
      text += "no line, arc, circle, polyline, ellipse or spline";
      text += options.layers.empty() ? " in its model space" : " on the layers asked for";
    }
    const bool leftOut =
        std::any_of(report.layers.begin(), report.layers.end(),
                    [](const LayerContent& l) { return !l.read && l.geometry() > 0; });
    if (leftOut) text += " (frozen, off or not asked for layers hold some)";
    const std::string held = countedKindsText(drawing.notCut.counts, uncutKindWords());
    if (!held.empty()) text += "; it holds " + held;
    return Failure{std::move(text)};
  }
  imported.contours = std::move(chained.contours);
  return imported;
}

Result<std::vector<LayerContent>> layersWithGeometry(std::string_view bytes) {
  LayerChoice choice;
  choice.everyLayer = true;
  Result<DrawingSegments> read = readDrawingSegments(bytes, choice);
  if (!read) return read.failure();
  std::vector<LayerContent> layers;
  for (LayerContent& layer : read.value().layers) {
    if (layer.geometry() > 0) layers.push_back(std::move(layer));
  }
  return layers;
}

}  // namespace vantrel
