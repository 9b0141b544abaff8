// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace vantrel {

/// The two lines that open every Compact5 file, without their CR LF: written by
/// the Compact5 file, and the first one is how a file is told to be one.
inline constexpr std::string_view kCompact5HeaderLine1 = "0,24,0,0,0,0,0,0,0";
inline constexpr std::string_view kCompact5HeaderLine2 = "0,90,0,0,0,0,0,0,0";

}  // namespace vantrel
