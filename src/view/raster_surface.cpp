// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/raster_surface.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace vantrel {
namespace {

constexpr int kWidth = kPlotPixelWidth;
constexpr int kHeight = kPlotPixelHeight;
constexpr std::uint32_t kOpaque = 0xFF000000;

// Line ends beyond this device coordinate are first cut back to it, so that the
// Bresenham arithmetic on the rounded ends stays within 64 bits.
constexpr double kLineGuard = PixelMapping::kFarPixel - 1;

std::int64_t floorDiv(std::int64_t num, std::int64_t den) {
  std::int64_t q = num / den;
  if ((num % den != 0) && ((num < 0) != (den < 0))) --q;
  return q;
}

std::int64_t isqrt(std::int64_t m) {
  auto s = static_cast<std::int64_t>(std::sqrt(static_cast<double>(m)));
  while (s * s > m) --s;
  while ((s + 1) * (s + 1) <= m) ++s;
  return s;
}

// x1 * y0 - x0 * y1 to within a few units in the last place, even where the two
// products nearly cancel (Kahan's determinant).
double crossOfEnds(double x0, double y0, double x1, double y1) {
  const double w = x0 * y1;
  const double error = std::fma(-x0, y1, w);
  return std::fma(x1, y0, -w) + error;
}

// Cuts the line from (x0, y0) to (x1, y1) back to the square of half-side
// kLineGuard. The cut ends are computed from the line's equation
// dx * y - dy * x = x1 * y0 - x0 * y1 rather than by stepping from a far end, so
// that a line between two points very far off still passes the device where
// it should. Returns false when nothing of it lies inside.
bool clipToGuard(double& x0, double& y0, double& x1, double& y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double k = crossOfEnds(x0, y0, x1, y1);
  // First the x coordinates, then the y coordinates, each end moved along the line.
  auto clipAxis = [&](double& a0, double& b0, double& a1, double& b1, bool alongX) {
    const double lo = std::max(std::min(a0, a1), -kLineGuard);
    const double hi = std::min(std::max(a0, a1), kLineGuard);
    if (lo > hi) return false;
    auto other = [&](double a) {
      const double b = alongX ? (k + dy * a) / dx : (dx * a - k) / dy;
      return std::clamp(b, -2 * kLineGuard, 2 * kLineGuard);
    };
    for (auto [a, b] : {std::pair<double&, double&>{a0, b0}, {a1, b1}}) {
      if (a < lo || a > hi) {
        a = std::clamp(a, lo, hi);
        b = other(a);
      }
    }
    return true;
  };
  if (!clipAxis(x0, y0, x1, y1, true) || !clipAxis(y0, x0, y1, x1, false)) return false;
  x0 = std::clamp(x0, -kLineGuard, kLineGuard);
  x1 = std::clamp(x1, -kLineGuard, kLineGuard);
  return true;
}

// The pixels of one octant of a midpoint circle of radius r, as a closed form:
// for column u (0 at the top of the circle) the row offset is the largest v with
// u^2 + v(v - 1) < r^2. It gives the very pixels of the incremental algorithm and
// lets a clipped circle visit only the columns that lie on the device.
std::int64_t octantRow(std::int64_t r, std::int64_t u) {
  const std::int64_t q = r * r - u * u;
  if (q < 1) return -1;
  return (1 + isqrt(4 * q - 3)) / 2;
}

// The last column of the octant, where u <= octantRow(u) still holds.
std::int64_t octantEnd(std::int64_t r) {
  auto u = static_cast<std::int64_t>(static_cast<double>(r) / std::sqrt(2.0));
  while (u + 1 <= octantRow(r, u + 1)) ++u;
  while (u > octantRow(r, u)) --u;
  return u;
}

}  // namespace

RasterSurface::RasterSurface()
    : window_(windowFromCorners(0, 0, 1, 1)),
      mapping_(PixelMapping::forPlot(window_)),
      pixels_(static_cast<std::size_t>(kWidth) * kHeight, kOpaque),
      foreground_(toRgb32(kWhite)) {}

std::uint32_t RasterSurface::toRgb32(Colour colour) {
  const std::uint32_t red = colour & 0xFF;
  const std::uint32_t green = (colour >> 8) & 0xFF;
  const std::uint32_t blue = (colour >> 16) & 0xFF;
  return kOpaque | (red << 16) | (green << 8) | blue;
}

std::uint32_t RasterSurface::pixel(int px, int py) const {
  assert(px >= 0 && px < kWidth && py >= 0 && py < kHeight);
  return pixels_[static_cast<std::size_t>(py) * kWidth + static_cast<std::size_t>(px)];
}

void RasterSurface::setWindow(double x1, double y1, double x2, double y2) {
  window_ = windowFromCorners(x1, y1, x2, y2);
  mapping_ = PixelMapping::forPlot(window_);
}

