// SPDX-License-Identifier: GPL-3.0-or-later
// The program of a long job in many passes, measured against writing the same
// numbers with the standard library's fastest conversion into one buffer; and
// the program of a part of 5,000 segments, half of them arcs.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "commands/recalculation.h"
#include "job/machining_settings.h"
#include "output/cnc_program.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace {

constexpr int kCorners = 200;
constexpr int kPasses = 100;

/// A 200-corner zig-zag, recalculated, cut 10 deep in passes of 0.1: 100 passes
/// of 200 moves.
vantrel::JobState deepZigZagJob() {
  std::string text;
  for (int k = 0; k < kCorners; ++k) {
    const double x = 12.3456 + 0.5 * k + 0.0137 * (k % 7);
    const double y = (k % 2 == 0 ? -7.25 : 7.25) + 0.031 * (k % 11);
    char buffer[64];
    const auto xEnd = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 4);
    *xEnd.ptr = ',';
    const auto yEnd =
        std::to_chars(xEnd.ptr + 1, buffer + sizeof buffer, y, std::chars_format::fixed, 4);
    text.append(buffer, yEnd.ptr);
    text += "\r\n";
  }
  vantrel::JobState job;
  vantrel::applyStartUpDefaults(job);
  vantrel::recalculate(text, job);
  job.machining.cutDepth = 10.0F;
  job.machining.passDepth = 0.1F;
  job.machining.plungeFeed = 5.0F;
  return job;
}

void BM_CncProgram200x100(benchmark::State& state) {
  const vantrel::JobState job = deepZigZagJob();
  if (vantrel::cuttingLevels(job.machining).size() != kPasses) {
    state.SkipWithError("the job does not cut 100 passes");
    return;
  }
  for (auto _ : state) {
    std::string program = vantrel::cncProgram(job);
    benchmark::DoNotOptimize(program.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCorners * kPasses);
}
BENCHMARK(BM_CncProgram200x100);

/// A closed ring of 200 corners, zig-zagging between radii 50 and 45, cut
/// outside 10 deep in passes of 0.1 (mm): 100 passes of 200 moves round a loop.
vantrel::JobState deepRingJob() {
  std::string text;
  for (int k = 0; k <= kCorners; ++k) {
    const double angle = 2 * 3.14159265358979 * (k % kCorners) / kCorners;
    const double radius = k % 2 == 0 ? 50.0 : 45.0;
    text += std::to_string(radius * std::cos(angle)) + "," +
            std::to_string(radius * std::sin(angle)) + "\r\n";
  }
  vantrel::JobState job;
  vantrel::applyStartUpDefaults(job);
  job.metric = vantrel::kTrue;
  job.offsetSide = vantrel::kOffsetRight;
  vantrel::setToolDiameter(job, 3);
  vantrel::recalculate(text, job);
  job.machining.cutDepth = 10.0F;
  job.machining.passDepth = 0.1F;
  job.machining.plungeFeed = 5.0F;
  return job;
}

/// The ring's program as it is cut plunging, and with 4 holding tabs, ramp
/// entry and a finishing allowance (its finishing pass where the tool path has
/// one): the second should take at most half as long again.
void BM_CncProgramRing200x100(benchmark::State& state) {
  vantrel::JobState job = deepRingJob();
  if (state.range(0) != 0) {
    job.machining.tabs = 4;
    job.machining.tabWidth = 5;
    job.machining.tabHeight = 2;
    job.machining.entryStyle = vantrel::EntryStyle::Ramp;
    job.machining.rampAngle = 3;
    job.machining.finishAllowance = 0.3F;
  }
  if (vantrel::cuttingLevels(job.machining).size() != kPasses) {
    state.SkipWithError("the job does not cut 100 passes");
    return;
  }
  for (auto _ : state) {
    std::string program = vantrel::cncProgram(job);
    benchmark::DoNotOptimize(program.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCorners * kPasses);
}
BENCHMARK(BM_CncProgramRing200x100)->Arg(0)->Arg(1);

/// The least any writer of the same moves does: for each of the 20,000 moves, the
/// X and Y of its tool centre with four decimals and the Z of its level, each by
/// std::to_chars, with the words' letters, into one buffer reserved beforehand.
void BM_ProgramFloor200x100(benchmark::State& state) {
  const vantrel::JobState job = deepZigZagJob();
  const std::vector<float> levels = vantrel::cuttingLevels(job.machining);
  std::vector<char> buffer(static_cast<std::size_t>(kCorners) * kPasses * 64);
  for (auto _ : state) {
    char* out = buffer.data();
    char* const end = buffer.data() + buffer.size();
    for (const float level : levels) {
      for (int i = 1; i <= job.pointCount; ++i) {
        out = std::copy_n("G01 X", 5, out);
        out = std::to_chars(out, end, job.points.cutterX[i], std::chars_format::fixed, 4).ptr;
        out = std::copy_n(" Y", 2, out);
        out = std::to_chars(out, end, job.points.cutterY[i], std::chars_format::fixed, 4).ptr;
        out = std::copy_n(" Z", 2, out);
        out = std::to_chars(out, end, -level).ptr;
        out = std::copy_n("\r\n", 2, out);
      }
    }
    benchmark::DoNotOptimize(buffer.data());
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCorners * kPasses);
}
BENCHMARK(BM_ProgramFloor200x100);

/// 1,250 teeth of four segments each, two of them arcs, cut outside by a tool of
/// radius 0.8 that fits the gaps between them, in one pass.
constexpr int kTeeth = 1250;

void BM_CncProgramPart5000(benchmark::State& state) {
  vantrel::JobState job = vantrel::testing::contourJob({vantrel::testing::toothedOutline(kTeeth)});
  vantrel::setToolDiameter(job, 1.6F);
  for (auto _ : state) {
    std::string program = vantrel::cncProgram(job);
    benchmark::DoNotOptimize(program.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTeeth * 4);
}
BENCHMARK(BM_CncProgramPart5000)->Unit(benchmark::kMillisecond);

}  // namespace
