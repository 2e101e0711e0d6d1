// Pictures of the rig as PNG files: one frame, or a contact sheet of several in a grid, each cell
// labelled with its time.
#pragma once

#include <string>
#include <vector>

#include "cli/rig_view.h"
#include "cli/sheet_layout.h"

namespace chainrig::cli {

// Draws the frames into a picture of `size` (one frame fills it; several make a labelled contact
// sheet) and writes it to `path` through a file beside it, renamed when complete, so a failure
// leaves nothing half-written. Throws std::runtime_error naming the file when it cannot be written.
void WriteRigPicture(const std::string& path, const std::vector<RigFrame>& frames,
                     PictureSize size);

}  // namespace chainrig::cli
