// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace vantrel::testing {

/// The first program called `name` in the folders of PATH, then /usr/bin, that
/// can be run and that `accepts` (when given) takes; nothing when none is. The
/// tests that read an output back with an outside program (rs274, ezdxf) find it
/// so, and skip when the machine has none.
std::optional<std::filesystem::path> programOnPath(
    std::string_view name, const std::function<bool(const std::filesystem::path&)>& accepts = {});

}  // namespace vantrel::testing
