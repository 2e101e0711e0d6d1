// The 3-D page's parts, built into the tool: the HTML template, whose {{title}}, {{rig}},
// {{frames}} and {{script}} the tool fills in, and the page's script, bundled with three.js at
// build time.
#pragma once

#include <string_view>

namespace chainrig::viewer {

extern const std::string_view kPageTemplate;
extern const std::string_view kPageScript;

}  // namespace chainrig::viewer
