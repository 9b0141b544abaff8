// SPDX-License-Identifier: GPL-3.0-or-later
#include "svg/svg_drawing.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "job/number_text.h"
#include "output/export_drawing.h"

namespace vantrel {
namespace {

// The tool-centre path and the band in the Path view's green. The entered path
// is the line a part is checked against: the Path view's yellow all but vanishes
// on white paper and under the band, so the picture draws it in a dark blue that
// stands out from white and green alike, and in grey on a black-and-white printer.
const QColor kPathColour(0, 0, 192);
const QColor kToolColour(0, 255, 0);
/// How much of the tool's green the band shows over the white.
constexpr double kBandOpacity = 0.25;
/// The holding tabs in an orange that stands out from the green and the blue:
/// across the band over each tab's span, where the tool rises to the tab's top,
/// and along its tool-centre line.
const QColor kTabColour(240, 112, 0);
/// How much of the orange the tabs show over the band.
constexpr double kTabOpacity = 0.6;

/// The picture's units: the width of the tool-centre line and of the entered
/// path's line (twice as wide, so that it shows when printed), the margin beyond
/// the band, drawing units, and the steps per unit its edges are rounded out to.
struct PictureUnits {
  const char* name;
  double lineWidth, pathWidth, margin, stepsPerUnit;
};
constexpr PictureUnits kMillimetres{"mm", 0.25, 0.5, 5, 1};
constexpr PictureUnits kInches{"in", 0.01, 0.02, 0.2, 10};

/// The box the picture holds, drawing units with Y upwards.
struct Box {
  double left = HUGE_VAL, bottom = HUGE_VAL, right = -HUGE_VAL, top = -HUGE_VAL;

