// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

// LinuxCNC's own interpreter run on a program, for the tests that check that a
// controller reads what Vantrel writes. No gtest here.

namespace vantrel::testing {

/// What `rs274 -g` made of a program.
struct Rs274Run {
  int status = -1;
  std::string canonical;  ///< the canonical calls, one a line
  std::string messages;   ///< what it wrote besides: its errors and the refused line
};

/// Runs the interpreter `rs274` on the program file `programBytes` (as written,
/// CR LF and all) in a scratch folder of its own, which is also its home: the
/// interpreter keeps its tool table in $HOME/.tool.mmap, which every run
/// truncates and maps, so runs side by side must not share one.
Rs274Run runRs274(const std::filesystem::path& rs274, const std::string& programBytes);

}  // namespace vantrel::testing
