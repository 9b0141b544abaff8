// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace vantrel {

/// Whether `c` is a blank between or around the fields of a file's line: a space
/// or a tab.
constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }

/// `text` without the blanks (`isBlank`) at its start and its end.
constexpr std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

/// The first line of `text` without its blanks (`trimmed`), taking it and its end
/// off `text`: CR LF, a lone CR and a lone LF each end one line, so that files
/// edited by hand on any system read alike.
constexpr std::string_view takeTrimmedLine(std::string_view& text) {
  const std::size_t end = text.find_first_of("\r\n");
  const std::string_view content = trimmed(text.substr(0, end));
  if (end == std::string_view::npos) {
    text = {};
  } else {
    const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crLf ? 2 : 1));
  }
  return content;
}

/// The end of every line Vantrel writes: the controllers and the points file
/// take CR LF, whatever the system.
inline constexpr std::string_view kCrLf = "\r\n";

/// Adds `line` and its CR LF to `text`.
inline void appendCrLfLine(std::string& text, std::string_view line) {
  text += line;
  text += kCrLf;
}

}  // namespace vantrel
