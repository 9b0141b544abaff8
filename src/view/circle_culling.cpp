// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/circle_culling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrel {
namespace {

// The most circles handed over as one run, well within a CircleRun's 32-bit
// count. A run of circles that can show is shorter (the device's width and a
// circle's largest radius on either side); a longer one would be split.
constexpr std::int64_t kMaxRun = 1 << 20;

// A search for the first step that holds narrowed down to two steps: `below`
// does not hold (or is one before the range), `above` holds (or is one past it).
struct Bracket {
  std::int64_t below, above;
};

// From `guess`, which holds, strides downwards in doubling steps to a step that
// does not hold, or to the start of the range.
template <class Holds>
Bracket bracketBelow(std::int64_t lo, std::int64_t guess, Holds& holds) {
  Bracket b{lo - 1, guess};
  for (std::int64_t stride = 1; b.above - lo >= stride; stride *= 2) {
    const std::int64_t probe = b.above - stride;
    if (!holds(probe)) {
      b.below = probe;
      break;
    }
    b.above = probe;
  }
  return b;
}

// From `guess`, which does not hold, strides upwards in doubling steps to a step
// that holds; when none does up to `hi`, the bracket ends just past it.
template <class Holds>
Bracket bracketAbove(std::int64_t hi, std::int64_t guess, Holds& holds) {
  Bracket b{guess, hi + 1};
  for (std::int64_t stride = 1; hi - b.below >= stride; stride *= 2) {
    const std::int64_t probe = b.below + stride;
    if (holds(probe)) {
      b.above = probe;
      break;
    }
    b.below = probe;
  }
  if (b.above > hi && b.below != hi) (holds(hi) ? b.above : b.below) = hi;
  return b;
}

// The smallest step in [lo, hi] for which `holds` is true, hi + 1 when there is
// none. `holds` must be false up to some step and true from there on. The search
// starts at `guess` and widens in doubling strides before it halves, so a good
// guess costs two evaluations and a poor one a few dozen.
template <class Holds>
std::int64_t firstStep(std::int64_t lo, std::int64_t hi, std::int64_t guess, Holds holds) {
  if (lo > hi) return hi + 1;
  guess = std::clamp(guess, lo, hi);
  Bracket b = holds(guess) ? bracketBelow(lo, guess, holds) : bracketAbove(hi, guess, holds);
  while (b.above - b.below > 1) {
    const std::int64_t mid = b.below + (b.above - b.below) / 2;
    (holds(mid) ? b.above : b.below) = mid;
  }
  return b.above;
}

// The circle centres of a walk and the pixels they land on, remembering the last
// two steps asked for, since a search ends by asking for the step it returns
// and the one before it.
class StepPixels {
 public:
  StepPixels(const ToolCentreWalk& walk, const PixelMapping& mapping)
      : walk_(walk), mapping_(mapping) {}

  DevicePixel pixel(std::int64_t k) { return entry(k).pixel; }

 private:
  struct Entry {
    std::int64_t step = -1;
    DevicePixel pixel;
  };
  const Entry& entry(std::int64_t k) {
    if (recent_[0].step == k) return recent_[0];
    if (recent_[1].step == k) return recent_[1];
    recent_[1] = recent_[0];
    const DrawingPoint centre = walk_.centre(k);
    recent_[0] = {k, mapping_.toPixel(centre.x, centre.y)};
    return recent_[0];
  }

  const ToolCentreWalk& walk_;
  const PixelMapping& mapping_;
  Entry recent_[2];
};

// The whole part of a finite r within the step range, without a library call.
std::int64_t floorStep(double r) {
  const auto t = static_cast<std::int64_t>(r);
  return t - (r < static_cast<double>(t) ? 1 : 0);
}

// A step for a search to start from, clamped to [lo, hi].
std::int64_t clampStep(double r, std::int64_t lo, std::int64_t hi) {
  if (!(r > static_cast<double>(lo))) return lo;
  if (!(r < static_cast<double>(hi))) return hi;
  return floorStep(r);
}

// The pixel coordinates, along one axis, that a circle centre may have where
// the circle can still reach the device: the device and a radius beyond it.
struct PixelSpan {
  std::int64_t lo, hi;
};

// One device coordinate along the walk as a straight line in the step number,
// start + rate * k. It differs from the exact coordinate (the centre rounded to
// float, then mapped) by less than `margin` pixels, so wherever it lies farther
// than that from a pixel edge it tells the pixel without the exact evaluation.
struct AxisModel {
  double start = 0;
  double rate = 0;
  double inverseRate = 0;
  double marginSteps = 0;  // the margin in steps
  int direction = 0;       // +1 or -1 as the coordinate grows or shrinks, 0 when still

