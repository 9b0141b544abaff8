// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/arc_walk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "view/tool_centre_walk.h"

namespace vantrel {
namespace {

// The finest step kept, as a fraction of the arc's length, as along a segment.
constexpr double kMaxSteps = 2305843009213693952.0;  // 2^61

// One circle handed over as a run of its own.
class OneCircle final : public CircleRun {
 public:
  OneCircle(DevicePixel pixel, DrawingPoint centre) : CircleRun(pixel, 0, 0, 1), centre_(centre) {}
  DrawingPoint centre(std::int32_t) const override { return centre_; }

 private:
  DrawingPoint centre_;
};

// The last step in [lo, hi] for which `holds` is true, given that it holds at lo
// and, once false, stays false.
template <class Holds>
std::int64_t lastHolding(std::int64_t lo, std::int64_t hi, Holds holds) {
  // Doubling strides from lo, then halving, so a short run costs a few probes.
  std::int64_t good = lo, stride = 1;
  while (good < hi) {
    const std::int64_t probe = good + std::min(stride, hi - good);
    if (!holds(probe)) {
      hi = probe - 1;
      break;
    }
    good = probe;
    stride *= 2;
  }
  while (good < hi) {
    const std::int64_t mid = good + (hi - good + 1) / 2;
    if (holds(mid)) {
      good = mid;
    } else {
      hi = mid - 1;
    }
  }
  return good;
}

// The first step in [lo, hi] for which `holds` is true, hi + 1 when none does,
// given that once true it stays true.
template <class Holds>
std::int64_t firstHolding(std::int64_t lo, std::int64_t hi, Holds holds) {
  std::int64_t top = hi + 1;
  while (lo < top) {
    const std::int64_t mid = lo + (top - lo) / 2;
    if (holds(mid)) {
      top = mid;
    } else {
      lo = mid + 1;
    }
  }
  return top;
}

// The steps in [lo, hi] whose pixel coordinate `coord` lies in [low, high], where
// `coord` moves one way only over the range: an interval, empty when first > last.
template <class Coord>
std::pair<std::int64_t, std::int64_t> stepsWithin(std::int64_t lo, std::int64_t hi, Coord coord,
                                                  std::int64_t low, std::int64_t high) {
  if (coord(lo) <= coord(hi)) {
    const std::int64_t first =
        firstHolding(lo, hi, [&](std::int64_t k) { return coord(k) >= low; });
    const std::int64_t last =
        firstHolding(lo, hi, [&](std::int64_t k) { return coord(k) > high; }) - 1;
    return {first, last};
  }
  const std::int64_t first = firstHolding(lo, hi, [&](std::int64_t k) { return coord(k) <= high; });
  const std::int64_t last =
      firstHolding(lo, hi, [&](std::int64_t k) { return coord(k) < low; }) - 1;
  return {first, last};
}

// The pixels the centres of an arc's steps land on, each step's centre worked
// out once: the searches below ask for the same steps again and again, and every
// centre costs a sine and a cosine. Step k keeps slot k modulo the slots, so an
// arc of up to that many steps (every arc of an ordinary tool or an engraving
// one) works out each of its centres once at most; a longer arc keeps the
// latest step of each slot.
class ArcStepPixels {
 public:
  ArcStepPixels(const ToolArcWalk& walk, const PixelMapping& mapping)
      : walk_(walk), mapping_(mapping) {}

  DevicePixel pixel(std::int64_t k) { return entry(k).pixel; }
  DrawingPoint centre(std::int64_t k) { return entry(k).centre; }

 private:
  static constexpr std::size_t kSlots = 32;
  struct Entry {
    std::int64_t step = -1;
    DrawingPoint centre;
    DevicePixel pixel;
  };
  const Entry& entry(std::int64_t k) {
    Entry& e = entries_[static_cast<std::size_t>(k) % kSlots];
    if (e.step != k) {
      e.step = k;
      e.centre = walk_.centre(k);
      e.pixel = mapping_.toPixel(e.centre.x, e.centre.y);
    }
    return e;
  }

