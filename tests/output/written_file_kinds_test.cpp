// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "input/file_kind.h"
#include "output/cnc_program.h"
#include "output/compact5_file.h"
#include "support/sample_jobs.h"

// A CNC program or Compact5 file that Vantrel wrote, opened by mistake as a
// points file, is told apart by its kind.

namespace vantrel {
namespace {

using testing::computedJob;
using testing::kRectangleEntry;

TEST(WrittenFileKindTest, EveryProgramAndCompact5FileVantrelWritesIsKnownByItsKind) {
  for (const bool metric : {false, true}) {
    for (const std::int16_t side : {kOffsetLeft, kOffsetRight}) {
      for (const char* entry : {"", "1,1\r\n", kRectangleEntry.data()}) {
        SCOPED_TRACE(std::string(metric ? "millimetres" : "inches") +
                     (side == kOffsetLeft ? ", left" : ", right") + ", entry \"" + entry + "\"");
        JobState job = computedJob(entry, side);
        job.metric = metric ? kTrue : kFalse;
        std::string program = cncFileBytes(cncProgram(job));
        std::string compact5 = compact5File(job).value();
        EXPECT_EQ(misreadFileKind(program), "a CNC program");
        EXPECT_EQ(misreadFileKind(compact5), "a Compact5 file");
        // The same files after a copy that turned every CR LF into LF.
        for (std::string* file : {&program, &compact5}) {
          for (std::size_t at; (at = file->find("\r\n")) != std::string::npos;) file->erase(at, 1);
        }
        EXPECT_EQ(misreadFileKind(program), "a CNC program");
        EXPECT_EQ(misreadFileKind(compact5), "a Compact5 file");
      }
    }
  }
}

}  // namespace
}  // namespace vantrel
