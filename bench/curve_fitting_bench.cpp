// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing's spline followed by biarcs: a wavy clamped cubic of 200 control
// points, 796 mm long, at the millimetre and inch tolerances, and a whole
// ellipse beside it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "geometry/curve_fitting.h"

namespace {

// Times the turning of a spline and of an ellipse into chains of segments, and reports beside each
// time how many segments came out. Each curve is built before the timed loop, so the measurement
// covers the approximation and not the setup.
constexpr int kDegree = 3;
constexpr int kControlPoints = 200;

vantrel::SplineCurve wavySpline() {
  vantrel::SplineCurve s;
  s.degree = kDegree;
  for (int i = 0; i < kControlPoints; ++i) {
    s.controlPoints.push_back({4.0 * i, 20 * std::sin(0.5 * i) + 5 * std::cos(1.3 * i)});
  }
  // The knots are four zeros, then 1 to 196, then 197 four times: 204 in all, which is the control
  // points plus the degree plus one (200 + 3 + 1), as a B-spline needs. Changing either constant
  // keeps that sum.
  s.knots.assign(kDegree + 1, 0.0);
  for (int i = 1; i + kDegree < kControlPoints; ++i) s.knots.push_back(i);
  s.knots.insert(s.knots.end(), kDegree + 1, kControlPoints - kDegree);
  return s;
}

void BM_ApproximateSpline(benchmark::State& state) {
  const vantrel::SplineCurve spline = wavySpline();
  // Both arguments fit the same unscaled curve, so the second asks for a fit 25 times closer on
  // identical numbers.
  const double tolerance = state.range(0) == 0 ? 0.001 : 0.00004;
  std::size_t segments = 0;
  for (auto _ : state) {
    vantrel::PlanePoint start;
    auto chain = vantrel::approximateSpline(spline, tolerance, &start);
    segments = chain.value().size();
    benchmark::DoNotOptimize(chain.value().data());
    benchmark::ClobberMemory();
  }
  state.counters["segments"] = static_cast<double>(segments);
}
// 0: within 0.001 (millimetres); 1: within 0.00004 (inches).
BENCHMARK(BM_ApproximateSpline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ApproximateEllipse(benchmark::State& state) {
  const vantrel::EllipseArc ellipse{{0, 0}, {50, 0}, 0.6, 0, 2 * std::numbers::pi};
  std::size_t segments = 0;
  for (auto _ : state) {
    vantrel::PlanePoint start;
    auto chain = vantrel::approximateEllipse(ellipse, 0.001, &start);
    segments = chain.value().size();
    benchmark::DoNotOptimize(chain.value().data());
    benchmark::ClobberMemory();
  }
  state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_ApproximateEllipse)->Unit(benchmark::kMillisecond);

}  // namespace
