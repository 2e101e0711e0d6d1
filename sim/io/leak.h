// A reference the effect did not give back: its kind and what it referred to, as a dump lists it.
#pragma once

#include <string>

namespace chainrig::sim {

struct Leak {
  std::string kind, what;
};

}  // namespace chainrig::sim
