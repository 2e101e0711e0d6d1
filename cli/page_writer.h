// The 3-D page as one self-contained HTML file: the page's template and script, built into the
// tool, with the rig's description as JSON and its numbers as base64 single-precision floats, so
// that the page opens from disk with no server and no network.
#pragma once

#include <ostream>

#include "cli/page_data.h"

namespace chainrig::cli {

// Writes the page; the caller checks the stream.
void WritePage(std::ostream& out, const PageData& data);

}  // namespace chainrig::cli
