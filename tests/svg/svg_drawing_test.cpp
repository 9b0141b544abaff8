// SPDX-License-Identifier: GPL-3.0-or-later
// The SVG picture read back through Qt's SVG renderer and XML reader: a valid
// picture at true scale in the job's unit, and its three parts (the band the tool
// sweeps, the tool-centre path, the entered path) where the job puts them, in
// the Path view's colours.
#include "svg/svg_drawing.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "job/machining_settings.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

// A 20 x 10 mm rectangle, counter-clockwise, cut outside with a 6 mm tool.
constexpr std::string_view kRectangleMm = "0,0\r\n20,0\r\n20,10\r\n0,10\r\n0,0\r\n";

JobState millimetreJob(std::string_view entry, CornerStyle corners) {
  JobState job;
  applyStartUpDefaults(job);
  job.metric = kTrue;
  job.toolDiameter = 6;
  job.toolRadius = 3;
  job.offsetSide = kOffsetRight;
  job.machining.corners = corners;
  testing::computeFrom(entry, job);
  return job;
}

QByteArray picture(const JobState& job) {
  const Result<std::string> svg = svgDrawing(job);
  EXPECT_TRUE(svg.ok()) << (svg.ok() ? "" : svg.error());
  if (!svg.ok()) return {};
  return QByteArray(svg.value().data(), static_cast<qsizetype>(svg.value().size()));
}

struct SvgRoot {
  QString width, height, viewBox;
};

struct SvgStroke {
  QString colour, opacity, width, data;
};

/// The root element's size and the stroked paths, each with its group's stroke.
struct SvgParts {
  SvgRoot root;
  std::vector<SvgStroke> strokes;
};

