// SPDX-License-Identifier: GPL-3.0-or-later
#include "job/machining_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "job/job_state.h"
#include "job/number_text.h"

namespace vantrel {
namespace {

using ::testing::ElementsAreArray;

/// The levels as the Z words' numbers show them (depths below Z0).
std::vector<std::string> levelTexts(float cutDepth, float passDepth) {
  // Every other setting keeps its default, so the levels compared here vary only with these two
  // depths.
  MachiningSettings settings;
  settings.cutDepth = cutDepth;
  settings.passDepth = passDepth;
  std::vector<std::string> texts;
  // Comparing text rather than floats checks the digits a Z word would carry. The numbers are
  // depths, so a cut at Z-0.2 appears as "0.2" and one at Z0.5, above the work, as "-0.5".
  for (const float level : cuttingLevels(settings)) texts.push_back(generalText(level));
  return texts;
}

/// The float an operator gets by typing `text`.
float typed(const std::string& text) {
  // from_chars writes nothing when it cannot parse a number, so such a text gives 0. Otherwise it
  // gives the float nearest the decimal text, whatever the locale.
  float value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

TEST(MachiningSettingsTest, FreshAndStartUpJobsHoldTheDefaultsAndTheyTravelTogether) {
  JobState fresh;
  JobState started;
  // One job is only constructed and the other also goes through the start-up step. Checking both
  // in one loop catches a default changed in one of the two places but not the other.
  applyStartUpDefaults(started);
  for (const JobState* job : {&fresh, &started}) {
    EXPECT_EQ(job->machining, MachiningSettings{});
    // The comparison with MachiningSettings{} above would still hold if a default changed, so the
    // literal values pin the defaults themselves.
    EXPECT_EQ(job->machining.cutDepth, 0.2F);
    EXPECT_EQ(job->machining.clearance, 0.2F);
    EXPECT_EQ(job->machining.passDepth, 0.0F);
    EXPECT_EQ(job->machining.plungeFeed, 0.0F);
  }

  JobState job;
  applyStartUpDefaults(job);
  job.machining.cutDepth = 6;
  job.machining.clearance = 5;
  job.machining.passDepth = 2;
  job.machining.plungeFeed = 30;
  // The second call runs on a job whose four Z settings all differ from the defaults, which shows
  // that it overwrites values already set instead of only filling in a new job.
  applyStartUpDefaults(job);
  EXPECT_EQ(job.machining, MachiningSettings{}) << "start-up sets them again";

  // The values go in by position: cutting depth, clearance, depth per pass, plunge feed. The
  // tables below rely on the same order, so reordering the fields of MachiningSettings would
  // change what their rows mean without a compile error.
  const MachiningSettings set{6, 5, 2, 30};
  job.machining = set;
  EXPECT_EQ(job.machining, set);
  EXPECT_EQ(job.toolDiameter, 0.5F) << "nothing else changes";
}

TEST(MachiningSettingsTest, CuttingLevels) {
  struct Case {
    const char* name;
    float cutDepth, passDepth;
    std::vector<std::string> levels;
  };
  // A pass depth of 0 means one pass. Otherwise the count is the ratio rounded up, and the last
  // level is the cutting depth itself: 1 in passes of 0.3 is 3.33, so four passes at 0.3, 0.6, 0.9
  // and 1. Rounding up the bare ratio is not enough for whole multiples: 0.3F / 0.1F worked out in
  // double is about 3.00000007, which would give a fourth pass.
  const Case cases[] = {
      {"the defaults: one pass at 0.2", 0.2F, 0, {"0.2"}},
      {"a pass depth not below the depth is one pass", 0.2F, 0.5F, {"0.2"}},
      {"a pass depth equal to the depth is one pass", 0.2F, 0.2F, {"0.2"}},
      {"inches, 0.3 in passes of 0.1: exactly 3", 0.3F, 0.1F, {"0.1", "0.2", "0.3"}},
      {"millimetres, 7.62 in passes of 2.54: exactly 3", 7.62F, 2.54F, {"2.54", "5.08", "7.62"}},
      {"millimetres, 6 in passes of 2", 6, 2, {"2", "4", "6"}},
      {"a last pass that takes less", 1, 0.3F, {"0.3", "0.6", "0.9", "1"}},
      {"inches, 0.7 in passes of 0.1",
       0.7F,
       0.1F,
       {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7"}},
      {"a sliver of a last pass is still cut", 0.2001F, 0.1F, {"0.1", "0.2", "0.2001"}},
      {"an air cut above the work is one pass", -0.5F, 0.1F, {"-0.5"}},
      {"a depth of 0 cuts at the surface", 0, 0.1F, {"0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(levelTexts(c.cutDepth, c.passDepth), ElementsAreArray(c.levels));
    // passCount and cuttingLevels are separate calls that must agree, or a check based on the
    // count would not describe the levels that are cut. They agree only up to kMaxPasses, where
    // the levels stop and the count goes on.
    EXPECT_EQ(passCount(c.cutDepth, c.passDepth), static_cast<std::int64_t>(c.levels.size()));
  }
}

// A depth typed as a whole multiple of a pass depth gives exactly that many
// passes, whatever binary value the two floats have: never an extra sliver of a
// pass, never the last level twice.
TEST(MachiningSettingsTest, WholeMultiplesAsTypedGiveExactlyThatManyPasses) {
  // The pass depth is held as a whole number of decimal units so that its multiples are exact: 254
  // units with 2 decimals is 2.54, and three passes are 762 units, or 7.62. No float rounding
  // enters before the text is parsed.
  struct Pass {
    long long units;  // the pass depth is units x 10^-decimals
    int decimals;
  };
  const Pass passes[] = {{1, 1}, {1, 2}, {1, 3},  {25, 2}, {254, 2},
                         {3, 1}, {7, 1}, {15, 3}, {2, 0}};
  for (const Pass& pass : passes) {
    // The upper end is the largest number of passes that the settings check accepts, so the whole
    // permitted range is counted for each pass depth.
    for (long long n = 1; n <= 1000; ++n) {
      auto decimalText = [&](long long units) {
        std::string digits = std::to_string(units);
        if (pass.decimals == 0) return digits;
        // Leading zeros are added until one digit is left for the front of the decimal point. With
        // 15 units and 3 decimals, "15" gets 3 + 1 - 2 = 2 zeros and becomes "0015", which the
        // insertion below turns into "0.015".
        if (digits.size() <= static_cast<std::size_t>(pass.decimals)) {
          digits.insert(0, static_cast<std::size_t>(pass.decimals) + 1 - digits.size(), '0');
        }
        digits.insert(digits.size() - static_cast<std::size_t>(pass.decimals), ".");
        return digits;
      };
      const std::string passText = decimalText(pass.units);
      const std::string cutText = decimalText(pass.units * n);
      SCOPED_TRACE(cutText + " in passes of " + passText);
      // Both values are parsed from their own text. Multiplying the float pass depth by n would
      // carry its rounding error along and could give a different float from the one that typing
      // the cutting depth gives, which is the case under test.
      const float cut = typed(cutText);
      const float passDepth = typed(passText);
      // An assertion that ends the test is used because the loops make 9000 combinations, and one
      // wrong rule could otherwise report thousands of failures.
      ASSERT_EQ(passCount(cut, passDepth), n);
      if (n > 100 && n % 100 != 0) continue;  // the levels of a sample of the longer ones
      MachiningSettings settings;
      settings.cutDepth = cut;
      settings.passDepth = passDepth;
      const std::vector<float> levels = cuttingLevels(settings);
      ASSERT_EQ(levels.size(), static_cast<std::size_t>(n));
      // The last level must be the very float that was typed, not a multiple of the pass depth
      // that lands a bit beside it.
      ASSERT_EQ(levels.back(), cut);
      for (std::size_t k = 1; k < levels.size(); ++k) {
        ASSERT_LT(levels[k - 1], levels[k]) << "level " << k;
        // Rising floats are not enough: two neighbouring levels that are written with the same
        // digits would send the tool over the same depth twice.
        ASSERT_NE(generalText(levels[k - 1]), generalText(levels[k])) << "level " << k;
      }
    }
  }
}

TEST(MachiningSettingsTest, PassCountOfValuesWrittenWithAnExponentUsesTheRatio) {
  EXPECT_EQ(passCount(1e-5F, 1e-6F), 10);
  EXPECT_EQ(passCount(3e7F, 1e7F), 3);
  // The ratio is about 1e60, far above the largest 64-bit integer of about 9.2e18. Converting it
  // directly would be undefined behaviour, so the count has to stop at the maximum.
  EXPECT_EQ(passCount(1e30F, 1e-30F), std::numeric_limits<std::int64_t>::max());
  // Far beyond what a program may cut: the levels stop at 1000, the last at the depth.
  MachiningSettings settings;
  // 100 in passes of 0.001 would take 100000 passes. checkMachiningSettings is not called first,
  // so this shows that cuttingLevels bounds its own result even for settings the check refuses.
  settings.cutDepth = 100;
  settings.passDepth = 0.001F;
  const std::vector<float> levels = cuttingLevels(settings);
  EXPECT_EQ(levels.size(), static_cast<std::size_t>(kMaxPasses));
  EXPECT_EQ(levels.back(), 100.0F);
}

TEST(MachiningSettingsTest, AcceptsWorkableSettings) {
  // Most rows sit on an edge of what is accepted. For example, 9999999 in passes of 9999.999 joins
  // a depth just under the limit of 10000000 with exactly 1000 passes. The last row passes because
  // the lower limit of 0.0001 does not apply to the plunge feed.
  const MachiningSettings cases[] = {
      {},                    // the defaults
      {6, 5, 2, 30},         // millimetres, three passes, own plunge feed
      {-0.5F, 0.6F, 0, 0},   // an air cut above the work, clearance above it
      {0.2F, 0, 0, 0},       // rapids at the work surface
      {0.2F, -0.1F, 0, 0},   // clearance below the surface but above the cut
      {1, 0.2F, 0.001F, 0},  // exactly 1000 passes
      {0.0001F, 0.2F, 0.0001F, 0},
      {9999999, 10000000 - 1, 9999.999F, 0},
      {0.2F, 0.2F, 0, 1e-5F},  // a plunge feed is written as the feed is
  };
  for (const MachiningSettings& s : cases) {
    SCOPED_TRACE(generalText(s.cutDepth) + " " + generalText(s.clearance) + " " +
                 generalText(s.passDepth) + " " + generalText(s.plungeFeed));
    const std::optional<MachiningFault> fault = checkMachiningSettings(s);
    // The streamed text is evaluated only when the expectation fails, so the empty optional of an
    // accepted case is never dereferenced.
    EXPECT_FALSE(fault.has_value()) << fault->text;
  }
}

TEST(MachiningSettingsTest, RefusesNamingTheSettingAndWhy) {
  using S = MachiningSetting;
  // Every ordered comparison with NaN is false, so a range check written as "too small" or "too
  // large" would let it through. It needs a finiteness test of its own.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    MachiningSettings settings;
    // `setting` is the value to blame and `against` the one it conflicts with. Both name the same
    // setting when the value is wrong by itself.
    S setting, against;
    const char* text;
  };
  // A depth d cuts at level Z-d, and the clearance must lie strictly above the highest level.
  // Depth -0.2 cuts at Z0.2, so a clearance of 0.2 is refused for being equal. With passes the
  // first level is the highest: 0.3 in passes of 0.1 starts at Z-0.1, so a clearance of -0.1 is
  // refused against the pass depth. Likewise 1.001 in passes of 0.001 needs 1001 passes, one too
  // many.
  const Case cases[] = {
      {{nan, 0.2F, 0, 0}, S::CutDepth, S::CutDepth, "the cutting depth is not a finite number"},
      {{0.2F, inf, 0, 0},
       S::Clearance,
       S::Clearance,
       "the clearance height is not a finite number"},
      {{0.2F, 0.2F, 0, -inf},
       S::PlungeFeed,
       S::PlungeFeed,
       "the plunge feed is not a finite number"},
      {{1e-5F, 0.2F, 0, 0},
       S::CutDepth,
       S::CutDepth,
       "the cutting depth 1E-05 is too small for a controller to read: 0, or at least 0.0001"},
      {{0.2F, -0.00005F, 0, 0},
       S::Clearance,
       S::Clearance,
       "the clearance height -5E-05 is too small for a controller to read: 0, or at least 0.0001"},
      {{0.2F, 1e7F, 0, 0},
       S::Clearance,
       S::Clearance,
       "the clearance height 1E+07 is too large for a controller to read: below 10000000"},
      {{0.2F, 0.2F, 2e7F, 0},
       S::PassDepth,
       S::PassDepth,
       "the depth per pass 2E+07 is too large for a controller to read: below 10000000"},
      {{-1e8F, 0.2F, 0, 0},
       S::CutDepth,
       S::CutDepth,
       "the cutting depth -1E+08 is too large for a controller to read: below 10000000"},
      {{0.2F, 0.2F, -0.1F, 0}, S::PassDepth, S::PassDepth, "the depth per pass -0.1 is negative"},
      {{0.2F, 0.2F, 0, -5}, S::PlungeFeed, S::PlungeFeed, "the plunge feed -5 is negative"},
      {{1.001F, 0.2F, 0.001F, 0},
       S::PassDepth,
       S::CutDepth,
       "the depth per pass 0.001 makes more than 1000 passes down to the cutting depth 1.001"},
      {{-0.5F, 0.2F, 0, 0},
       S::Clearance,
       S::CutDepth,
       "the clearance height 0.2 is not above the cutting level Z0.5"},
      {{-0.2F, 0.2F, 0, 0},
       S::Clearance,
       S::CutDepth,
       "the clearance height 0.2 is not above the cutting level Z0.2"},
      {{0.2F, -0.2F, 0, 0},
       S::Clearance,
       S::CutDepth,
       "the clearance height -0.2 is not above the cutting level Z-0.2"},
      {{0.3F, -0.1F, 0.1F, 0},
       S::Clearance,
       S::PassDepth,
       "the clearance height -0.1 is not above the first cutting level Z-0.1"},
      // The first failure in order: the value itself before how it weighs with others.
      {{-0.5F, 0.2F, -1, -1}, S::PassDepth, S::PassDepth, "the depth per pass -1 is negative"},
      // A controller changes to a tool by a whole number, and waits no negative time.
      {{0.2F, 0.2F, 0, 0, CornerStyle::Sharp, 0, 1.5F},
       S::ToolNumber,
       S::ToolNumber,
       "the tool number 1.5 is not a whole number"},
      {{0.2F, 0.2F, 0, 0, CornerStyle::Sharp, 0, -2},
       S::ToolNumber,
       S::ToolNumber,
       "the tool number -2 is negative"},
      {{0.2F, 0.2F, 0, 0, CornerStyle::Sharp, 0, 0, -1},
       S::SpinUpSeconds,
       S::SpinUpSeconds,
       "the spin-up time -1 is negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<MachiningFault> fault = checkMachiningSettings(c.settings);
    // This must end the test when no fault is returned, because the lines below dereference the
    // optional.
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->text, c.text);
    EXPECT_EQ(fault->setting, c.setting);
    EXPECT_EQ(fault->against, c.against);
  }
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

// The settings of cutting out of a sheet: each refused value named with its
// reason, and the edges of the ranges taken.
TEST(MachiningSettingsTest, RefusesSheetSettingsThatCannotCut) {
  using S = MachiningSetting;
  struct Case {
    const char* name;
    // Each row changes only the fields it is about, starting from the defaults. The lambdas
    // capture nothing, which is what lets them convert to a plain function pointer.
    void (*set)(MachiningSettings&);
    S setting, against;
    const char* fault;  ///< nullptr when accepted
  };
  // The limits of the ranges are themselves accepted: 1000 tabs, ramps of 0.5 and 45 degrees,
  // stepovers of 0.05 and 0.95. The tab height must be strictly less than the cutting depth, so
  // 5.999 passes at a depth of 6 and 6 does not. A tab height left at its default is not held
  // against the depth.
  const Case cases[] = {
      {"four tabs", [](MachiningSettings& m) { m.tabs = 4; }, S::Tabs, S::Tabs, nullptr},
      {"half a tab", [](MachiningSettings& m) { m.tabs = 2.5F; }, S::Tabs, S::Tabs,
       "the number of tabs 2.5 is not a whole number"},
      {"fewer than no tabs", [](MachiningSettings& m) { m.tabs = -1; }, S::Tabs, S::Tabs,
       "the number of tabs -1 is negative"},
      {"a thousand tabs", [](MachiningSettings& m) { m.tabs = 1000; }, S::Tabs, S::Tabs, nullptr},
      {"more tabs than a cut takes", [](MachiningSettings& m) { m.tabs = 1001; }, S::Tabs, S::Tabs,
       "the number of tabs 1001 is more than 1000"},
      {"a tab narrower than nothing", [](MachiningSettings& m) { m.tabWidth = -0.1F; }, S::TabWidth,
       S::TabWidth, "the tab width -0.1 is negative"},
      {"a tab lower than nothing", [](MachiningSettings& m) { m.tabHeight = -0.1F; }, S::TabHeight,
       S::TabHeight, "the tab height -0.1 is negative"},
      {"a tab just below the cutting depth",
       [](MachiningSettings& m) {
         m.cutDepth = 6;
         m.tabHeight = 5.999F;
       },
       S::TabHeight, S::CutDepth, nullptr},
      {"a tab as high as the cut",
       [](MachiningSettings& m) {
         m.cutDepth = 6;
         m.tabHeight = 6;
       },
       S::TabHeight, S::CutDepth, "the tab height 6 is not below the cutting depth 6"},
      {"a tab in the air above a cut in the air",
       [](MachiningSettings& m) {
         m.cutDepth = -1;
         // A depth of -1 cuts at Z1, above the default clearance of 0.2. Raising the clearance
         // leaves the tab height as the only fault in this row.
         m.clearance = 2;
         m.tabHeight = 0.5F;
       },
       S::TabHeight, S::CutDepth, "the tab height 0.5 is not below the cutting depth -1"},
      {"the default tab height follows any depth",
       [](MachiningSettings& m) {
         m.cutDepth = -1;
         // Without this the row would be refused, since the default clearance of 0.2 is below the
         // cutting level Z1.
         m.clearance = 2;
       },
       S::TabHeight, S::CutDepth, nullptr},
      {"the gentlest ramp", [](MachiningSettings& m) { m.rampAngle = 0.5F; }, S::RampAngle,
       S::RampAngle, nullptr},
      {"the steepest ramp", [](MachiningSettings& m) { m.rampAngle = 45; }, S::RampAngle,
       S::RampAngle, nullptr},
      {"a ramp too gentle", [](MachiningSettings& m) { m.rampAngle = 0.4F; }, S::RampAngle,
       S::RampAngle, "the ramp angle 0.4 is outside 0.5 to 45 degrees"},
      {"a ramp too steep", [](MachiningSettings& m) { m.rampAngle = 46; }, S::RampAngle,
       S::RampAngle, "the ramp angle 46 is outside 0.5 to 45 degrees"},
      {"no ramp", [](MachiningSettings& m) { m.rampAngle = 0; }, S::RampAngle, S::RampAngle,
       "the ramp angle 0 is outside 0.5 to 45 degrees"},
      {"the closest stepover", [](MachiningSettings& m) { m.stepover = 0.05F; }, S::Stepover,
       S::Stepover, nullptr},
      {"the widest stepover", [](MachiningSettings& m) { m.stepover = 0.95F; }, S::Stepover,
       S::Stepover, nullptr},
      {"a stepover too close", [](MachiningSettings& m) { m.stepover = 0.04F; }, S::Stepover,
       S::Stepover, "the stepover 0.04 is outside 0.05 to 0.95 of the tool diameter"},
      {"a stepover of the whole diameter", [](MachiningSettings& m) { m.stepover = 1; },
       S::Stepover, S::Stepover, "the stepover 1 is outside 0.05 to 0.95 of the tool diameter"},
      {"a finishing allowance below 0", [](MachiningSettings& m) { m.finishAllowance = -0.3F; },
       S::FinishAllowance, S::FinishAllowance, "the finishing allowance -0.3 is negative"},
      {"a feed height below 0", [](MachiningSettings& m) { m.feedHeight = -1; }, S::FeedHeight,
       S::FeedHeight, "the feed height -1 is negative"},
      {"a finishing allowance too small to write",
       [](MachiningSettings& m) { m.finishAllowance = 1e-5F; }, S::FinishAllowance,
       S::FinishAllowance,
       "the finishing allowance 1E-05 is too small for a controller to read: 0, or at least "
       "0.0001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MachiningSettings settings;
    c.set(settings);
    const std::optional<MachiningFault> fault = checkMachiningSettings(settings);
    if (c.fault == nullptr) {
      EXPECT_FALSE(fault.has_value()) << fault->text;
      // An accepted row stops here, so its `setting` and `against` entries are never compared.
      continue;
    }
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->text, c.fault);
    EXPECT_EQ(fault->setting, c.setting);
    EXPECT_EQ(fault->against, c.against);
  }
}

TEST(MachiningSettingsTest, TheCornersAndTheLeadTravelWithTheZSettingsAndALeadIsChecked) {
  JobState job;
  applyStartUpDefaults(job);
  EXPECT_EQ(job.machining.corners, CornerStyle::Sharp);
  EXPECT_EQ(job.machining.lead, 0.0F);
  job.machining = {6, 5, 2, 30, CornerStyle::Round, 0.25F};
  // The extra parentheses are needed because the preprocessor does not treat braces as grouping:
  // without them each comma in the list would start a new macro argument.
  EXPECT_EQ(job.machining, (MachiningSettings{6, 5, 2, 30, CornerStyle::Round, 0.25F}));
  applyStartUpDefaults(job);
  EXPECT_EQ(job.machining, MachiningSettings{}) << "start-up sets them again";

  struct Case {
    float lead;
    const char* fault;  ///< nullptr when accepted
  };
  // The accepted rows are zero, the smallest nonzero size a controller can read, and a value just
  // under the upper limit. The last of these also shows that a lead is not measured against the
  // depth or the clearance.
  const Case cases[] = {
      {0, nullptr},
      {0.0001F, nullptr},
      {9999999, nullptr},
      {-0.1F, "the lead -0.1 is negative"},
      {1e-5F, "the lead 1E-05 is too small for a controller to read: 0, or at least 0.0001"},
      {2e7F, "the lead 2E+07 is too large for a controller to read: below 10000000"},
      {std::numeric_limits<float>::infinity(), "the lead is not a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(generalText(c.lead));
    MachiningSettings settings;
    settings.lead = c.lead;
    settings.corners = CornerStyle::Round;
    const std::optional<MachiningFault> fault = checkMachiningSettings(settings);
    if (c.fault == nullptr) {
      EXPECT_FALSE(fault.has_value()) << fault->text;
    } else {
      ASSERT_TRUE(fault.has_value());
      EXPECT_EQ(fault->text, c.fault);
      EXPECT_EQ(fault->setting, MachiningSetting::Lead);
    }
  }
}

}  // namespace
}  // namespace vantrel
