// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The files and printouts of a job end every line with CR LF; tests and fuzz
// targets read them back line by line with these. No gtest here: the fuzz
// targets link nothing but the core.

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::testing {

/// `text` cut at every CR LF: a last line without its CR LF is kept, the empty piece after a final
/// CR LF is no line, and an empty text has none.
std::vector<std::string> splitCrLfLines(std::string_view text);

/// Whether every line of `text` is ended by CR LF and no lone CR or LF stands anywhere (an empty
/// text has no line to end).
bool everyLineEndsWithCrLf(std::string_view text);

}  // namespace vantrel::testing
