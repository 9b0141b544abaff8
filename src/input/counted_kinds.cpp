// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/counted_kinds.h"

#include <numeric>
#include <vector>

namespace vantrel {

// Builds a phrase from counts per kind, and a notice from that phrase; zero counts are dropped
// first, so that the separators depend only on the parts that remain: counts of 2, 0 and 3 give
// two parts joined by " and ", while three parts take ", " and then " and ".
std::string countedKindsText(std::span<const std::size_t> counts,
                             std::span<const KindWords> words) {
  std::vector<std::string> parts;
  for (std::size_t kind = 0; kind < counts.size() && kind < words.size(); ++kind) {
    if (counts[kind] == 0) continue;
    parts.push_back(std::to_string(counts[kind]) + " " +
                    (counts[kind] == 1 ? words[kind].one : words[kind].many));
  }
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

// The verb follows the sum of the counts, not the number of kinds: one circle and one path make 2,
// hence "were".
std::string notReadNotice(std::span<const std::size_t> counts, std::span<const KindWords> words) {
  const std::string text = countedKindsText(counts, words);
  if (text.empty()) return {};
  const std::size_t total = std::accumulate(counts.begin(), counts.end(), std::size_t{0});
  return text + (total == 1 ? " was not read." : " were not read.");
}

}  // namespace vantrel
