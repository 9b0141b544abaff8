// SPDX-License-Identifier: GPL-3.0-or-later
// The batch run of a part of contours: choosing a contour's cut by its number
// (--cut) and the check's list of the contours and its exit status, run on a
// part built here.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "commands/batch_job.h"
#include "support/memory_file_system.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

struct BatchRun {
  int status = -1;
  std::string out, err;
};

BatchRun runOn(const BatchOptions& options, const JobState& job, testing::MemoryFileSystem& files) {
  std::istringstream in;
  std::ostringstream out, err;
  BatchRun run;
  run.status = runBatchOnJob(options, job, in, out, err, files);
  run.out = out.str();
  run.err = err.str();
  return run;
}

BatchRun runOn(const BatchOptions& options, const JobState& job) {
  testing::MemoryFileSystem files;
  return runOn(options, job, files);
}

BatchOptions checking(std::vector<ContourCutChoice> cuts = {}) {
  BatchOptions options;
  options.check = true;
  options.contourCuts = std::move(cuts);
  return options;
}

TEST(ParseContourCutChoice, ReadsANumberAndAWordAndRefusesAnythingElse) {
  struct Good {
    const char* text;
    int contour;
    ContourCut cut;
  };
  for (const Good& c :
       {Good{"1=outside", 1, ContourCut::Outside}, Good{"2=inside", 2, ContourCut::Inside},
        Good{"12=on", 12, ContourCut::On}, Good{"3=left", 3, ContourCut::Left},
        Good{"3=right", 3, ContourCut::Right}, Good{"007=off", 7, ContourCut::Off}}) {
    SCOPED_TRACE(c.text);
    const Result<ContourCutChoice> choice = parseContourCutChoice(c.text);
    ASSERT_TRUE(choice.ok()) << choice.error();
    EXPECT_EQ(choice.value().contour, c.contour);
    EXPECT_EQ(choice.value().cut, c.cut);
  }

  struct Bad {
    const char* text;
    const char* refusal;
  };
  constexpr const char* kForm =
      " must be a contour number, \"=\" and one of outside, inside, on, "
      "left, right, pocket and off, e.g. 2=inside";
  constexpr const char* kNumber = ": the contour number must be a whole number from 1";
  constexpr const char* kWord =
      ": the cut must be one of outside, inside, on, left, right, pocket and off";
  for (const Bad& c :
       {Bad{"", kForm}, Bad{"2", kForm}, Bad{"inside", kForm}, Bad{"=inside", kNumber},
        Bad{"0=inside", kNumber}, Bad{"-1=inside", kNumber}, Bad{"+1=inside", kNumber},
        Bad{"1.5=inside", kNumber}, Bad{" 2=inside", kNumber}, Bad{"99999999999=off", kNumber},
        Bad{"2=Inside", kWord}, Bad{"2=sideways", kWord}, Bad{"2=inside ", kWord}, Bad{"2=", kWord},
        Bad{"2=in=side", kWord}}) {
    SCOPED_TRACE(c.text);
    const Result<ContourCutChoice> choice = parseContourCutChoice(c.text);
    ASSERT_FALSE(choice.ok());
    EXPECT_EQ(choice.error(), "\"" + std::string(c.text) + "\"" + c.refusal);
  }
}

// The plate with four holes and a slot, a 6 mm tool: the holes and the slot
// first, nearest next from X0 Y0, then the plate that holds them.
constexpr const char* kPlateList =
    "Contour 1: closed, inside, 2 segments, 25.1327 mm\n"
    "Contour 2: closed, inside, 4 segments, 91.4159 mm\n"
    "Contour 3: closed, inside, 2 segments, 25.1327 mm\n"
    "Contour 4: closed, inside, 2 segments, 25.1327 mm\n"
    "Contour 5: closed, inside, 2 segments, 25.1327 mm\n"
    "Contour 6: closed, outside, 8 segments, 311.4159 mm\n";

