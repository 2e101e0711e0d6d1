// What one evaluation of a text may spend, with the evaluations it waits on.
#pragma once

#include <chrono>
#include <cstddef>

namespace chainrig::engine {

struct Limits {
  // Loop turns and function calls: a bound that gives the same result on every machine.
  long steps = 1'000'000;
  // Wall time, for what steps do not count (a regular expression, a built-in over a huge array).
  std::chrono::milliseconds time{1000};
  // The engine's heap, and what the process may grow by while one evaluation runs.
  std::size_t memory = std::size_t{1} << 30;
};

}  // namespace chainrig::engine
