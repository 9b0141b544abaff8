// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "view/circle_run.h"
#include "view/pixel_mapping.h"
#include "view/tool_centre_walk.h"

namespace vantrel {

/// Takes, in order, the circles along a segment that can change the picture.
class CircleRunSink {
 public:
  /// The circles of `run`, after those taken before.
  virtual void take(const CircleRun& run) = 0;

 protected:
  ~CircleRunSink() = default;
};

/// Hands `sink` the circles of radius `radius` along `walk` that can change the
/// picture on the device of `mapping`, in the order of their steps: of the
/// consecutive steps whose centres land on one pixel the circle of one of them
/// (all give the same pixels), and only where that circle can reach the device
/// (mapping.circleMayShow() of its pixel and pixel radius). Steps
/// that would only give circles left out are never visited, so the work is
/// bounded by the pixels the segment crosses on the device, not by its number of
/// steps. Where each pixel takes several steps, the circles of consecutive
/// pixels along one axis go over as one run; every other circle as a run of one.
void cullCircles(const ToolCentreWalk& walk, float radius, const PixelMapping& mapping,
                 CircleRunSink& sink);

}  // namespace vantrel
