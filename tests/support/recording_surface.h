// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "platform/drawing_surface.h"

namespace vantrel {

/// One drawing call made on a `RecordingSurface`.
struct DrawCall {
  enum class Kind { SetWindow, Clear, ForeColour, FillColour, Dot, Line, Circle };
  Kind kind;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  ///< the corners, for SetWindow
  float x = 0, y = 0;                     ///< the point, for Dot, Line and Circle
  float radius = 0;                       ///< for Circle
  Colour colour = 0;                      ///< for ForeColour, FillColour and Dot

  friend bool operator==(const DrawCall&, const DrawCall&) = default;
  /// Readable form for test failure messages.
  friend void PrintTo(const DrawCall& call, std::ostream* os) {
    auto hex = [&](Colour c) { *os << "0x" << std::hex << c << std::dec; };
    switch (call.kind) {
      case Kind::SetWindow:
        *os << "setWindow(" << call.x1 << ", " << call.y1 << ", " << call.x2 << ", " << call.y2
            << ")";
        break;
      case Kind::Clear:
        *os << "clear()";
        break;
      case Kind::ForeColour:
        *os << "setForeColour(";
        hex(call.colour);
        *os << ")";
        break;
      case Kind::FillColour:
        *os << "setFillColour(";
        hex(call.colour);
        *os << ")";
        break;
      case Kind::Dot:
        *os << "dot(" << call.x << ", " << call.y << ", ";
        hex(call.colour);
        *os << ")";
        break;
      case Kind::Line:
        *os << "lineTo(" << call.x << ", " << call.y << ")";
        break;
      case Kind::Circle:
        *os << "circle(" << call.x << ", " << call.y << ", " << call.radius << ")";
        break;
    }
  }
};

/// A drawing surface that records every drawing call, in order, and draws
/// nothing. It keeps the window as a plot area does (left, top, width, height as
/// floats) and answers window() from it; that query is not recorded.
class RecordingSurface : public DrawingSurface {
 public:
  void setWindow(double x1, double y1, double x2, double y2) override {
    window_ = windowFromCorners(x1, y1, x2, y2);
    DrawCall call{DrawCall::Kind::SetWindow};
    call.x1 = x1;
    call.y1 = y1;
    call.x2 = x2;
    call.y2 = y2;
    calls_.push_back(call);
  }
  CoordinateWindow window() const override { return window_; }
  void clear() override { calls_.push_back({DrawCall::Kind::Clear}); }
  void setForeColour(Colour colour) override { push(DrawCall::Kind::ForeColour, 0, 0, 0, colour); }
  void setFillColour(Colour colour) override { push(DrawCall::Kind::FillColour, 0, 0, 0, colour); }
  void dot(float x, float y, Colour colour) override { push(DrawCall::Kind::Dot, x, y, 0, colour); }
  void lineTo(float x, float y) override { push(DrawCall::Kind::Line, x, y, 0, 0); }
  void circle(float x, float y, float radius) override {
    push(DrawCall::Kind::Circle, x, y, radius, 0);
  }

  const std::vector<DrawCall>& calls() const { return calls_; }
  /// How many recorded calls are of `kind`.
  std::size_t count(DrawCall::Kind kind) const {
    std::size_t n = 0;
    for (const DrawCall& call : calls_) n += call.kind == kind ? 1 : 0;
    return n;
  }
  /// Forgets the calls recorded so far; the window stays.
  void forget() { calls_.clear(); }

 private:
  void push(DrawCall::Kind kind, float x, float y, float radius, Colour colour) {
    DrawCall call{kind};
    call.x = x;
    call.y = y;
    call.radius = radius;
    call.colour = colour;
    calls_.push_back(call);
  }

  CoordinateWindow window_;
  std::vector<DrawCall> calls_;
};

}  // namespace vantrel
