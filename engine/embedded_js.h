// The scripts the engine runs, embedded at build time from the parser's package and our js/ folder.
#pragma once

#include <string_view>

namespace chainrig::engine::js {

extern const std::string_view kAcorn;
extern const std::string_view kRewrite;
extern const std::string_view kLockdown;
extern const std::string_view kRuntime;

}  // namespace chainrig::engine::js