TEST(BatchContours, CheckListsTheContoursBeforeItsFindingsAndExitsThreeWhereOneCannotBeCut) {
  const JobState plate = testing::contourJob(testing::plateWithHolesAndSlot());
  const BatchRun clear = runOn(checking(), plate);
  EXPECT_EQ(clear.status, 0) << clear.err;
  EXPECT_TRUE(clear.out.starts_with(kPlateList)) << clear.out;
  EXPECT_EQ(clear.out.substr(std::string(kPlateList).size()).rfind("Rapid moves travel ", 0), 0U)
      << clear.out;
  EXPECT_EQ(clear.err, "");

  // A 10 mm tool fits nowhere in the holes of radius 4: the check lists the
  // same contours, then names each hole, and the run ends with status 3.
  JobState bigTool = plate;
  setToolDiameter(bigTool, 10);
  const BatchRun tight = runOn(checking(), bigTool);
  EXPECT_EQ(tight.status, kBatchProblemFound) << tight.err;
  EXPECT_TRUE(tight.out.starts_with(std::string(kPlateList) +
                                    "Contour 1: the tool fits nowhere along it; 25.1327 mm of the "
                                    "contour are not cut\n"))
      << tight.out;

  // Contours that cross are listed as not cut, and their crossing is a problem.
  const JobState crossing = testing::contourJob(
      {testing::filletedPlate(0, 0, 10, 10, 0), testing::filletedPlate(5, 5, 10, 10, 0)}, false);
  const BatchRun crossed = runOn(checking(), crossing);
  EXPECT_EQ(crossed.status, kBatchProblemFound);
  EXPECT_EQ(crossed.out,
            "Contour 1: closed, outside (not cut), 4 segments, 40 in\n"
            "Contour 2: closed, outside (not cut), 4 segments, 40 in\n"
            "Contour 1 crosses contour 2 at 10, 5\n");

  // Without --check nothing is printed, whatever the part.
  BatchOptions quiet;
  EXPECT_EQ(runOn(quiet, bigTool).out, "");
}

TEST(BatchContours, CutsAreChosenByTheNumbersTheJobWasOpenedWith) {
  const JobState plate = testing::contourJob(testing::plateWithHolesAndSlot());
  // Turning contour 1 off moves it to the end of the list; contour 2 still
  // names the slot, as it did when the job was opened. A later choice for the
  // same contour wins.
  const BatchRun chosen = runOn(checking({{1, ContourCut::Off},
                                          {2, ContourCut::Left},
                                          {6, ContourCut::Inside},
                                          {6, ContourCut::On}}),
                                plate);
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_TRUE(
      chosen.out.starts_with("Contour 1: closed, left, 4 segments, 91.4159 mm\n"
                             "Contour 2: closed, inside, 2 segments, 25.1327 mm\n"
                             "Contour 3: closed, inside, 2 segments, 25.1327 mm\n"
                             "Contour 4: closed, inside, 2 segments, 25.1327 mm\n"
                             "Contour 5: closed, on, 8 segments, 311.4159 mm\n"
                             "Contour 6: closed, off, 2 segments, 25.1327 mm\n"))
      << chosen.out;
}

// A closed contour chosen as a pocket, by its number as the check listed it
// before (the hole, the island, the pocket, the outline), lists as one, its
// island as standing in it; the check notes the pocket's entry, and exits 0.
TEST(BatchContours, APocketIsChosenByItsNumberAndItsIslandListedInIt) {
  const JobState plate = testing::contourJob(testing::pocketPlate());
  const BatchRun chosen = runOn(checking({{3, ContourCut::Pocket}}), plate);
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_TRUE(
      chosen.out.starts_with("Contour 1: closed, inside, 2 segments, 25.1327 mm\n"
                             "Contour 2: closed, pocket, 8 segments, 306.2655 mm\n"
                             "Contour 3: closed, outside, 8 segments, 462.8319 mm\n"
                             "Contour 4: closed, outside (island in contour 2), 2 segments, "
                             "62.8319 mm\n"
                             "Contour 2: the pocket is entered by a helix of radius "))
      << chosen.out;
}

TEST(BatchContours, ACutForNoContourOfTheJobIsAUsageErrorAndWritesNothing) {
  struct Case {
    const char* name;
    JobState job;
    std::vector<ContourCutChoice> cuts;
    const char* refusal;
  };
  const Case cases[] = {
      {"a number past the last contour",
       testing::contourJob(testing::plateWithHolesAndSlot()),
       {{2, ContourCut::Off}, {7, ContourCut::Inside}},
       "--cut 7=inside: the job has 6 contours, numbered from 1 as --check lists them\n"},
      {"one contour",
       testing::contourJob({testing::circle(0, 0, 10)}),
       {{2, ContourCut::On}},
       "--cut 2=on: the job has 1 contour, numbered from 1 as --check lists them\n"},
      {"a pocket for an open contour",
       testing::contourJob(
           {testing::circle(0, 0, 10), testing::ContourDrawing(30, 0).lineTo(40, 0).contour()}),
       {{2, ContourCut::Pocket}},
       "--cut 2=pocket: contour 2 is open, and only a closed contour holds a pocket\n"},
      {"a typed path",
       testing::rectangleJob(),
       {{1, ContourCut::Outside}},
       "--cut: the job is a path of typed corners, which has no contours to cut\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchOptions options = checking(c.cuts);
    options.outputs.push_back({BatchOutput::Gcode, "part.nc"});
    testing::MemoryFileSystem files;
    const BatchRun refused = runOn(options, c.job, files);
    EXPECT_EQ(refused.status, kBatchSettingsRefused);
    EXPECT_EQ(refused.err, c.refusal);
    EXPECT_EQ(refused.out, "");
    EXPECT_TRUE(files.writtenPaths.empty());
  }
}

}  // namespace
}  // namespace vantrel
