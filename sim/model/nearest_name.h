// Of the names a message offers, the one nearest a misspelt name.
#pragma once

#include <string>
#include <vector>

namespace chainrig::sim {

// Of the known names, the one nearest the name given, by letters added, removed or changed (case
// aside); the first of equals. known holds at least one name.
std::string Nearest(const std::string& name, const std::vector<std::string>& known);

}  // namespace chainrig::sim
