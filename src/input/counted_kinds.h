// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace vantrel {

/// The words for one thing of a kind and for many: {"circle", "circles"}.
struct KindWords {
  const char* one;
  const char* many;
};

/// "2 more paths and 3 circles": each count that is not 0 followed by the words
/// of its kind (`words[i]` for `counts[i]`), in the kinds' order; empty when every
/// count is 0.
std::string countedKindsText(std::span<const std::size_t> counts, std::span<const KindWords> words);

/// "2 more paths and 3 circles were not read." ("1 circle was not read."); empty
/// when every count is 0.
std::string notReadNotice(std::span<const std::size_t> counts, std::span<const KindWords> words);

}  // namespace vantrel
