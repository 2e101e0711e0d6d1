// Pictures of the rig as PNG files: one frame, or a contact sheet of several in a grid, each cell
// labelled with its time.
#pragma once

#include <ostream>
#include <vector>

#include "cli/rig_view.h"
#include "cli/sheet_layout.h"

namespace chainrig::cli {

// Draws the frames into a picture of `size` (one frame fills it; several make a labelled contact
// sheet) and writes it as PNG to `out`. Throws std::runtime_error when it cannot be drawn.
void WriteRigPicture(std::ostream& out, const std::vector<RigFrame>& frames, PictureSize size);

}  // namespace chainrig::cli