  void add(double x, double y, double around = 0) {
    left = std::min(left, x - around);
    right = std::max(right, x + around);
    bottom = std::min(bottom, y - around);
    top = std::max(top, y + around);
  }
};

/// Every point of `line`; an arc with the whole circle it lies on.
void addPolyline(Box& box, const DrawingPolyline& line, double around) {
  for (const DrawingVertex& vertex : line.vertices) {
    box.add(vertex.at.x, vertex.at.y, around);
    if (vertex.bulge != 0) {
      const double radius =
          std::hypot(vertex.at.x - vertex.centre.x, vertex.at.y - vertex.centre.y);
      box.add(vertex.centre.x, vertex.centre.y, radius + around);
    }
  }
}

/// The picture's point for the job's point: Y turned downwards.
QPointF picturePoint(PathPoint p) { return {p.x, -p.y}; }

/// `line` as a painter path; an arc segment is an arc about its centre.
QPainterPath painterPath(const DrawingPolyline& line) {
  QPainterPath path;
  const std::size_t count = line.vertices.size();
  if (count == 0) return path;
  path.moveTo(picturePoint(line.vertices.front().at));
  const std::size_t segments = line.closed ? count : count - 1;
  for (std::size_t k = 0; k < segments; ++k) {
    const DrawingVertex& from = line.vertices[k];
    const PathPoint to = line.vertices[(k + 1) % count].at;
    if (from.bulge == 0) {
      path.lineTo(picturePoint(to));
      continue;
    }
    // The painter's angles run counter-clockwise as the job's do: turning Y
    // downwards for the picture turns the painter's own angle convention too.
    const PathPoint c = from.centre;
    const double radius = std::hypot(from.at.x - c.x, from.at.y - c.y);
    const double start = std::atan2(from.at.y - c.y, from.at.x - c.x) * 180 / std::numbers::pi;
    const double sweep = 4 * std::atan(from.bulge) * 180 / std::numbers::pi;
    path.arcTo(QRectF(c.x - radius, -c.y - radius, 2 * radius, 2 * radius), start, sweep);
    // The arc ends where the next vertex stands, to the last digit.
    path.lineTo(picturePoint(to));
  }
  if (line.closed) path.closeSubpath();
  return path;
}

QPen pen(const QColor& colour, double width) {
  QPen result(colour);
  result.setWidthF(width);
  result.setCapStyle(Qt::RoundCap);
  result.setJoinStyle(Qt::RoundJoin);
  return result;
}

}  // namespace

Result<std::string> svgDrawing(const JobState& job) {
  Result<ExportDrawing> made = exportDrawing(job);
  if (!made) return made.failure();
  const ExportDrawing& drawing = made.value();
  const PictureUnits& units = drawing.metric ? kMillimetres : kInches;
  const double radius = std::isfinite(drawing.toolRadius) && drawing.toolRadius > 0
                            ? static_cast<double>(drawing.toolRadius)
                            : 0.0;

  Box box;
  for (const DrawingPolyline& line : drawing.paths) addPolyline(box, line, units.pathWidth / 2);
  for (const DrawingPolyline& line : drawing.toolCentres) {
    addPolyline(box, line, radius + units.lineWidth);
  }
  // The edges on whole steps (millimetres, tenths of an inch), so that the size
  // reads as it prints; each is its count of steps over the steps per unit, the
  // double nearest that decimal.
  const double steps = units.stepsPerUnit;
  const double leftSteps = std::floor((box.left - units.margin) * steps);
  const double rightSteps = std::ceil((box.right + units.margin) * steps);
  const double bottomSteps = std::floor((box.bottom - units.margin) * steps);
  const double topSteps = std::ceil((box.top + units.margin) * steps);
  const double left = leftSteps / steps, right = rightSteps / steps;
  const double bottom = bottomSteps / steps, top = topSteps / steps;
  const double width = (rightSteps - leftSteps) / steps;
  const double height = (topSteps - bottomSteps) / steps;
  // The generator writes six significant digits: beyond a million units its
  // numbers could no longer place the lines.
  constexpr double kLargest = 1e6;
  if (!(std::max({std::fabs(left), std::fabs(right), std::fabs(bottom), std::fabs(top), width,
                  height}) < kLargest)) {
    return Failure{std::string("The job is too large for an SVG picture: its drawing reaches "
                               "beyond 1000000 ") +
                   units.name + "."};
  }

  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setTitle(QStringLiteral("Vantrel job"));
  generator.setDescription(
      QStringLiteral("The entered path, the tool-centre path and the band the tool sweeps, "
                     "at true scale"));
  QPainter painter;
  if (!painter.begin(&generator)) return Failure{"cannot draw the SVG picture"};
  // The picture has no text, but the generator writes the painter's font with
  // every group: one with a size keeps it from writing a size of -1, which SVG
  // readers warn about.
  QFont font;
  font.setPointSizeF(10);
  painter.setFont(font);
  painter.fillRect(QRectF(left, -top, width, height), Qt::white);

  // Every cut's tool-centre path in one painter path, so that one stroke draws
  // the band of them all.
  QPainterPath toolCentre;
  for (const DrawingPolyline& line : drawing.toolCentres) toolCentre.addPath(painterPath(line));
  if (radius > 0) {
    // The band: the tool-centre path stroked as wide as the tool, its ends and
    // turns round as the tool is. One stroke, so where it overlaps itself it is
    // no darker.
    QColor band = kToolColour;
    band.setAlphaF(static_cast<float>(kBandOpacity));
    painter.strokePath(toolCentre, pen(band, 2 * radius));
  }
  painter.strokePath(toolCentre, pen(kToolColour, units.lineWidth));
  if (!drawing.tabs.empty()) {
    QPainterPath tabs;
    for (const DrawingPolyline& line : drawing.tabs) tabs.addPath(painterPath(line));
    if (radius > 0) {
      // As wide as the band and cut square at the tab's ends, so that it covers
      // just the stretch the tool does not cut to full depth.
      QColor across = kTabColour;
      across.setAlphaF(static_cast<float>(kTabOpacity));
      QPen square = pen(across, 2 * radius);
      square.setCapStyle(Qt::FlatCap);
      painter.strokePath(tabs, square);
    }
    painter.strokePath(tabs, pen(kTabColour, 2 * units.lineWidth));
  }
  // The entered path (or the part's contours) last, over the band and the
  // tool-centre lines.
  QPainterPath entered;
  for (const DrawingPolyline& line : drawing.paths) entered.addPath(painterPath(line));
  painter.strokePath(entered, pen(kPathColour, units.pathWidth));
  painter.end();

  // Without a size set the generator writes none (it would write millimetres from
  // whole pixels): the picture's size in the job's unit and its view box go onto
  // the root element.
  const QByteArray element = "<svg ";
  const qsizetype at = bytes.indexOf(element);
  if (at < 0) return Failure{"cannot draw the SVG picture"};
  const std::string size = "width=\"" + roundTripText(width) + units.name + "\" height=\"" +
                           roundTripText(height) + units.name + "\" viewBox=\"" +
                           roundTripText(left) + " " + roundTripText(-top) + " " +
                           roundTripText(width) + " " + roundTripText(height) + "\" ";
  bytes.insert(at + element.size(), size.c_str());
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace vantrel
