// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

/// The most characters of a typed text, a box or a file's field a message shows,
/// so that a line of megabytes gives a message of one short line.
inline constexpr std::size_t kShownCharacters = 40;
/// The most characters of a file name a message shows: more than any path the
/// system opens, so that a real name is always shown whole.
inline constexpr std::size_t kShownFileNameCharacters = 4096;

/// `text` as a message shows it, on one line whatever it holds: each well-formed
/// UTF-8 character that prints as it is; every other byte (a control character
/// such as a tab or a line end, DEL, the controls U+0080 to U+009F, a byte of
/// broken UTF-8) as \xNN; after the first `characters` of those, "...".
std::string shownText(std::string_view text, std::size_t characters = kShownCharacters);

/// `shownText` in double quotes: how every message quotes what a user typed or a
/// file holds.
std::string quotedText(std::string_view text, std::size_t characters = kShownCharacters);

/// The message of a file that cannot be read: `cannot open "PATH": WHY`.
std::string cannotOpenText(std::string_view path, std::string_view why);
/// The message of a file that cannot be written: `cannot save "PATH": WHY`.
std::string cannotSaveText(std::string_view path, std::string_view why);

}  // namespace vantrel
