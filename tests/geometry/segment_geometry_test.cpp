// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of bounding boxes that the offsets and the nesting find their
// neighbours through.
#include "geometry/segment_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vantrel {
namespace {

TEST(BoxGridTest, FindsEveryBoxAQueryReachesHoweverFarTheQueryRunsOn) {
  // A row of unit boxes along X from 0 to 100. A query may stretch far beyond
  // the grid (a piece of a raw offset trimmed at nearly parallel lines ends a
  // long way off): its far side must still reach the last column, not fold back.
  std::vector<PlaneBox> boxes;
  for (int k = 0; k < 100; ++k) boxes.push_back({double(k), 0, k + 1.0, 1});
  struct Case {
    const char* name;
    PlaneBox query;
    std::vector<int> found;
  };
  const Case cases[] = {
      {"within the grid", {10.5, 0.5, 12.5, 0.5}, {10, 11, 12}},
      {"on to the right beyond any column count", {97.5, 0.5, 1e12, 0.5}, {97, 98, 99}},
      {"from the left beyond any column count", {-1e12, 0.5, 1.5, 0.5}, {0, 1}},
      {"both ways near the largest coordinate", {-1e300, -1e300, 1e300, 1e300}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxGrid grid(boxes);
    std::vector<int> found;
    grid.forEachNear(c.query, [&](int k) { found.push_back(k); });
    std::sort(found.begin(), found.end());
    std::vector<int> expected = c.found;
    if (expected.empty()) {
      for (int k = 0; k < 100; ++k) expected.push_back(k);
    }
    EXPECT_EQ(found, expected);
  }
}

}  // namespace
}  // namespace vantrel