  // The step, as a real number, at which the model crosses the edge of pixel p
  // that lies ahead; infinite when the coordinate stands still.
  double crossing(std::int32_t p) const {
    if (direction == 0) return std::numeric_limits<double>::infinity();
    return (p + 0.5 * direction - start) * inverseRate;
  }
};

// The model of one axis: `from` and `unit` are the walk's start and direction
// along it, `origin` and `scale` the window edge and pixels per unit, `reach`
// the centres' pixel coordinates where a circle can still show.
AxisModel axisModel(double from, double unit, const ToolCentreWalk& walk, double origin,
                    double scale, PixelSpan reach) {
  AxisModel m;
  m.start = (from - origin) * scale;
  m.rate = unit * walk.step() * scale;
  if (m.rate != 0 && std::isfinite(m.rate)) {
    m.inverseRate = 1 / m.rate;
    m.direction = m.rate > 0 ? 1 : -1;
  }
  // Rounding to float moves a centre by up to 2^-24 of its magnitude, which is
  // at most that of a drawing coordinate a pixel beyond `reach`; the double
  // arithmetic of the centre, the mapping and the model by a few units in the
  // last place of the magnitudes they pass through. Each bound is doubled.
  const double magnitude = std::max(std::fabs(origin + (reach.lo - 1) / scale),
                                    std::fabs(origin + (reach.hi + 1) / scale));
  const double drawingError =
      0x1p-23 * magnitude +
      0x1p-50 * (std::fabs(from) + std::fabs(unit) * walk.length() + std::fabs(origin));
  const double modelError =
      0x1p-48 * (std::fabs(m.start) + std::fabs(m.rate) * static_cast<double>(walk.lastStep()) + 1);
  const double margin = std::fabs(scale) * drawingError + modelError + 1e-12;
  m.marginSteps = margin * std::fabs(m.inverseRate);
  if (!std::isfinite(m.marginSteps)) m.marginSteps = 1;
  return m;
}

// The steps at which the model of one axis crosses the pixel edges ahead of
// pixel `from`, where each pixel takes more than one step plus four error
// margins: edge i lies i pixels beyond the first. The step of edge i is the
// first one past the crossing by more than the margin, where the exact pixel
// has certainly moved on and, the next crossing lying more than three margins
// further, not yet moved again. The computed crossings err by less than a
// quarter margin, so each edge's step lies beyond the one before.
class EdgeSteps {
 public:
  EdgeSteps(const AxisModel& model, std::int32_t from)
      : model_(model), first_(from + 0.5 * model.direction) {}

  double at(std::int64_t i) const {
    return (first_ + static_cast<double>(i * model_.direction) - model_.start) * model_.inverseRate;
  }
  std::int64_t stepPast(std::int64_t i) const { return floorStep(at(i) + model_.marginSteps) + 1; }

 private:
  const AxisModel& model_;
  double first_;
};

// A run of circles one per edge crossed, each at its edge's step along the walk.
class WalkRun final : public CircleRun {
 public:
  WalkRun(const ToolCentreWalk& walk, const EdgeSteps& edges, DevicePixel first, std::int32_t stepX,
          std::int32_t stepY, std::int32_t count)
      : CircleRun(first, stepX, stepY, count), walk_(walk), edges_(edges) {}
  DrawingPoint centre(std::int32_t i) const override { return walk_.centre(edges_.stepPast(i)); }

 private:
  const ToolCentreWalk& walk_;
  const EdgeSteps& edges_;
};

// The circle of a single step.
class SingleCircle final : public CircleRun {
 public:
  SingleCircle(DrawingPoint centre, DevicePixel pixel)
      : CircleRun(pixel, 0, 0, 1), centre_(centre) {}
  DrawingPoint centre(std::int32_t) const override { return centre_; }

 private:
  DrawingPoint centre_;
};

// The steps [first, final] whose circles can reach the device; empty when
// first > final.
struct StepRange {
  std::int64_t first, final;
};

// A step of the walk and the pixel its centre lands on.
struct WalkPosition {
  std::int64_t step;
  DevicePixel pixel;
};

// Where the model of the walk leaves the present pixel: the axis whose pixel
// edge it crosses first, the step of that crossing, and the same for the other
// axis.
struct NextEdge {
  bool alongX;
  const AxisModel* model;
  const AxisModel* other;
  double cross;
  double otherCross;

