// SPDX-License-Identifier: GPL-3.0-or-later
// The exact offset of a part of 5,000 segments, half of them arcs, beside GEOS
// buffering the same part with its arcs in chords within 0.001 mm, the way the
// polygon libraries offset a drawing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/contour_offset.h"
#include "support/sample_contours.h"

#ifdef VANTREL_HAVE_GEOS
#include <geos_c.h>
#endif

namespace {

/// 1,250 teeth of four segments each, two of them arcs.
constexpr int kTeeth = 1250;
/// The tool's radius: it fits the gaps between the teeth.
constexpr double kToolRadius = 0.8;

void BM_OffsetDrawing(benchmark::State& state) {
  const vantrel::Contour part = vantrel::testing::toothedOutline(kTeeth);
  for (auto _ : state) {
    vantrel::ContourOffset offset =
        vantrel::offsetContour(part, kToolRadius, vantrel::CutSide::Right);
    benchmark::DoNotOptimize(offset.toolPaths.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(part.segments.size()));
}
BENCHMARK(BM_OffsetDrawing)->Unit(benchmark::kMillisecond);

#ifdef VANTREL_HAVE_GEOS

constexpr double kChordTolerance = 0.001;

void BM_GeosBufferDrawing(benchmark::State& state) {
  const vantrel::Contour part = vantrel::testing::toothedOutline(kTeeth);
  const vantrel::testing::Polyline ring = vantrel::testing::chorded(part, kChordTolerance);
  GEOSContextHandle_t context = GEOS_init_r();
  GEOSCoordSequence* sequence =
      GEOSCoordSeq_create_r(context, static_cast<unsigned>(ring.size()), 2);
  for (unsigned i = 0; i < ring.size(); ++i) {
    GEOSCoordSeq_setXY_r(context, sequence, i, ring[i].x, ring[i].y);
  }
  GEOSGeometry* area =
      GEOSGeom_createPolygon_r(context, GEOSGeom_createLinearRing_r(context, sequence), nullptr, 0);
  // The tool's round corners in chords within the same 0.001 mm.
  const double chordAngle = 2 * std::acos(1 - kChordTolerance / kToolRadius);
  const int quadrantSegments = static_cast<int>(std::ceil(std::numbers::pi / 2 / chordAngle));
  for (auto _ : state) {
    GEOSGeometry* grown = GEOSBuffer_r(context, area, kToolRadius, quadrantSegments);
    benchmark::DoNotOptimize(grown);
    GEOSGeom_destroy_r(context, grown);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(part.segments.size()));
  state.counters["vertices"] = static_cast<double>(ring.size());
  GEOSGeom_destroy_r(context, area);
  GEOS_finish_r(context);
}
BENCHMARK(BM_GeosBufferDrawing)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
