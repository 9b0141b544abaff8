#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/cutter_offset.h"
#include "input/point_parser.h"
#include "job/job_state.h"

namespace vantrel::output_test {

/// The closed 2 x 1 rectangle that the worked examples use, as the entry box holds it.
inline constexpr std::string_view kRectangleEntry = "0,0\r\n2,0\r\n2,1\r\n0,1\r\n0,0\r\n";

/// Reads the corners from `entryText` into `job`, then places the tool centres.
inline void computeFrom(std::string_view entryText, JobState& job) {
  fetchum(entryText, job);
  computeOffsets(job);
}

/// A job with the start-up settings on `side`, recalculated from `entryText`.
inline JobState computedJob(std::string_view entryText, std::int16_t side = kOffsetLeft) {
  JobState job;
  applyStartUpDefaults(job);
  job.offsetSide = side;
  computeFrom(entryText, job);
  return job;
}

/// A job with the start-up settings whose point 1 has the given tool centre and
/// whose other columns of slot 1 are zero; no offset computation runs.
inline JobState onePointJob(double cutterX, double cutterY) {
  JobState job;
  applyStartUpDefaults(job);
  job.pointCount = 1;
  job.points.cutterX.set(1, cutterX);
  job.points.cutterY.set(1, cutterY);
  return job;
}

/// The bytes of a golden file in the test data folder.
inline std::string goldenBytes(const std::string& name) {
  const std::string path = std::string(VANTREL_TESTDATA_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot open golden file " << path;
    return {};
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

/// `text` cut at every CR LF; the empty piece after a final CR LF is dropped.
inline std::vector<std::string> crLfLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
  }
  return lines;
}

}  // namespace vantrel::output_test