  // The pixel `n` pixels on from `p` along the axis crossed first.
  DevicePixel ahead(DevicePixel p, std::int32_t n) const {
    const std::int32_t d = n * model->direction;
    return alongX ? DevicePixel{p.x + d, p.y} : DevicePixel{p.x, p.y + d};
  }
  // The coordinate of `p` along that axis.
  std::int32_t coordinate(DevicePixel p) const { return alongX ? p.x : p.y; }
};

// The culling of one segment's circles. Along the walk each pixel coordinate of
// the centre is monotonic in the step (every operation from the step to the
// rounded pixel preserves order), so the steps whose circle can reach the
// device form one interval, and the steps that land on one pixel form a run;
// one circle of each run within the interval is handed over. The runs are found
// from the straight-line model of the walk, checked against its error bound,
// and wherever the model cannot tell, by searching the exact pixels.
class SegmentCulling {
 public:
  SegmentCulling(const ToolCentreWalk& walk, const PixelMapping& mapping, std::int32_t pixelRadius)
      : walk_(walk),
        steps_(walk, mapping),
        reachX_{-pixelRadius, mapping.deviceWidth() - 1 + pixelRadius},
        reachY_{-pixelRadius, mapping.deviceHeight() - 1 + pixelRadius},
        modelX_(axisModel(walk.startX(), walk.directionX(), walk, mapping.window().left,
                          mapping.scaleX(), reachX_)),
        modelY_(axisModel(walk.startY(), walk.directionY(), walk, mapping.window().top,
                          mapping.scaleY(), reachY_)) {}

  // The steps whose circles can reach the device.
  StepRange reachableSteps() {
    StepRange range{0, walk_.lastStep()};
    narrow(false, reachX_, range);
    narrow(true, reachY_, range);
    return range;
  }

  // Hands `sink` one circle per pixel the steps of `range` land on, in order.
  void handOver(StepRange range, CircleRunSink& sink) {
    WalkPosition at{range.first, steps_.pixel(range.first)};
    takeSingle(at, sink);
    while (at.step < range.final) {
      const NextEdge edge = nextEdge(at.pixel);
      if (takeRun(edge, range.final, at, sink)) continue;
      if (!modelStep(edge, range.final, at) && !searchStep(edge, range.final, at)) break;
      takeSingle(at, sink);
    }
  }

 private:
  // The pixel coordinate of step k along the vertical axis or the horizontal one.
  std::int64_t coordinate(std::int64_t k, bool vertical) {
    const DevicePixel p = steps_.pixel(k);
    return vertical ? p.y : p.x;
  }

  // The first step from which `enters` holds for the step's pixel coordinate
  // along one axis, searched from where that axis's model reaches `at`.
  template <class Enters>
  std::int64_t firstStepWhere(bool vertical, double at, Enters enters) {
    const AxisModel& model = vertical ? modelY_ : modelX_;
    const std::int64_t last = walk_.lastStep();
    const double guess = (at - model.start) * model.inverseRate;
    return firstStep(0, last, clampStep(guess, 0, last),
                     [&](std::int64_t k) { return enters(coordinate(k, vertical)); });
  }

  // Narrows `range` to the steps whose pixel coordinate along one axis lies in `reach`.
  void narrow(bool vertical, PixelSpan reach, StepRange& range) {
    const std::int64_t a = coordinate(0, vertical);
    const std::int64_t b = coordinate(walk_.lastStep(), vertical);
    const std::int64_t lo = reach.lo, hi = reach.hi;
    if (a >= lo && a <= hi && b >= lo && b <= hi) return;
    std::int64_t enter, leave;
    if (b >= a) {
      enter = firstStepWhere(vertical, lo - 0.5, [&](std::int64_t c) { return c >= lo; });
      leave = firstStepWhere(vertical, hi + 0.5, [&](std::int64_t c) { return c > hi; });
    } else {
      enter = firstStepWhere(vertical, hi + 0.5, [&](std::int64_t c) { return c <= hi; });
      leave = firstStepWhere(vertical, lo - 0.5, [&](std::int64_t c) { return c < lo; });
    }
    range.first = std::max(range.first, enter);
    range.final = std::min(range.final, leave - 1);
  }

  // Where the model leaves the pixel `here`.
  NextEdge nextEdge(DevicePixel here) const {
    const double crossX = modelX_.crossing(here.x), crossY = modelY_.crossing(here.y);
    if (crossX <= crossY) return {true, &modelX_, &modelY_, crossX, crossY};
    return {false, &modelY_, &modelX_, crossY, crossX};
  }

