// Pictures of the rig as PNG files: one frame, or a contact sheet of several in a grid, each
// labelled with its time; the user's layers outlined, the path's first point marked apart and its
// points numbered.
#pragma once

#include <ostream>
#include <vector>

#include "cli/picture_style.h"
#include "cli/rig_view.h"
#include "cli/sheet_layout.h"

namespace chainrig::cli {

// Draws the frames into a picture of `size` (one frame fills it; several make a contact sheet) in
// the style asked for and writes it as PNG to `out`. Throws std::runtime_error when it cannot be
// drawn.
void WriteRigPicture(std::ostream& out, const std::vector<RigFrame>& frames, PictureSize size,
                     const PictureStyle& style);

}  // namespace chainrig::cli
