// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "platform/import_chooser.h"

namespace vantrel {

/// The question before an import as one modal "Import DXF File" dialog over the
/// window that is active when it is shown: a tick list of the layers (Space
/// ticks), the gap box, OK and Cancel. OK stays off while no layer is ticked; a
/// gap that is no number of zero or more is named under the box, which keeps
/// what was typed. Escape or closing the dialog cancels.
class QtImportChooser : public ImportChooser {
 public:
  std::optional<ImportChoice> chooseImport(const std::vector<ImportLayer>& layers,
                                           double defaultGap, bool millimetres) override;
};

}  // namespace vantrel