  // Hands over the circle of the step `at`.
  void takeSingle(const WalkPosition& at, CircleRunSink& sink) const {
    const SingleCircle circle(walk_.centre(at.step), at.pixel);
    sink.take(circle);
  }

  // How many of `edges` have their step after `k` and up to `limit`, at most
  // `most`: the count from the model, corrected by the exact steps, which never
  // fall as the edges go on; each edge takes a step of its own.
  static std::int64_t edgesUpTo(const EdgeSteps& edges, const AxisModel& model, std::int64_t k,
                                std::int64_t limit, std::int64_t most) {
    const double firstCrossing = edges.at(0);
    if (!(firstCrossing >= static_cast<double>(k) && firstCrossing < static_cast<double>(limit))) {
      return 0;
    }
    const double span = (static_cast<double>(limit) - model.marginSteps - firstCrossing) /
                        std::fabs(model.inverseRate);
    std::int64_t count = span < 0                           ? 0
                         : span < static_cast<double>(most) ? floorStep(span) + 1
                                                            : most;
    while (count > 0 && edges.stepPast(count - 1) > limit) --count;
    while (count < most && edges.stepPast(count) <= limit) ++count;
    return count;
  }

  // Where a pixel takes several steps, hands over a run of pixels along the axis
  // crossed first, up to where the other axis's edge comes near: each circle at
  // the first step safely past its edge. False when there is no such run.
  bool takeRun(const NextEdge& edge, std::int64_t final, WalkPosition& at, CircleRunSink& sink) {
    const AxisModel& model = *edge.model;
    if (!(std::fabs(model.inverseRate) >= 1 + 4 * model.marginSteps)) return false;
    const double otherLimit = edge.otherCross - edge.other->marginSteps;
    const std::int64_t limit =
        otherLimit < static_cast<double>(final) ? floorStep(otherLimit) : final;
    const EdgeSteps edges(model, edge.coordinate(at.pixel));
    const std::int64_t most = std::min<std::int64_t>(final - at.step, kMaxRun);
    const std::int64_t count = edgesUpTo(edges, model, at.step, limit, most);
    if (count == 0) return false;
    const DevicePixel first = edge.ahead(at.pixel, 1);
    const WalkRun run(walk_, edges, first, first.x - at.pixel.x, first.y - at.pixel.y,
                      static_cast<std::int32_t>(count));
    sink.take(run);
    at = {edges.stepPast(count - 1), run.pixel(run.count() - 1)};
    return true;
  }

  // Moves `at` to the model's next pixel, at a step well inside its run, when
  // the model is clear of every pixel edge there. False when it is not.
  bool modelStep(const NextEdge& edge, std::int64_t final, WalkPosition& at) const {
    const AxisModel& model = *edge.model;
    const auto end = static_cast<double>(final);
    const double inside = edge.cross + model.marginSteps;
    if (!(edge.cross < end) || !(inside < end)) return false;
    const double after = model.crossing(edge.coordinate(at.pixel) + model.direction);
    const std::int64_t step = floorStep(inside) + 1;
    const auto there = static_cast<double>(step);
    if (step > at.step && step <= final && after - there >= model.marginSteps &&
        edge.otherCross - there >= edge.other->marginSteps) {
      at = {step, edge.ahead(at.pixel, 1)};
      return true;
    }
    return false;
  }

  // Moves `at` to the next step whose exact pixel differs, searched from the
  // model's crossing. False when no step up to `final` leaves the pixel.
  bool searchStep(const NextEdge& edge, std::int64_t final, WalkPosition& at) {
    const DevicePixel here = at.pixel;
    const std::int64_t guess = clampStep(edge.cross + 1, at.step + 1, final);
    const std::int64_t k = firstStep(at.step + 1, final, guess,
                                     [&](std::int64_t s) { return steps_.pixel(s) != here; });
    if (k > final) return false;
    at = {k, steps_.pixel(k)};
    return true;
  }

  const ToolCentreWalk& walk_;
  StepPixels steps_;
  PixelSpan reachX_, reachY_;
  AxisModel modelX_, modelY_;
};

}  // namespace

void cullCircles(const ToolCentreWalk& walk, float radius, const PixelMapping& mapping,
                 CircleRunSink& sink) {
  if (walk.lastStep() < 0) return;
  const std::int32_t pixelRadius = mapping.pixelRadius(radius);
  if (!mapping.circleMayShow({0, 0}, pixelRadius)) return;  // no circle of this size shows
  SegmentCulling culling(walk, mapping, pixelRadius);
  const StepRange range = culling.reachableSteps();
  if (range.first > range.final) return;
  culling.handOver(range, sink);
}

}  // namespace vantrel
