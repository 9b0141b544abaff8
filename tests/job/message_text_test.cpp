// SPDX-License-Identifier: GPL-3.0-or-later
#include "job/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel {
namespace {

/// A text and how a message shows it.
struct Case {
  const char* name;
  std::string text;
  std::string shown;
};

TEST(MessageTextTest, QuotesWhatPrintsAndEscapesEveryOtherByte) {
  const Case cases[] = {
      {"plain text", "1.5E2 abc", "\"1.5E2 abc\""},
      {"empty", "", "\"\""},
      {"UTF-8 letters and signs stay", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x94\xa9",
       "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x94\xa9\""},
      {"a tab, a line feed and a carriage return", "1\t2\n3\r", "\"1\\x092\\x0A3\\x0D\""},
      {"NUL, escape and DEL", std::string("\0\x1b\x7f", 3), "\"\\x00\\x1B\\x7F\""},
      {"the controls U+0080 to U+009F", "\xc2\x85|\xc2\x9f|\xc2\xa0",
       "\"\\xC2\\x85|\\xC2\\x9F|\xc2\xa0\""},
      {"a stray byte of Latin-1", "caf\xe9", "\"caf\\xE9\""},
      {"a sequence cut short at the end", "x\xe2\x82", "\"x\\xE2\\x82\""},
      {"an overlong slash", "\xc0\xaf", "\"\\xC0\\xAF\""},
      {"an overlong three-byte form", "\xe0\x80\xaf", "\"\\xE0\\x80\\xAF\""},
      {"a UTF-16 surrogate", "\xed\xa0\x80", "\"\\xED\\xA0\\x80\""},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\"\\xF4\\x90\\x80\\x80\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quotedText(c.text), c.shown);
    EXPECT_EQ("\"" + shownText(c.text) + "\"", c.shown);
  }
}

TEST(MessageTextTest, CutsALongTextAfterItsFirstFortyCharacters) {
  const std::string forty(40, '7');
  const std::string euro = "\xe2\x82\xac";
  std::string euros;
  for (int k = 0; k < 40; ++k) euros += euro;
  const Case cases[] = {
      {"forty characters are shown whole", forty, forty},
      {"one more is cut", forty + "8", forty + "..."},
      {"a megabyte is cut", std::string(1'000'000, 'x'), std::string(40, 'x') + "..."},
      // Characters, not bytes, are counted, and a character is never cut in two.
      {"forty three-byte characters are shown whole", euros, euros},
      {"the forty-first is cut", euros + "x", euros + "..."},
      // An escaped byte counts as one character.
      {"tabs are counted as they were typed", std::string(41, '\t'),
       [] {
         std::string tabs;
         for (int k = 0; k < 40; ++k) tabs += "\\x09";
         return tabs + "...";
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shownText(c.text), c.shown);
  }
}

TEST(MessageTextTest, FileMessagesNameTheWholeFileWithItsBytesEscaped) {
  EXPECT_EQ(cannotOpenText("/x/y.scb", "No such file or directory"),
            "cannot open \"/x/y.scb\": No such file or directory");
  EXPECT_EQ(cannotSaveText("", "no file name was given"),
            "cannot save \"\": no file name was given");
  // A deep path is named whole, far beyond what a typed text shows.
  std::string deep;
  while (deep.size() < 3000) deep += "/folder";
  deep += "/part.nc";
  EXPECT_EQ(cannotSaveText(deep, "the disk is full"),
            "cannot save \"" + deep + "\": the disk is full");
  // A name with a line feed or a byte that is not UTF-8 still gives one readable line.
  EXPECT_EQ(cannotOpenText("/x/a\nb\xff.scb", "it is a CNC program, not a points file"),
            "cannot open \"/x/a\\x0Ab\\xFF.scb\": it is a CNC program, not a points file");
  // A name beyond any the system opens is cut, so a message stays a bounded size.
  const std::string huge(100'000, 'n');
  EXPECT_EQ(cannotOpenText(huge, "the name is too long"),
            "cannot open \"" + std::string(kShownFileNameCharacters, 'n') +
                "...\": the name is too long");
}

}  // namespace
}  // namespace vantrel
