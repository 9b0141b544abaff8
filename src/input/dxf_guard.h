// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "job/result.h"

class DL_CreationInterface;

namespace vantrel {

/// Reads the text DXF drawing `bytes` through dxflib, which reports what it reads
/// to `reader`, behind a guard that first refuses, with the reason, what the
/// library cannot read safely: an empty file, a binary DXF, a line too long for
/// the library, an entity that announces more points than it holds, hatches that
/// would make the library work quadratically, a file that is not a DXF drawing or
/// is cut short. A failure of the library itself is returned as well; no
/// exception leaves.
Status readGuardedDxf(std::string_view bytes, DL_CreationInterface& reader);

}  // namespace vantrel
