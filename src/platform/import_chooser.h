// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantrel {

/// A layer of a drawing that holds something to cut, as the import offers it.
struct ImportLayer {
  std::string name;     ///< as the drawing spells it
  bool hidden = false;  ///< frozen or off in the drawing: offered, but not ticked
};

/// How the operator chose to import a drawing.
struct ImportChoice {
  /// The layers ticked, by their names as offered; empty when none were offered.
  std::vector<std::string> layers;
  /// Ends of segments this close meet, in the unit the question named.
  double gap = 0;

  bool operator==(const ImportChoice&) const = default;
};

/// The question asked before a drawing is imported: which layers to read and
/// within what gap the ends of its segments meet.
class ImportChooser {
 public:
  virtual ~ImportChooser() = default;
  /// Asks which of `layers` to read (a tick list, every layer ticked but the
  /// hidden ones; no list when `layers` is empty) and the gap (a box holding
  /// `defaultGap`, in millimetres when `millimetres`, else in inches). Returns
  /// the layers ticked, at least one when a list was offered, and a gap of zero
  /// or more; nothing when the operator cancelled.
  virtual std::optional<ImportChoice> chooseImport(const std::vector<ImportLayer>& layers,
                                                   double defaultGap, bool millimetres) = 0;
};

}  // namespace vantrel
