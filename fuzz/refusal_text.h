// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every refusal of a file's text must be, whatever the file held: one short
// line of plain text that names where in the file it stopped.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vantrel::fuzzing {

/// A refusal quotes at most 40 characters of the file, each byte shown as at
/// most four characters (\xNN), beside a few numbers and words of its own and,
/// for an unknown setting, the names of the eighteen settings there are.
inline constexpr std::size_t kLongestRefusal = 512;

/// What is wrong with the refusal `description`, or nothing: it must be
/// non-empty, at most `kLongestRefusal` long, hold no control byte and begin
/// with one of `openings` ("line ").
inline std::string refusalFault(const std::string& description,
                                std::initializer_list<std::string_view> openings) {
  if (description.empty()) return "a refusal has no description";
  if (description.size() > kLongestRefusal) return "the description is too long: " + description;
  for (char c : description) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return "the description holds a control byte: " + description;
  }
  for (std::string_view opening : openings) {
    if (std::string_view(description).substr(0, opening.size()) == opening) return {};
  }
  return "the description names no line: " + description;
}

}  // namespace vantrel::fuzzing
