// SPDX-License-Identifier: GPL-3.0-or-later
// The overcut check that follows every recalculation in the window: a tidy
// 200-corner zig-zag, and a 200-corner scribble whose tool centres cross to the
// side the tool must stay off, where the check searches for the true depth.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "commands/recalculation.h"
#include "geometry/overcut_check.h"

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

}  // namespace
