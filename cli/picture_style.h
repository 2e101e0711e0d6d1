// How `preview` draws what is not the rig: the composition's background and the point layers'
// markers.
#pragma once

#include "cli/rig_view.h"

namespace CLI {
class App;
}

namespace chainrig::cli {

struct PictureStyle {
  // The host's default: a composition's background is black.
  Rgba background{0, 0, 0, 1};
  // The point layers' markers and numbers, which orient a picture but cover the ribbon.
  bool markers = true;
};

// --background R,G,B and --no-markers.
void AddPictureStyleOptions(CLI::App& command, PictureStyle& style);

}  // namespace chainrig::cli
