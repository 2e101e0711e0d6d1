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
  // The longest text compiled, in bytes (a text's, or code made by eval and Function): a bound on
  // what a compilation spends that holds on every machine, where a time would hold on some. The
  // worst text of this size compiles in about a tenth of a second on one core.
  std::size_t textBytes = 65536;
  // A backstop only: a text within textBytes compiles in a small part of this on a loaded, slow
  // two-core machine, so that no text's outcome depends on the load.
  std::chrono::milliseconds compileTime{10000};
};

}  // namespace chainrig::engine