void RasterSurface::clear() {
  std::fill(pixels_.begin(), pixels_.end(), kOpaque);
  current_ = {};
}

void RasterSurface::plot(std::int32_t px, std::int32_t py, std::uint32_t rgb) {
  if (px < 0 || px >= kWidth || py < 0 || py >= kHeight) return;
  pixels_[static_cast<std::size_t>(py) * kWidth + static_cast<std::size_t>(px)] = rgb;
}

void RasterSurface::dot(float x, float y, Colour colour) {
  current_ = {x, y};
  const DevicePixel p = mapping_.toPixel(x, y);
  plot(p.x, p.y, toRgb32(colour));
}

void RasterSurface::lineTo(float x, float y) {
  const DrawingPoint from = current_;
  current_ = {x, y};
  drawLine(mapping_.deviceX(from.x), mapping_.deviceY(from.y), mapping_.deviceX(x),
           mapping_.deviceY(y));
}

void RasterSurface::circle(float x, float y, float radius) {
  current_ = {x, y};
  drawCircle(mapping_.toPixel(x, y), mapping_.pixelRadius(radius));
}

void RasterSurface::drawCircleRun(const CircleRun& run, float radius) {
  const std::int32_t count = run.count();
  if (count <= 0) return;
  current_ = run.centre(count - 1);
  const std::int32_t pixelRadius = mapping_.pixelRadius(radius);
  if (pixelRadius != 0) {
    for (std::int32_t i = 0; i < count; ++i) drawCircle(run.pixel(i), pixelRadius);
    return;
  }
  // Each circle is its centre pixel: the run's pixels on the device form one
  // stretch of a row or of a column.
  const DevicePixel a = run.pixel(0), b = run.pixel(count - 1);
  if (run.stepY() == 0) {
    if (a.y < 0 || a.y >= kHeight) return;
    const std::int32_t from = std::max(std::min(a.x, b.x), 0);
    const std::int32_t to = std::min(std::max(a.x, b.x), kWidth - 1);
    if (from <= to) {
      std::fill_n(pixels_.data() + static_cast<std::ptrdiff_t>(a.y) * kWidth + from, to - from + 1,
                  foreground_);
    }
  } else {
    if (a.x < 0 || a.x >= kWidth) return;
    const std::int32_t from = std::max(std::min(a.y, b.y), 0);
    const std::int32_t to = std::min(std::max(a.y, b.y), kHeight - 1);
    for (std::int32_t row = from; row <= to; ++row) {
      pixels_[static_cast<std::size_t>(row) * kWidth + static_cast<std::size_t>(a.x)] = foreground_;
    }
  }
}

void RasterSurface::drawLine(double x0, double y0, double x1, double y1) {
  // A line with an end that is not a number has no direction to draw.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
    return;
  }
  if (std::max({std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)}) > kLineGuard &&
      !clipToGuard(x0, y0, x1, y1)) {
    return;
  }
  std::int64_t ax = PixelMapping::roundToPixel(x0), ay = PixelMapping::roundToPixel(y0);
  std::int64_t bx = PixelMapping::roundToPixel(x1), by = PixelMapping::roundToPixel(y1);

  // The line is walked along its major axis from its lower end, so that a line
  // and its reverse cover the same pixels; the minor coordinate at major step m
  // is the start's plus m * minor / major rounded half upwards, kept as a
  // quotient and a remainder.
  const bool xMajor = std::llabs(bx - ax) >= std::llabs(by - ay);
  if (!xMajor) {
    std::swap(ax, ay);
    std::swap(bx, by);
  }
  if (bx < ax) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const std::int64_t major = bx - ax, minor = by - ay;
  const std::int64_t majorLimit = (xMajor ? kWidth : kHeight) - 1;
  const std::int64_t minorLimit = (xMajor ? kHeight : kWidth) - 1;
  const std::int64_t first = std::max<std::int64_t>(ax, 0);
  const std::int64_t last = std::min(bx, majorLimit);
  if (first > last) return;
  if (major == 0) {
    xMajor ? plot(static_cast<std::int32_t>(ax), static_cast<std::int32_t>(ay), foreground_)
           : plot(static_cast<std::int32_t>(ay), static_cast<std::int32_t>(ax), foreground_);
    return;
  }
  const std::int64_t den = 2 * major;
  const std::int64_t num = 2 * (first - ax) * minor + major;
  std::int64_t q = floorDiv(num, den);
  std::int64_t rem = num - q * den;
  std::int64_t m = ay + q;
  // Walked a run at a time: the major steps over which the minor coordinate
  // stays put. Step by step the remainder grows by 2 * minor and the minor
  // coordinate moves when it leaves [0, den); the length of each run follows
  // from the remainder at its start, so the runs hold exactly the pixels of the
  // step-by-step walk. After the first run the remainder lies within 2 * |minor|
  // of the edge it just crossed, and the next length is den / (2 * |minor|) or
  // one more, which a comparison with the remainder of that division tells.
  const std::int64_t rise = 2 * std::llabs(minor);
  const std::int64_t whole = rise == 0 ? 0 : den / rise;
  const std::int64_t part = rise == 0 ? 0 : den % rise;
  std::int64_t length;
  if (minor > 0) {
    length = (den - rem + rise - 1) / rise;
  } else if (minor < 0) {
    length = rem / rise + 1;
  } else {
    length = last - first + 1;
  }
  std::uint32_t* const buffer = pixels_.data();
  const std::uint32_t rgb = foreground_;
  for (std::int64_t a = first;;) {
    const std::int64_t end = std::min(a + length - 1, last);
    if (m >= 0 && m <= minorLimit) {
      if (xMajor) {
        std::fill_n(buffer + m * kWidth + a, end - a + 1, rgb);
      } else {
        for (std::int64_t row = a; row <= end; ++row) buffer[row * kWidth + m] = rgb;
      }
    } else if ((minor >= 0 && m > minorLimit) || (minor <= 0 && m < 0)) {
      break;  // moving away from the device: nothing more of it shows
    }
    if (end == last) break;
    a = end + 1;
    if (minor > 0) {
      rem += length * rise - den;
      ++m;
      length = whole + (rem < part ? 1 : 0);
    } else {
      rem += den - length * rise;
      --m;
      length = whole + (den - rem <= part ? 1 : 0);
    }
  }
}

