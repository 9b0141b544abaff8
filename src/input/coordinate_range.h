// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <charconv>
#include <cmath>

namespace vantrel {

/// Magnitudes of corners are kept within this bound, so that the differences,
/// products and squares the job computes from corners stay finite and no view or
/// file ever shows "inf" or "nan".
inline constexpr double kLargestCoordinate = 1e300;

/// Whether a coordinate read from text lies beyond the kept range: its magnitude
/// is above `kLargestCoordinate`, an infinite value standing for one beyond the
/// double range.
constexpr bool isBeyondLargestCoordinate(double value) {
  return value > kLargestCoordinate || value < -kLargestCoordinate;
}

/// A coordinate of a drawing converted into the job's unit by `factor`. A
/// converted one is rounded to 15 significant digits, so that 1.1 cm gives 11 mm
/// rather than the product's 11.000000000000002.
inline double convertedCoordinate(double value, double factor) {
  if (factor == 1.0) return value;
  const double product = value * factor;
  if (!std::isfinite(product)) return product;
  std::array<char, 64> text{};
  auto written = std::to_chars(text.data(), text.data() + text.size(), product,
                               std::chars_format::general, 15);
  double rounded = product;
  std::from_chars(text.data(), written.ptr, rounded);
  return rounded;
}

}  // namespace vantrel
