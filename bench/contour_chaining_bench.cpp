// SPDX-License-Identifier: GPL-3.0-or-later
// The chaining of a drawing of 100,000 loose segments into contours: 12,500
// filleted plates of 4 lines and 4 arcs each, in random order, every other
// segment drawn backwards and every other end a little apart from its neighbour,
// as CAD programs export a sheet of parts.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <utility>
#include <vector>

#include "input/contour_chaining.h"
#include "support/sample_contours.h"

namespace {

constexpr int kColumns = 125, kRows = 100;

std::vector<vantrel::DrawnSegment> sheetOfPlates() {
  std::vector<vantrel::DrawnSegment> segments;
  std::mt19937 random(3);
  std::uniform_real_distribution<double> apart(-0.003, 0.003);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const vantrel::Contour plate =
          vantrel::testing::filletedPlate(120.0 * column, 80.0 * row, 100, 60, 5);
      vantrel::PlanePoint at = plate.start;
      for (const vantrel::Segment& s : plate.segments) {
        vantrel::DrawnSegment drawn{at, s};
        drawn.start.x += apart(random);
        drawn.start.y += apart(random);
        segments.push_back(drawn);
        at = s.to;
      }
    }
  }
  for (std::size_t i = segments.size(); i > 1; --i) {
    std::swap(segments[i - 1], segments[random() % i]);
  }
  for (std::size_t i = 1; i < segments.size(); i += 2) {
    vantrel::DrawnSegment& s = segments[i];
    std::swap(s.start, s.segment.to);
    if (s.segment.kind == vantrel::SegmentKind::Arc) s.segment.clockwise = !s.segment.clockwise;
  }
  return segments;
}

void BM_ChainSegments(benchmark::State& state) {
  const std::vector<vantrel::DrawnSegment> segments = sheetOfPlates();
  for (auto _ : state) {
    vantrel::ChainedContours chained =
        vantrel::chainSegments(segments, vantrel::kMillimetreGapTolerance);
    benchmark::DoNotOptimize(chained.contours.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(segments.size()));
}
BENCHMARK(BM_ChainSegments)->Unit(benchmark::kMillisecond);

}  // namespace
