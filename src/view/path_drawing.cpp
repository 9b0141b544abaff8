#include "view/path_drawing.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>

namespace vantrel {
namespace {

// The finest step, as a fraction of the segment length, that the walk keeps: a
// step count up to 2^61 leaves room to add two counts in 64 bits.
constexpr double kMaxSteps = 2305843009213693952.0;  // 2^61

// Drawing coordinates reach the surface as floats; a double beyond the float
// range would become infinite, which has no pixel and no direction.
float surfaceFloat(double v) {
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(v);
}

void drawGrid(bool metric, DrawingSurface& surface) {
  // Grid dots every 10 mm or every inch, column by column.
  const int first = metric ? -10 : -1;
  const int lastX = metric ? 120 : 10;
  const int lastY = metric ? 80 : 6;
  const int spacing = metric ? 10 : 1;
  for (int x = first; x <= lastX; x += spacing) {
    for (int y = first; y <= lastY; y += spacing) {
      surface.dot(static_cast<float>(x), static_cast<float>(y), kWhite);
    }
  }
}

// The smallest step in [lo, hi] for which `holds` is true, hi + 1 when there is
// none. `holds` must be false up to some step and true from there on. The search
// starts at `guess` and widens in doubling strides before it halves, so a good
// guess costs two evaluations and a poor one a few dozen.
template <class Holds>
std::int64_t firstStep(std::int64_t lo, std::int64_t hi, std::int64_t guess, Holds holds) {
  if (lo > hi) return hi + 1;
  guess = std::clamp(guess, lo, hi);
  std::int64_t below;  // highest step known false, lo - 1 when none
  std::int64_t above;  // lowest step known true, hi + 1 when none
  std::int64_t stride = 1;
  if (holds(guess)) {
    above = guess;
    below = lo - 1;
    while (above - lo >= stride) {
      const std::int64_t probe = above - stride;
      if (!holds(probe)) {
        below = probe;
        break;
      }
      above = probe;
      stride *= 2;
    }
  } else {
    below = guess;
    above = hi + 1;
    while (hi - below >= stride) {
      const std::int64_t probe = below + stride;
      if (holds(probe)) {
        above = probe;
        break;
      }
      below = probe;
      stride *= 2;
    }
    if (above > hi) {
      if (below == hi) return hi + 1;
      if (!holds(hi)) return hi + 1;
      above = hi;
    }
  }
  while (above - below > 1) {
    const std::int64_t mid = below + (above - below) / 2;
    if (holds(mid)) {
      above = mid;
    } else {
      below = mid;
    }
  }
  return above;
}

// The circle centres of a walk and the pixels they land on, remembering the last
// two steps asked for, since a search ends by asking for the step it returns
// and the one before it.
class StepPixels {
 public:
  StepPixels(const ToolCentreWalk& walk, const PixelMapping& mapping)
      : walk_(walk), mapping_(mapping) {}

  DevicePixel pixel(std::int64_t k) { return entry(k).pixel; }
  DrawingPoint centre(std::int64_t k) { return entry(k).centre; }

 private:
  struct Entry {
    std::int64_t step = -1;
    DrawingPoint centre;
    DevicePixel pixel;
  };
  const Entry& entry(std::int64_t k) {
    if (recent_[0].step == k) return recent_[0];
    if (recent_[1].step == k) return recent_[1];
    recent_[1] = recent_[0];
    recent_[0].step = k;
    recent_[0].centre = walk_.centre(k);
    recent_[0].pixel = mapping_.toPixel(recent_[0].centre.x, recent_[0].centre.y);
    return recent_[0];
  }

  const ToolCentreWalk& walk_;
  const PixelMapping& mapping_;
  Entry recent_[2];
};

// Circles of one radius gathered and handed to the surface a batch at a time.
class CircleBatch {
 public:
  CircleBatch(DrawingSurface& surface, float radius) : surface_(surface), radius_(radius) {}
  CircleBatch(const CircleBatch&) = delete;
  CircleBatch& operator=(const CircleBatch&) = delete;
  ~CircleBatch() { flush(); }

