// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace vantrel {

/// What a file that did not read as a points file looks like instead: "a CNC
/// program" when its first line starts with a G-code word (G21, N10, %, ...), "a
/// Compact5 file" when its first line is the Compact5 header, else nothing.
///
/// Only the first line is looked at, ended by CR LF, LF or CR. A G-code word is
/// one of the letters G M N F S T X Y Z O (either case) followed by a digit, a
/// sign or a decimal point, blanks allowed before and after the letter; a line
/// that is "%" alone, or "%" followed by a digit or a sign, starts a program too.
/// A points file starts with its count, a number, and so never gives a kind.
std::optional<std::string_view> misreadFileKind(std::string_view bytes);

}  // namespace vantrel
