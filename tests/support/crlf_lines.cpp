// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/crlf_lines.h"

namespace vantrel::testing {

// Cuts a text into its CR LF lines and, separately, tells whether CR LF is the sole line ending in
// it, so a caller can check the endings before relying on the cut.
std::vector<std::string> splitCrLfLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    lines.emplace_back(text.substr(0, end));
    // A last line without CR LF takes the whole rest, which empties `text` and ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
  }
  return lines;
}

bool everyLineEndsWithCrLf(std::string_view text) {
  if (!text.empty() && !text.ends_with("\r\n")) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return true;
}

}  // namespace vantrel::testing
