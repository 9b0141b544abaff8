// SPDX-License-Identifier: GPL-3.0-or-later
// The overcut check that follows every recalculation in the window: a tidy
// 200-corner zig-zag, and a 200-corner scribble whose tool centres cross to the
// side the tool must stay off, where the check searches for the true depth;
// and a part of contours of 100,000 segments, whose tool path is planned and
// measured against every contour of the part.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "commands/recalculation.h"
#include "geometry/overcut_check.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace {

constexpr int kCorners = 200;

/// One "X,Y" line per corner as the entry box holds it.
std::string entryText(double (*x)(int), double (*y)(int)) {
  std::string text;
  for (int k = 0; k < kCorners; ++k) {
    text += std::to_string(x(k)) + "," + std::to_string(y(k)) + "\r\n";
  }
  return text;
}

void checkJob(benchmark::State& state, const std::string& text, bool round) {
  vantrel::JobState job;
  vantrel::applyStartUpDefaults(job);
  if (round) job.machining.corners = vantrel::CornerStyle::Round;
  const vantrel::Recalculation last = vantrel::recalculate(text, job);
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrel::checkOvercut(job, last.notes));
  }
  state.SetItemsProcessed(state.iterations() * kCorners);
}

void BM_OvercutCheckZigZag200(benchmark::State& state) {
  const std::string text = entryText([](int k) { return 12.3456 + 0.5 * k; },
                                     [](int k) { return k % 2 == 0 ? -7.25 : 7.25; });
  checkJob(state, text, state.range(0) != 0);
}
BENCHMARK(BM_OvercutCheckZigZag200)->Arg(0)->Arg(1);

/// Corners strewn over a 4 x 4 square, closer together than the half-inch tool:
/// the tool path doubles back over itself everywhere.
void BM_OvercutCheckScribble200(benchmark::State& state) {
  const std::string text =
      entryText([](int k) { return 2 + 2 * std::sin(k * 2.399963); },
                [](int k) { return 2 + 2 * std::cos(k * 1.618034 + 0.5 * (k * k % 7)); });
  checkJob(state, text, state.range(0) != 0);
}
BENCHMARK(BM_OvercutCheckScribble200)->Arg(0)->Arg(1);

/// A toothed outline of 25,000 teeth (100,000 segments, half of them arcs) with
/// a hole in it, the 6 mm tool fitting every gap: planning the part, then
/// measuring each move against the contours near it.
void BM_OvercutCheckPart100000(benchmark::State& state) {
  vantrel::JobState job = vantrel::testing::contourJob(
      {vantrel::testing::toothedOutline(25000), vantrel::testing::circle(0, 0, 100)});
  setToolDiameter(job, 1);
  const vantrel::OffsetNotes notes;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrel::checkOvercut(job, notes));
  }
  state.SetItemsProcessed(state.iterations() * 100002);
}
BENCHMARK(BM_OvercutCheckPart100000)->Unit(benchmark::kMillisecond);

}  // namespace