  void add(DrawingPoint centre, DevicePixel pixel) {
    buffer_[count_++] = {centre, pixel};
    if (count_ == buffer_.size()) flush();
  }
  /// The circles of `run`, after those gathered so far.
  void addRun(const CircleRun& run) {
    flush();
    surface_.circleRun(run, radius_);
  }
  void flush() {
    if (count_ > 0) surface_.circles({buffer_.data(), count_}, radius_);
    count_ = 0;
  }

 private:
  DrawingSurface& surface_;
  float radius_;
  std::array<PlacedCentre, 256> buffer_;
  std::size_t count_ = 0;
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

// `from` and `unit` are the walk's start and direction along this axis, `origin`
// and `scale` the window edge and pixels per unit, `reach` the largest magnitude
// a drawing coordinate has where its circle can still show.
AxisModel axisModel(double from, double unit, const ToolCentreWalk& walk, double origin,
                    double scale, double reach) {
  AxisModel m;
  m.start = (from - origin) * scale;
  m.rate = unit * walk.step() * scale;
  if (m.rate != 0 && std::isfinite(m.rate)) {
    m.inverseRate = 1 / m.rate;
    m.direction = m.rate > 0 ? 1 : -1;
  }
  // Rounding to float moves a centre by up to 2^-24 of its magnitude; the double
  // arithmetic of the centre, the mapping and the model by a few units in the
  // last place of the magnitudes they pass through. Each bound is doubled.
  const double drawingError =
      0x1p-23 * reach +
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

// The most circles handed over as one run, well within a CircleRun's 32-bit
// count. A run of circles that can show is shorter (the device's width and a
// circle's largest radius on either side); a longer one would be split.
constexpr std::int64_t kMaxRun = 1 << 20;

// The circles along one segment that can change the picture. Along the walk each
// pixel coordinate of the centre is monotonic in the step (every operation from
// the step to the rounded pixel preserves order), so the steps whose circle can
// reach the device form one interval, and the steps that land on one pixel form
// a run; one circle of each run within the interval is handed over. The runs
// are found from the straight-line model of the walk, checked against its error
// bound, and wherever the model cannot tell, by searching the exact pixels.
void drawVisibleCircles(const ToolCentreWalk& walk, float radius, const PixelMapping& mapping,
                        CircleBatch& batch) {
  const std::int64_t last = walk.lastStep();
  if (last < 0) return;
  const std::int32_t pixelRadius = mapping.pixelRadius(radius);
  if (!mapping.circleMayShow({0, 0}, pixelRadius)) return;  // no circle of this size shows

  StepPixels steps(walk, mapping);
  // The centres whose circle can reach the device.
  const std::int64_t loX = -pixelRadius, hiX = mapping.deviceWidth() - 1 + pixelRadius;
  const std::int64_t loY = -pixelRadius, hiY = mapping.deviceHeight() - 1 + pixelRadius;
  const CoordinateWindow& window = mapping.window();
  auto reach = [&](double origin, double scale, std::int64_t lo, std::int64_t hi) {
    return std::max(std::fabs(origin + (lo - 1) / scale), std::fabs(origin + (hi + 1) / scale));
  };
  const AxisModel modelX =
      axisModel(walk.startX(), walk.directionX(), walk, window.left, mapping.scaleX(),
                reach(window.left, mapping.scaleX(), loX, hiX));
  const AxisModel modelY =
      axisModel(walk.startY(), walk.directionY(), walk, window.top, mapping.scaleY(),
                reach(window.top, mapping.scaleY(), loY, hiY));

  std::int64_t first = 0, final = last;
  auto narrow = [&](auto coordinate, const AxisModel& model, std::int64_t lo, std::int64_t hi) {
    const std::int64_t a = coordinate(steps.pixel(0));
    const std::int64_t b = coordinate(steps.pixel(last));
    if (a >= lo && a <= hi && b >= lo && b <= hi) return;
    auto from = [&](auto enters, double at) {
      const double guess = (at - model.start) * model.inverseRate;
      return firstStep(0, last, clampStep(guess, 0, last),
                       [&](std::int64_t k) { return enters(coordinate(steps.pixel(k))); });
    };
    if (b >= a) {
      first = std::max(first, from([&](std::int64_t c) { return c >= lo; }, lo - 0.5));
      final = std::min(final, from([&](std::int64_t c) { return c > hi; }, hi + 0.5) - 1);
    } else {
      first = std::max(first, from([&](std::int64_t c) { return c <= hi; }, hi + 0.5));
      final = std::min(final, from([&](std::int64_t c) { return c < lo; }, lo - 0.5) - 1);
    }
  };
  narrow([](DevicePixel p) { return std::int64_t{p.x}; }, modelX, loX, hiX);
  narrow([](DevicePixel p) { return std::int64_t{p.y}; }, modelY, loY, hiY);
  if (first > final) return;

  // Every step of a run lands on the same pixel, so any one of them gives the
  // run's circle. The model proposes the next pixel and a step well inside its
  // run; it is taken when the model is farther than its error bound from every
  // pixel edge there. The pixel coordinates being monotonic, the exact pixels
  // between the two steps can then only be the present one and the proposed
  // one, so no run is missed.
  std::int64_t k = first;
  DevicePixel here = steps.pixel(k);
  batch.add(walk.centre(k), here);
  while (k < final) {
    const double crossX = modelX.crossing(here.x), crossY = modelY.crossing(here.y);
    const bool alongX = crossX <= crossY;
    const AxisModel& model = alongX ? modelX : modelY;
    const AxisModel& otherModel = alongX ? modelY : modelX;
    const double cross = alongX ? crossX : crossY;
    const double otherCross = alongX ? crossY : crossX;
    std::int32_t& moving = alongX ? here.x : here.y;

    // Where a pixel takes several steps, a run of pixels along one axis, up to
    // where the other axis's edge comes near: each next edge from the model,
    // each circle at the first step safely past it.
    if (std::fabs(model.inverseRate) >= 1 + 4 * model.marginSteps) {
      const double otherLimit = otherCross - otherModel.marginSteps;
      const std::int64_t limit =
          otherLimit < static_cast<double>(final) ? floorStep(otherLimit) : final;
      // The model meets the i-th edge ahead at step at(i), rising by more than
      // one step per edge: each circle goes at the first step safely past its
      // edge, and the run ends before the first such step beyond `limit`.
      const EdgeSteps edges(model, moving);
      const double firstCrossing = edges.at(0);
      if (firstCrossing >= static_cast<double>(k) && firstCrossing < static_cast<double>(limit)) {
        // The number of edges from the model, corrected by the exact steps,
        // which never fall as the edges go on; each edge takes a step of its
        // own.
        const std::int64_t most = std::min<std::int64_t>(final - k, kMaxRun);
        const double span = (static_cast<double>(limit) - model.marginSteps - firstCrossing) /
                            std::fabs(model.inverseRate);
        std::int64_t count = span < 0                           ? 0
                             : span < static_cast<double>(most) ? floorStep(span) + 1
                                                                : most;
        while (count > 0 && edges.stepPast(count - 1) > limit) --count;
        while (count < most && edges.stepPast(count) <= limit) ++count;
        if (count > 0) {
          const std::int32_t dx = alongX ? model.direction : 0;
          const std::int32_t dy = alongX ? 0 : model.direction;
          const WalkRun run(walk, edges, {here.x + dx, here.y + dy}, dx, dy,
                            static_cast<std::int32_t>(count));
          batch.addRun(run);
          k = edges.stepPast(count - 1);
          here = run.pixel(run.count() - 1);
          continue;
        }
      }
    }

    // One step: the model's next pixel at a step well inside its run, taken when
    // the model is clear of every pixel edge there.
    if (cross < static_cast<double>(final)) {
      const double after = model.crossing(moving + model.direction);
      const double inside = cross + model.marginSteps;
      if (inside < static_cast<double>(final)) {
        const std::int64_t step = floorStep(inside) + 1;
        const auto at = static_cast<double>(step);
        if (step > k && step <= final && after - at >= model.marginSteps &&
            otherCross - at >= otherModel.marginSteps) {
          k = step;
          moving += model.direction;
          batch.add(walk.centre(k), here);
          continue;
        }
      }
    }

    // The model cannot tell: the next step whose exact pixel differs.
    const std::int64_t guess = clampStep(cross + 1, k + 1, final);
    k = firstStep(k + 1, final, guess, [&](std::int64_t s) { return steps.pixel(s) != here; });
    if (k > final) break;
    here = steps.pixel(k);
    batch.add(walk.centre(k), here);
  }
}

}  // namespace

double segmentLength(double dx, double dy) {
  const double length = std::sqrt(dx * dx + dy * dy);
  if (std::isfinite(length) && (length > 0 || (dx == 0 && dy == 0))) return length;
  return std::hypot(dx, dy);
}

ToolCentreWalk::ToolCentreWalk(double fromX, double fromY, double toX, double toY,
                               float toolDiameter)
    : fromX_(fromX),
      fromY_(fromY),
      length_(segmentLength(toX - fromX, toY - fromY)),
      step_(toolDiameter / 3.0F) {
  if (!(step_ > 0) || !std::isfinite(step_) || !(length_ > 0) || !std::isfinite(length_)) {
    return;
  }
  unitX_ = (toX - fromX) / length_;
  unitY_ = (toY - fromY) / length_;
  if (!(length_ / step_ < kMaxSteps)) step_ = length_ / kMaxSteps;
  auto last = static_cast<std::int64_t>(std::floor(length_ / step_));
  while (last > 0 && static_cast<double>(last) * step_ > length_) --last;
  while (static_cast<double>(last + 1) * step_ <= length_) ++last;
  lastStep_ = last;
}

DrawingPoint ToolCentreWalk::centre(std::int64_t k) const {
  const double t = static_cast<double>(k) * step_;
  return {surfaceFloat(fromX_ + unitX_ * t), surfaceFloat(fromY_ + unitY_ * t)};
}

void drawPath(const JobState& job, DrawingSurface& surface, CircleCulling culling) {
  surface.clear();
  surface.setForeColour(kYellow);
  drawGrid(job.isMetric(), surface);

  const PointTable& p = job.points;
  const int count = std::min<int>(job.pointCount, kMaxPoints);
  for (int i = 1; i <= count; ++i) {
    const float x = surfaceFloat(p.cornerX[i]), y = surfaceFloat(p.cornerY[i]);
    if (i == 1) {
      surface.dot(x, y, kWhite);
    } else {
      surface.lineTo(x, y);
    }
  }

  surface.setForeColour(kGreen);
  surface.setFillColour(kGreen);
  const float radius = job.toolRadius;
  const PixelMapping mapping = surface.mapping();
  CircleBatch batch(surface, radius);
  for (int i = 1; i <= count; ++i) {
    const float x = surfaceFloat(p.cutterX[i]), y = surfaceFloat(p.cutterY[i]);
    if (i == 1) {
      surface.circle(x, y, radius);
      surface.dot(x, y, kGreen);
      continue;
    }
    // The line starts at the previous tool centre: the circle drawn there last
    // left the current position on it.
    surface.lineTo(x, y);
    const ToolCentreWalk walk(p.cutterX[i - 1], p.cutterY[i - 1], p.cutterX[i], p.cutterY[i],
                              job.toolDiameter);
    if (culling == CircleCulling::Visible) {
      drawVisibleCircles(walk, radius, mapping, batch);
      batch.flush();
    } else {
      for (std::int64_t k = 0; k <= walk.lastStep(); ++k) {
        const DrawingPoint c = walk.centre(k);
        surface.circle(c.x, c.y, radius);
      }
    }
    // Always handed over, even off the device: it leaves the current position on
    // this tool centre, where the next segment's line starts.
    surface.circle(x, y, radius);
  }
}

}  // namespace vantrel