  const ToolArcWalk& walk_;
  const PixelMapping& mapping_;
  std::array<Entry, kSlots> entries_{};
};

}  // namespace

ToolArcWalk::ToolArcWalk(PathPoint from, const ToolMove& arc, float toolDiameter)
    : centreX_(arc.centre.x),
      centreY_(arc.centre.y),
      radius_(segmentLength(from.x - arc.centre.x, from.y - arc.centre.y)),
      turn_(arc.clockwise ? -1 : 1),
      step_(toolDiameter / 3.0F) {
  const double length = radius_ * arcSweep(from, arc);
  if (!(step_ > 0) || !std::isfinite(step_) || !(length > 0) || !std::isfinite(length)) return;
  startAngle_ = std::atan2(from.y - centreY_, from.x - centreX_);
  if (!(length / step_ < kMaxSteps)) step_ = length / kMaxSteps;
  auto last = static_cast<std::int64_t>(std::floor(length / step_));
  while (last > 0 && static_cast<double>(last) * step_ > length) --last;
  while (static_cast<double>(last + 1) * step_ <= length) ++last;
  lastStep_ = last;
}

double ToolArcWalk::angle(std::int64_t k) const {
  return startAngle_ + turn_ * (static_cast<double>(k) * step_ / radius_);
}

DrawingPoint ToolArcWalk::centre(std::int64_t k) const {
  const double a = angle(k);
  return {surfaceFloat(centreX_ + radius_ * std::cos(a)),
          surfaceFloat(centreY_ + radius_ * std::sin(a))};
}

std::int64_t ToolArcWalk::firstStepFrom(double a) const {
  if (lastStep_ < 0) return 0;
  const double along = turn_ * (a - startAngle_);
  return firstHolding(0, lastStep_, [&](std::int64_t k) {
    return static_cast<double>(k) * step_ / radius_ >= along;
  });
}

void cullArcCircles(const ToolArcWalk& walk, float radius, const PixelMapping& mapping,
                    CircleRunSink& sink) {
  if (walk.lastStep() < 0) return;
  const std::int32_t pixelRadius = mapping.pixelRadius(radius);
  if (pixelRadius < 0 || pixelRadius > PixelMapping::kMaxPixelRadius) return;
  ArcStepPixels steps(walk, mapping);
  auto pixel = [&](std::int64_t k) { return steps.pixel(k); };
  // The quarter turns the arc passes through, one piece each: within each, x and
  // y of the centre (and so of its pixel) move one way only. A contour's arc may
  // sweep nearly a whole turn and so cross up to four quarter boundaries.
  const double quarter = std::numbers::pi / 2;
  const bool anticlockwise = walk.anticlockwise();
  for (std::int64_t pieceStart = 0; pieceStart <= walk.lastStep();) {
    // The piece ends before the next quarter boundary past its first step.
    const double from = walk.angle(pieceStart);
    const double boundary = anticlockwise ? (std::floor(from / quarter) + 1) * quarter
                                          : (std::ceil(from / quarter) - 1) * quarter;
    const std::int64_t pieceEnd = std::max(pieceStart, walk.firstStepFrom(boundary) - 1);
    // The steps whose circle's square meets the device, found per axis.
    const auto [xFirst, xLast] = stepsWithin(
        pieceStart, pieceEnd, [&](std::int64_t k) { return std::int64_t{pixel(k).x}; },
        -pixelRadius, std::int64_t{mapping.deviceWidth()} - 1 + pixelRadius);
    const auto [yFirst, yLast] = stepsWithin(
        pieceStart, pieceEnd, [&](std::int64_t k) { return std::int64_t{pixel(k).y}; },
        -pixelRadius, std::int64_t{mapping.deviceHeight()} - 1 + pixelRadius);
    const std::int64_t first = std::max(xFirst, yFirst), last = std::min(xLast, yLast);
    for (std::int64_t k = first; k <= last;) {
      const DevicePixel p = pixel(k);
      if (mapping.circleMayShow(p, pixelRadius)) {
        const OneCircle circle(p, steps.centre(k));
        sink.take(circle);
      }
      k = lastHolding(k, last, [&](std::int64_t j) { return pixel(j) == p; }) + 1;
    }
    pieceStart = pieceEnd + 1;
  }
}

}  // namespace vantrel
