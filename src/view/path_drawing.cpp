#include "view/path_drawing.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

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

// Where the straight-line model of the walk's device coordinate, start + rate * k,
// reaches `target`: a guess for a search, clamped to [lo, hi].
std::int64_t guessStep(double start, double rate, double target, std::int64_t lo,
                       std::int64_t hi) {
  const double k = std::ceil((target - start) / rate);
  if (!(k > static_cast<double>(lo))) return lo;
  if (!(k < static_cast<double>(hi))) return hi;
  return static_cast<std::int64_t>(k);
}

// The circles along one segment that can change the picture. Along the walk each
// pixel coordinate of the centre is monotonic in the step (every operation from
// the step to the rounded pixel preserves order), so the steps whose circle can
// reach the device form one interval, and the steps that land on one pixel form
// a run; the walk hands over the first circle of each run within the interval.
void drawVisibleCircles(const ToolCentreWalk& walk, float radius, const PixelMapping& mapping,
                        DrawingSurface& surface) {
  const std::int64_t last = walk.lastStep();
  if (last < 0) return;
  const std::int32_t pixelRadius = mapping.pixelRadius(radius);
  if (!mapping.circleMayShow({0, 0}, pixelRadius)) return;  // no circle of this size shows

  StepPixels steps(walk, mapping);
  // The straight-line model of the device coordinates, only to guess where to look.
  const double startX = mapping.deviceX(walk.startX());
  const double startY = mapping.deviceY(walk.startY());
  const double rateX = walk.directionX() * walk.step() * mapping.scaleX();
  const double rateY = walk.directionY() * walk.step() * mapping.scaleY();

  // The centres whose circle can reach the device.
  const std::int64_t loX = -pixelRadius, hiX = mapping.deviceWidth() - 1 + pixelRadius;
  const std::int64_t loY = -pixelRadius, hiY = mapping.deviceHeight() - 1 + pixelRadius;
  std::int64_t first = 0, final = last;
  auto narrow = [&](auto coordinate, double start, double rate, std::int64_t lo,
                    std::int64_t hi) {
    const std::int64_t a = coordinate(steps.pixel(0));
    const std::int64_t b = coordinate(steps.pixel(last));
    if (a >= lo && a <= hi && b >= lo && b <= hi) return;
    auto from = [&](auto enters, double at) {
      return firstStep(0, last, guessStep(start, rate, at, 0, last),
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
  narrow([](DevicePixel p) { return std::int64_t{p.x}; }, startX, rateX, loX, hiX);
  narrow([](DevicePixel p) { return std::int64_t{p.y}; }, startY, rateY, loY, hiY);

  std::int64_t k = first;
  while (k <= final) {
    const DevicePixel here = steps.pixel(k);
    const DrawingPoint centre = steps.centre(k);
    surface.circle(centre.x, centre.y, radius);
    if (k == final) break;
    // The next step whose centre leaves this pixel, by either coordinate.
    const double edgeX = here.x + (rateX >= 0 ? 0.5 : -0.5);
    const double edgeY = here.y + (rateY >= 0 ? 0.5 : -0.5);
    const std::int64_t guess = std::min(guessStep(startX, rateX, edgeX, k + 1, final),
                                        guessStep(startY, rateY, edgeY, k + 1, final));
    k = firstStep(k + 1, final, guess, [&](std::int64_t s) { return steps.pixel(s) != here; });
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
      drawVisibleCircles(walk, radius, mapping, surface);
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
