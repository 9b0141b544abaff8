// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

}  // namespace vantrel
