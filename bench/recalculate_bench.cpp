// SPDX-License-Identifier: GPL-3.0-or-later
// The recalculation that every view, print and save runs first, measured against
// the work no implementation can avoid for the same corners.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "commands/recalculation.h"
#include "geometry/tool_path.h"

namespace {

constexpr int kCorners = 200;

/// A 200-corner zig-zag with varied digits, one "X,Y" line per corner as the
/// entry box holds it.
std::string zigZagEntryText() {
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
  return text;
}

void BM_Recalculate200(benchmark::State& state) {
  const std::string text = zigZagEntryText();
  vantrel::JobState job;
  vantrel::applyStartUpDefaults(job);
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrel::recalculate(text, job));
    benchmark::DoNotOptimize(&job);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCorners);
}
BENCHMARK(BM_Recalculate200);

/// The same recalculation with round corners, and the tool path it gives: the
/// zig-zag rounds every other corner.
void BM_RecalculateRound200(benchmark::State& state) {
  const std::string text = zigZagEntryText();
  vantrel::JobState job;
  vantrel::applyStartUpDefaults(job);
  job.machining.corners = vantrel::CornerStyle::Round;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrel::recalculate(text, job));
    vantrel::ToolPath path = vantrel::toolPath(job);
    benchmark::DoNotOptimize(path.moves.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCorners);
}
BENCHMARK(BM_RecalculateRound200);

/// The unavoidable work for the same corners: converting the 400 numbers from
/// their text, and per corner the two segment angles, the sine of the half angle
/// and the cosine and sine of the bisector angle.
void BM_OffsetMathFloor200(benchmark::State& state) {
  const std::string text = zigZagEntryText();
  std::vector<std::string_view> numbers;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::size_t lineEnd = rest.find("\r\n");
    numbers.push_back(rest.substr(0, comma));
    numbers.push_back(rest.substr(comma + 1, lineEnd - comma - 1));
    rest.remove_prefix(lineEnd + 2);
  }
  std::vector<double> values(numbers.size());

  for (auto _ : state) {
    for (std::size_t k = 0; k < numbers.size(); ++k) {
      std::from_chars(numbers[k].data(), numbers[k].data() + numbers[k].size(), values[k]);
    }
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
    for (int i = 0; i < kCorners; ++i) {
      // Ratios from the converted values keep each call's argument unknown to the
      // compiler; the same five calls as every corner of the recalculation.
      const double a = values[2 * static_cast<std::size_t>(i)];
      const double b = values[2 * static_cast<std::size_t>(i) + 1];
      double inAngle = std::atan(b / a);
      double outAngle = std::atan(a / b);
      benchmark::DoNotOptimize(inAngle);
      benchmark::DoNotOptimize(outAngle);
      double halfSine = std::sin((inAngle - outAngle) * 0.5);
      double bisectorAngle = inAngle + outAngle;
      double bisectCos = std::cos(bisectorAngle);
      double bisectSin = std::sin(bisectorAngle);
      benchmark::DoNotOptimize(halfSine);
      benchmark::DoNotOptimize(bisectCos);
      benchmark::DoNotOptimize(bisectSin);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCorners);
}
BENCHMARK(BM_OffsetMathFloor200);

}  // namespace