void RasterSurface::drawCircle(DevicePixel c, std::int32_t radius) {
  if (!mapping_.circleMayShow(c, radius)) return;
  if (radius == 0) {
    plot(c.x, c.y, foreground_);
    return;
  }
  if (c.x - radius >= 0 && c.x + radius < kWidth && c.y - radius >= 0 && c.y + radius < kHeight) {
    std::uint32_t* centre = pixels_.data() + static_cast<std::ptrdiff_t>(c.y) * kWidth + c.x;
    const std::uint32_t rgb = foreground_;
    std::int32_t x = 0, y = radius, d = 1 - radius;
    while (x <= y) {
      const std::ptrdiff_t xRow = static_cast<std::ptrdiff_t>(x) * kWidth;
      const std::ptrdiff_t yRow = static_cast<std::ptrdiff_t>(y) * kWidth;
      centre[yRow + x] = rgb;
      centre[yRow - x] = rgb;
      centre[-yRow + x] = rgb;
      centre[-yRow - x] = rgb;
      centre[xRow + y] = rgb;
      centre[xRow - y] = rgb;
      centre[-xRow + y] = rgb;
      centre[-xRow - y] = rgb;
      if (d < 0) {
        d += 2 * x + 3;
      } else {
        d += 2 * (x - y) + 5;
        --y;
      }
      ++x;
    }
    return;
  }
  drawClippedCircle(c, radius);
}

void RasterSurface::drawClippedCircle(DevicePixel c, std::int32_t radius) {
  const std::int64_t r = radius, cx = c.x, cy = c.y;
  // A device lying wholly inside the circle, more than a pixel from its outline,
  // shows none of it.
  const std::int64_t farX = std::max(cx, kWidth - 1 - cx);
  const std::int64_t farY = std::max(cy, kHeight - 1 - cy);
  if (r > 2 && farX * farX + farY * farY < (r - 2) * (r - 2)) return;

  const std::int64_t end = octantEnd(r);
  // Columns u of the octant whose image c + sign * u along an axis of `limit`
  // pixels lies on the device.
  auto range = [&](std::int64_t centre, int sign, std::int64_t limit) {
    std::int64_t lo = sign > 0 ? -centre : centre - (limit - 1);
    std::int64_t hi = sign > 0 ? limit - 1 - centre : centre;
    return std::pair{std::max<std::int64_t>(lo, 0), std::min(hi, end)};
  };
  auto put = [&](std::int64_t px, std::int64_t py) {
    if (px >= 0 && px < kWidth && py >= 0 && py < kHeight) {
      pixels_[static_cast<std::size_t>(py * kWidth + px)] = foreground_;
    }
  };
  for (int sign : {1, -1}) {
    // The octants that run along the horizontal axis...
    auto [lo, hi] = range(cx, sign, kWidth);
    for (std::int64_t u = lo; u <= hi; ++u) {
      const std::int64_t v = octantRow(r, u);
      put(cx + sign * u, cy + v);
      put(cx + sign * u, cy - v);
    }
    // ...and those that run along the vertical axis.
    auto [vlo, vhi] = range(cy, sign, kHeight);
    for (std::int64_t u = vlo; u <= vhi; ++u) {
      const std::int64_t v = octantRow(r, u);
      put(cx + v, cy + sign * u);
      put(cx - v, cy + sign * u);
    }
  }
}

}  // namespace vantrel
