// SPDX-License-Identifier: GPL-3.0-or-later
// The rings that clear a 100 x 60 mm filleted pocket round two round islands
// with a 6 mm tool at a stepover of 0.4, beside GEOS buffering the same pocket
// (its arcs in chords within 0.001 mm) inward to the distance of every ring, the
// way the polygon libraries offset a pocket ring by ring.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/pocket_path.h"
#include "support/sample_contours.h"

#ifdef VANTREL_HAVE_GEOS
#include <geos_c.h>
#endif

namespace {

constexpr double kToolRadius = 3;
constexpr double kStepover = 0.4;

vantrel::Contour plate() { return vantrel::testing::filletedPlate(0, 0, 100, 60, 8); }

std::vector<vantrel::Contour> islands() {
  return {vantrel::testing::circle(30, 30, 9), vantrel::testing::circle(70, 30, 9)};
}

void BM_PocketPlate(benchmark::State& state) {
  const vantrel::Contour boundary = plate();
  const std::vector<vantrel::Contour> inside = islands();
  std::size_t rings = 0;
  for (auto _ : state) {
    vantrel::PocketPath pocket = vantrel::pocketPath(boundary, inside, {kToolRadius, kStepover});
    rings = pocket.rings.size();
    benchmark::DoNotOptimize(pocket.rings.data());
    benchmark::ClobberMemory();
  }
  state.counters["rings"] = static_cast<double>(rings);
}
BENCHMARK(BM_PocketPlate)->Unit(benchmark::kMillisecond);

// The same plate cleared with a 0.5 mm tool: some two hundred rings, where the
// cost of linking and ordering them (each ring against the ones cut before it)
// shows beside the offsets.
void BM_PocketPlateSmallTool(benchmark::State& state) {
  const vantrel::Contour boundary = plate();
  const std::vector<vantrel::Contour> inside = islands();
  std::size_t rings = 0;
  for (auto _ : state) {
    vantrel::PocketPath pocket = vantrel::pocketPath(boundary, inside, {0.25, kStepover});
    rings = pocket.rings.size();
    benchmark::DoNotOptimize(pocket.rings.data());
    benchmark::ClobberMemory();
  }
  state.counters["rings"] = static_cast<double>(rings);
}
BENCHMARK(BM_PocketPlateSmallTool)->Unit(benchmark::kMillisecond);

#ifdef VANTREL_HAVE_GEOS

constexpr double kChordTolerance = 0.001;

void BM_GeosPocketPlate(benchmark::State& state) {
  GEOSContextHandle_t context = GEOS_init_r();
  const auto ring = [&](const vantrel::Contour& contour) {
    const vantrel::testing::Polyline points = vantrel::testing::chorded(contour, kChordTolerance);
    GEOSCoordSequence* sequence =
        GEOSCoordSeq_create_r(context, static_cast<unsigned>(points.size()), 2);
    for (unsigned i = 0; i < points.size(); ++i) {
      GEOSCoordSeq_setXY_r(context, sequence, i, points[i].x, points[i].y);
    }
    return GEOSGeom_createLinearRing_r(context, sequence);
  };
  std::vector<GEOSGeometry*> holes;
  for (const vantrel::Contour& island : islands()) holes.push_back(ring(island));
  GEOSGeometry* pocket = GEOSGeom_createPolygon_r(context, ring(plate()), holes.data(),
                                                  static_cast<unsigned>(holes.size()));
  // The tool's round corners in chords within the same 0.001 mm.
  const double chordAngle = 2 * std::acos(1 - kChordTolerance / kToolRadius);
  const int quadrantSegments = static_cast<int>(std::ceil(std::numbers::pi / 2 / chordAngle));
  const double step = 2 * kToolRadius * kStepover;
  for (auto _ : state) {
    int levels = 0;
    for (double distance = kToolRadius;; distance += step) {
      GEOSGeometry* shrunk = GEOSBuffer_r(context, pocket, -distance, quadrantSegments);
      const bool empty = GEOSisEmpty_r(context, shrunk) != 0;
      benchmark::DoNotOptimize(shrunk);
      GEOSGeom_destroy_r(context, shrunk);
      if (empty) break;
      ++levels;
    }
    state.counters["levels"] = levels;
  }
  GEOSGeom_destroy_r(context, pocket);
  GEOS_finish_r(context);
}
BENCHMARK(BM_GeosPocketPlate)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
