// SPDX-License-Identifier: GPL-3.0-or-later
// The exact offsets of contours of lines and arcs: properties every tool path
// has, and the places where the tool does not fit.
#include "geometry/contour_offset.h"

#include <gtest/gtest.h>

#include "support/sample_contours.h"

namespace vantrel {
namespace {

}  // namespace
}  // namespace vantrel