SvgParts partsOf(const QByteArray& bytes) {
  SvgParts parts;
  QXmlStreamReader xml(bytes);
  std::vector<QXmlStreamAttributes> groups;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("g")) {
      groups.pop_back();
    }
    if (token != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    if (xml.name() == QLatin1String("svg")) {
      parts.root = {attributes.value("width").toString(), attributes.value("height").toString(),
                    attributes.value("viewBox").toString()};
    } else if (xml.name() == QLatin1String("g")) {
      groups.push_back(attributes);
    } else if (xml.name() == QLatin1String("path") && !groups.empty()) {
      const QXmlStreamAttributes& group = groups.back();
      parts.strokes.push_back(
          {group.value("stroke").toString(), group.value("stroke-opacity").toString(),
           group.value("stroke-width").toString(), attributes.value("d").toString()});
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return parts;
}

TEST(SvgDrawing, IsAValidPictureAtTrueScaleInTheJobsUnit) {
  struct Case {
    const char* name;
    bool metric;
    const char* width;
    const char* height;
    QRectF viewBox;
  };
  // The band reaches the tool radius beyond the tool centres; 5 mm or 0.2 in of
  // margin beyond it, rounded out to whole millimetres or tenths of an inch.
  const Case cases[] = {
      {"millimetres", true, "44mm", "34mm", QRectF(-12, -22, 44, 34)},
      {"inches", false, "32.6in", "22.6in", QRectF(-6.3, -16.3, 32.6, 22.6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = millimetreJob(kRectangleMm, CornerStyle::Round);
    job.metric = c.metric ? kTrue : kFalse;
    const QByteArray bytes = picture(job);
    const QSvgRenderer renderer(bytes);
    ASSERT_TRUE(renderer.isValid());
    const QRectF box = renderer.viewBoxF();
    EXPECT_NEAR(box.left(), c.viewBox.left(), 1e-9);
    EXPECT_NEAR(box.top(), c.viewBox.top(), 1e-9);
    EXPECT_NEAR(box.width(), c.viewBox.width(), 1e-9);
    EXPECT_NEAR(box.height(), c.viewBox.height(), 1e-9);
    const SvgParts parts = partsOf(bytes);
    EXPECT_EQ(parts.root.width.toStdString(), c.width);
    EXPECT_EQ(parts.root.height.toStdString(), c.height);
  }
}

TEST(SvgDrawing, HoldsTheBandTheToolCentrePathAndThePathOverThem) {
  const SvgParts parts = partsOf(picture(millimetreJob(kRectangleMm, CornerStyle::Round)));
  ASSERT_EQ(parts.strokes.size(), 3U);
  const SvgStroke& band = parts.strokes[0];
  const SvgStroke& centre = parts.strokes[1];
  const SvgStroke& path = parts.strokes[2];
  EXPECT_EQ(band.colour, "#00ff00");
  EXPECT_LT(band.opacity.toDouble(), 0.5);
  EXPECT_GT(band.opacity.toDouble(), 0);
  EXPECT_EQ(band.width, "6");  // the tool's diameter: r either side of its centre
  EXPECT_EQ(band.data, centre.data);
  EXPECT_EQ(centre.colour, "#00ff00");
  EXPECT_EQ(centre.opacity, "1");
  EXPECT_EQ(path.colour, "#0000c0");
  EXPECT_EQ(path.opacity, "1");
  EXPECT_EQ(path.width, "0.5");
  // Y turned downwards; the tool centre starts below the first corner, and the
  // round corners are curves, the path's corners straight lines.
  EXPECT_TRUE(path.data.startsWith("M0,0 L20,0 L20,-10 L0,-10")) << path.data.toStdString();
  EXPECT_TRUE(centre.data.startsWith("M0,3 L20,3 C")) << centre.data.toStdString();
  EXPECT_EQ(centre.data.count('C'), 4);
  const SvgParts sharp = partsOf(picture(millimetreJob(kRectangleMm, CornerStyle::Sharp)));
  ASSERT_EQ(sharp.strokes.size(), 3U);
  EXPECT_EQ(sharp.strokes[1].data.count('C'), 0);
}

TEST(SvgDrawing, RendersEachPartWhereTheJobPutsIt) {
  const QByteArray bytes = picture(millimetreJob(kRectangleMm, CornerStyle::Round));
  QSvgRenderer renderer(bytes);
  ASSERT_TRUE(renderer.isValid());
  constexpr int kPixelsPerMm = 10;
  const QRectF box = renderer.viewBoxF();
  QImage image(static_cast<int>(box.width() * kPixelsPerMm),
               static_cast<int>(box.height() * kPixelsPerMm), QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  auto at = [&](double x, double y) {
    return image.pixelColor(static_cast<int>((x - box.left()) * kPixelsPerMm),
                            static_cast<int>((-y - box.top()) * kPixelsPerMm));
  };
  struct Case {
    const char* name;
    double x, y;
    QColor colour;
  };
  const QColor bandGreen(191, 255, 191);  // a quarter of the green over white
  const Case cases[] = {
      {"the margin", -10, 20, Qt::white},
      {"inside the part, beyond the band", 10, 5, Qt::white},
      {"the entered path", 10, 0, QColor(0, 0, 192)},
      {"the tool centre", 10, -3, QColor(0, 255, 0)},
      {"the tool centre around a round corner", 20 + 3 / std::sqrt(2), -3 / std::sqrt(2),
       QColor(0, 255, 0)},
      {"the band between them", 10, -1.5, bandGreen},
      {"the band beyond the tool centre", 10, -4.5, bandGreen},
      {"the band around a round corner", 20 + 4.5 / std::sqrt(2), -4.5 / std::sqrt(2), bandGreen},
      {"beyond the band", 10, -6.5, Qt::white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QColor got = at(c.x, c.y);
    EXPECT_NEAR(got.red(), c.colour.red(), 2);
    EXPECT_NEAR(got.green(), c.colour.green(), 2);
    EXPECT_NEAR(got.blue(), c.colour.blue(), 2);
  }
}

TEST(SvgDrawing, TheEnteredPathShowsOverTheBandOnScreenAndOnPaper) {
  // The entered path is what a part is checked against: it must stand out from
  // the white paper and from the band, which covers it when the tool runs on the
  // line, and keep a width that a printer draws as a clear line.
  auto job = [](std::string_view entry, bool metric, std::int16_t side, float diameter) {
    JobState j;
    applyStartUpDefaults(j);
    j.metric = metric ? kTrue : kFalse;
    j.toolDiameter = diameter;
    j.toolRadius = diameter / 2;
    j.offsetSide = side;
    testing::computeFrom(entry, j);
    return j;
  };
  struct Case {
    const char* name;
    JobState job;
    double millimetresPerUnit;
    double pixelsPerUnit;
    double x, y;  ///< a point of the entered path
  };
  const Case cases[] = {
      {"millimetres, the tool outside", job(kRectangleMm, true, kOffsetRight, 6), 1, 10, 10, 0},
      {"millimetres, the tool on the line, its band over the path", job(kRectangleMm, true, 0, 6),
       1, 10, 10, 0},
      {"inches, the tool on the line", job(testing::kRectangleEntry, false, 0, 0.5F), 25.4, 250, 1,
       0},
  };
  constexpr double kNarrowestPrintedLineMm = 0.4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = picture(c.job);
    const SvgParts parts = partsOf(bytes);
    ASSERT_EQ(parts.strokes.size(), 3U);
    const SvgStroke& path = parts.strokes.back();  // drawn last: on top
    EXPECT_GE(path.width.toDouble() * c.millimetresPerUnit, kNarrowestPrintedLineMm);

    QSvgRenderer renderer(bytes);
    ASSERT_TRUE(renderer.isValid());
    const QRectF box = renderer.viewBoxF();
    QImage image(static_cast<int>(box.width() * c.pixelsPerUnit),
                 static_cast<int>(box.height() * c.pixelsPerUnit), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    const QColor onPath = image.pixelColor(static_cast<int>((c.x - box.left()) * c.pixelsPerUnit),
                                           static_cast<int>((-c.y - box.top()) * c.pixelsPerUnit));
    // Dark against white and against the light green band, even printed in grey.
    EXPECT_LT(onPath.lightnessF(), 0.5) << onPath.name().toStdString();
    EXPECT_LT(qGray(onPath.rgb()), 96) << onPath.name().toStdString();
    EXPECT_EQ(onPath, QColor(path.colour)) << "no band over it";
  }
}

// The plate with four holes and a slot: every contour in the path's stroke and
// every cut in the tool centres' and the band's, each where the part puts it.
/// The picture rendered at `pixelsPerUnit`, on black, and its view box.
std::pair<QImage, QRectF> rendered(const QByteArray& bytes, int pixelsPerUnit) {
  QSvgRenderer renderer(bytes);
  EXPECT_TRUE(renderer.isValid());
  const QRectF box = renderer.viewBoxF();
  QImage image(static_cast<int>(box.width() * pixelsPerUnit),
               static_cast<int>(box.height() * pixelsPerUnit), QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  return {image, box};
}

TEST(SvgDrawing, AnArcPastAHalfCircleIsDrawnRoundItsWholeSweep) {
  // Three quarters of a circle of radius 10 about X0 Y0, from (10, 0) round to
  // (0, -10), then back through the centre; cut outside with a 6 mm tool.
  const Contour pie =
      testing::ContourDrawing(10, 0).arcTo(0, -10, 0, 0, false).lineTo(0, 0).close().contour();
  const auto [image, box] = rendered(picture(testing::contourJob({pie})), 10);
  // The picture and its box by reference of their own: a lambda takes no
  // structured binding with every compiler the sanitizer build uses.
  const QImage& shown = image;
  const QRectF& frame = box;
  auto at = [&](double x, double y) {
    return shown.pixelColor(static_cast<int>((x - frame.left()) * 10),
                            static_cast<int>((-y - frame.top()) * 10));
  };
  const double d = 10 / std::sqrt(2.0);
  struct Case {
    const char* name;
    double x, y;
    QColor colour;
  };
  const Case cases[] = {
      {"the arc's third quarter", -d, -d, QColor(0, 0, 192)},
      {"its tool centre, 13 out", -d * 1.3, -d * 1.3, QColor(0, 255, 0)},
      {"the quarter the pie leaves out, beyond the band", d, -d, Qt::white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QColor got = at(c.x, c.y);
    EXPECT_NEAR(got.red(), c.colour.red(), 4);
    EXPECT_NEAR(got.green(), c.colour.green(), 4);
    EXPECT_NEAR(got.blue(), c.colour.blue(), 4);
  }
}

TEST(SvgDrawing, TabsCoverTheBandOverTheirSpansInOrange) {
  // The 20 x 10 mm rectangle cut outside with round corners and two tabs 6 + 6
  // long: the first lies along the bottom, its middle moved to X11 so that it
  // stays a tool radius off the corner, from X5 to X17; the second along the top.
  JobState job = millimetreJob(kRectangleMm, CornerStyle::Round);
  job.machining.tabs = 2;
  const QByteArray bytes = picture(job);
  const SvgParts parts = partsOf(bytes);
  // The band, the tool centres, the tabs across the band and along the tool
  // centres, the entered path over all.
  ASSERT_EQ(parts.strokes.size(), 5U);
  const SvgStroke& across = parts.strokes[2];
  const SvgStroke& along = parts.strokes[3];
  EXPECT_EQ(across.colour, "#f07000");
  EXPECT_EQ(across.width, "6");
  EXPECT_EQ(along.colour, "#f07000");
  EXPECT_EQ(along.opacity, "1");
  EXPECT_EQ(across.data, along.data);
  EXPECT_TRUE(along.data.startsWith("M5,3 L17,3")) << along.data.toStdString();
  EXPECT_EQ(parts.strokes[4].colour, "#0000c0");

  const auto [image, box] = rendered(bytes, 10);
  const QImage& shown = image;
  const QRectF& frame = box;
  auto at = [&](double x, double y) {
    return shown.pixelColor(static_cast<int>((x - frame.left()) * 10),
                            static_cast<int>((-y - frame.top()) * 10));
  };
  // Six tenths of the orange over the band's green over white.
  const QColor tabOverBand(220, 169, 76);
  const QColor bandGreen(191, 255, 191);
  struct Case {
    const char* name;
    double x, y;
    QColor colour;
  };
  const Case cases[] = {
      {"the tab between the part and the tool centre", 11, -1.5, tabOverBand},
      {"the tab beyond the tool centre", 11, -4.5, tabOverBand},
      {"the tab's tool centre", 11, -3, QColor(240, 112, 0)},
      {"just inside the tab's end", 16.7, -1.5, tabOverBand},
      {"just past the tab's end: it stops square", 17.3, -1.5, bandGreen},
      {"the band before the tab", 2, -1.5, bandGreen},
      {"the second tab, along the top", 9, 11.5, tabOverBand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QColor got = at(c.x, c.y);
    EXPECT_NEAR(got.red(), c.colour.red(), 4);
    EXPECT_NEAR(got.green(), c.colour.green(), 4);
    EXPECT_NEAR(got.blue(), c.colour.blue(), 4);
  }
}

TEST(SvgDrawing, APartDrawsEveryContourAndEveryCut) {
  const QByteArray bytes = picture(testing::contourJob(testing::plateWithHolesAndSlot()));
  const SvgParts parts = partsOf(bytes);
  ASSERT_EQ(parts.strokes.size(), 3U);
  const SvgStroke& band = parts.strokes[0];
  const SvgStroke& centre = parts.strokes[1];
  const SvgStroke& path = parts.strokes[2];
  EXPECT_EQ(band.data, centre.data);
  EXPECT_EQ(path.colour, "#0000c0");
  EXPECT_EQ(path.data.count('M'), 6);  // the outline, four holes, the slot
  EXPECT_EQ(centre.data.count('M'), 6);

  constexpr int kPixelsPerMm = 10;
  const auto [image, box] = rendered(bytes, kPixelsPerMm);
  EXPECT_NEAR(box.left(), -12, 1e-9);  // the band 6 beyond the outline, 5 of margin
  EXPECT_NEAR(box.width(), 124, 1e-9);
  struct Case {
    const char* name;
    double x, y;
    QColor colour;
  };
  const QColor pathBlue(0, 0, 192);
  const QColor toolGreen(0, 255, 0);
  const QColor bandGreen(191, 255, 191);
  // The holes (radius 4) are cut on a tool-centre circle of radius 1, the slot
  // (10 wide, across the middle) on lines 2 either side of its middle, the
  // outline 3 outside it.
  const Case cases[] = {
      {"the plate between its cuts", 50, 15, Qt::white},
      {"the outline", 50, 0, pathBlue},
      {"the outline's tool centre", 50, -3, toolGreen},
      {"the outline's band", 50, -4.5, bandGreen},
      {"a hole's edge", 90 + 4, 50, pathBlue},
      {"a hole's tool centre", 90 - 1, 50, toolGreen},
      {"a hole's band beyond its tool centre", 90 - 2.5, 50, bandGreen},
      {"the slot's edge", 50, 25, pathBlue},
      {"the slot's tool centre", 50, 32, toolGreen},
      {"the slot's middle, in its band", 50, 30, bandGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QColor got = image.pixelColor(static_cast<int>((c.x - box.left()) * kPixelsPerMm),
                                        static_cast<int>((-c.y - box.top()) * kPixelsPerMm));
    EXPECT_NEAR(got.red(), c.colour.red(), 2);
    EXPECT_NEAR(got.green(), c.colour.green(), 2);
    EXPECT_NEAR(got.blue(), c.colour.blue(), 2);
  }
}

TEST(SvgDrawing, AJobWithoutAPathOrTooLargeToDrawIsRefused) {
  const Result<std::string> empty = svgDrawing(testing::computedJob(""));
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error(),
            "There is no path to export: the job needs at least two different corners.");
  const Result<std::string> huge = svgDrawing(testing::computedJob("0,0\r\n1e300,0\r\n"));
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error(),
            "The job is too large for an SVG picture: its drawing reaches beyond 1000000 in.");
}

}  // namespace
}  // namespace vantrel
